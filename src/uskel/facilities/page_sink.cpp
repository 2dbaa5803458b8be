/*
 * Builds the scripts that hand values to page callbacks, and numbers the messages of a
 * PageChannel. A channel's send and end both reach the sink through run_callback.
 */
#include "uskel/facilities/page_sink.hpp"

#include <charconv>

namespace scribane::uskel {

std::string run_callback_script(std::uint32_t callback, std::string_view json_value) {
    // Looked up at call time: the page's hooks are rebuilt on every document.
    std::string script = "(function(){var i=window.__USKEL_INTERNALS__;if(i&&typeof i.runCallback===\"function\")i.runCallback(";
    script += std::to_string(callback);
    script += ',';
    // Inserted as written, so callers must pass text that is already one JSON value.
    script += json_value;
    script += ");})();";
    return script;
}

Result<PageChannel> PageChannel::parse(std::string_view text, PageTarget page) {
    if (!text.starts_with(prefix)) {
        return make_error("expected a channel (\"__CHANNEL__:{id}\"), found \"" + std::string(text) + "\"");
    }
    const std::string_view digits = text.substr(prefix.size());
    std::uint32_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The digits must fill the rest of the text and fit in 32 bits. "__CHANNEL__:12" gives 12,
    // while "__CHANNEL__:", "__CHANNEL__:12a" and "__CHANNEL__:-1" all fail.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return make_error("invalid channel id in \"" + std::string(text) + "\"");
    }
    return PageChannel(id, std::move(page));
}

void PageChannel::send(PageSink& sink, std::string_view json_message) {
    // Post-increment, so the first message sent carries index 0.
    std::string value = "{\"index\":" + std::to_string(next_index_++) + ",\"message\":";
    value += json_message;
    value += '}';
    run_callback(sink, page_, callback_, value);
}

void PageChannel::end(PageSink& sink) {
    // Not incremented here: after two sends the end marker carries index 2, the number of messages
    // sent.
    run_callback(sink, page_, callback_, "{\"index\":" + std::to_string(next_index_) + ",\"end\":true}");
}

}  // namespace scribane::uskel
