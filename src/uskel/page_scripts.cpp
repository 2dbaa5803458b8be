/*
 * Builds a webview's start-up scripts: fill_bridge_script puts the bridge key, a JSON metadata
 * object and a JSON transport array into the template's markers, and webview_start_scripts places
 * the filled script before the optional freeze script, the facilities' scripts and the global API
 * scripts.
 */
#include "uskel/page_scripts.hpp"

#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace {

void replace_marker(std::string& text, std::string_view marker, std::string_view value) {
    // The next search starts after the inserted value, so a value that contains the marker is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

}  // namespace

std::string fill_bridge_script(std::string_view script_template, const BridgeScriptValues& values) {
    const std::string window = json_string(values.window_label);
    const std::string webview = json_string(values.webview_label);
    // The quoted labels from json_string are spliced in, so for window "main" and webview "w" this
    // is {"currentWindow":{"label":"main"},"currentWebview":{"windowLabel":"main","label":"w"}}.
    const std::string metadata = "{\"currentWindow\":{\"label\":" + window + "},\"currentWebview\":{\"windowLabel\":" +
                                 window + ",\"label\":" + webview + "}}";
    std::string transports = "[";
    for (const Transport transport : values.transports) {
        // A size above 1 means an element already follows the '[', so {Message, Scheme} gives
        // ["message","scheme"] and an empty list gives [].
        if (transports.size() > 1) transports += ',';
        transports += transport == Transport::Message ? "\"message\"" : "\"scheme\"";
    }
    transports += ']';

    std::string script(script_template);
    // The key is hex digits only, so it needs no escaping inside the string literal.
    replace_marker(script, "@USKEL_BRIDGE_KEY@", values.key);
    replace_marker(script, "@USKEL_METADATA@", metadata);
    replace_marker(script, "@USKEL_TRANSPORTS@", transports);
    return script;
}

std::vector<std::string> webview_start_scripts(std::string bridge_script, FreezePrototype freeze,
                                               const FacilityList& facilities,
                                               std::span<const std::string_view> global_api_scripts) {
    std::vector<std::string> scripts;
    scripts.push_back(std::move(bridge_script));
    if (freeze == FreezePrototype::On) scripts.emplace_back(freeze_prototype_script);
    for (const auto& facility : facilities.all()) {
        for (const std::string_view script : facility->page_scripts()) scripts.emplace_back(script);
    }
    for (const std::string_view script : global_api_scripts) scripts.emplace_back(script);
    return scripts;
}

}  // namespace scribane::uskel
