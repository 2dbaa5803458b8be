/*
 * Builds the program's allowed-command table and compiles the label and Remote-origin patterns its
 * rules hold. Each command key is a group's prefix joined to one of its command names. Each key
 * gets one Local rule and one Remote rule per grant, all on the same window pattern, with no scope
 * and no webview patterns. Every compilation failure is thrown as ConfigurationFailure, so one
 * malformed built-in pattern stops the whole build before any table is returned.
 */
#include "config/allowed_command_table.hpp"

#include <array>
#include <span>

#include "config/configuration_failure.hpp"

namespace scribane::config {

// The text is kept next to the compiled glob, and the glob's own error message becomes the
// failure's parser_error.
LabelPattern make_label_pattern(std::string_view text) {
    auto glob = web::Glob::compile(text);
    if (!glob) throw ConfigurationFailure(std::move(glob).error().message);
    return LabelPattern{std::string(text), std::move(glob).value()};
}

RemoteOrigin make_remote_origin(std::string_view pattern_text) {
    // Parse the constructor string, with no base URL.
    auto parsed = web::parse_constructor_string(pattern_text);
    if (!parsed) throw ConfigurationFailure(std::move(parsed).error().message);
    web::UrlPatternInit init = std::move(parsed).value();
    // Fill in pathname, search and hash.
    if (!init.pathname || init.pathname->empty() || *init.pathname == "/") init.pathname = "*";
    if (!init.search || init.search->empty()) init.search = "*";
    if (!init.hash || init.hash->empty()) init.hash = "*";
    // Compile with the default options, behind a shared handle.
    auto compiled = web::UrlPattern::compile(init);
    if (!compiled) throw ConfigurationFailure(std::move(compiled).error().message);
    // The compiled pattern sits behind a shared handle so that copies of the rule point at one
    // compiled pattern instead of compiling it again.
    auto pattern = std::make_shared<const OriginPattern>(std::move(compiled).value());
    // Keep the text as written.
    return RemoteOrigin{std::string(pattern_text), std::move(pattern)};
}

namespace {

// One run of keys. An empty prefix marks the program's own commands, and a plugin prefix ends in
// "|" and is put before each command name.
struct KeyGroup {
    std::string_view prefix;
    std::span<const std::string_view> commands;
};

// The granted keys, in table (byte) order.
constexpr std::array<std::string_view, 2> own_first{"pick_open_path", "pick_save_path"};
constexpr std::array<std::string_view, 8> app_keys{
    "bundle_type", "identifier", "name", "register_listener", "remove_listener",
    "supports_multiple_windows", "uskel_version", "version",
};
constexpr std::array<std::string_view, 3> dialog_keys{"message", "open", "save"};
constexpr std::array<std::string_view, 4> event_keys{"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<std::string_view, 5> image_keys{"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::array<std::string_view, 22> menu_keys{
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
    "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
    "set_text", "text",
};
constexpr std::array<std::string_view, 8> path_keys{
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
constexpr std::array<std::string_view, 1> resources_keys{"close"};
constexpr std::array<std::string_view, 12> tray_keys{
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
    "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible",
};
constexpr std::array<std::string_view, 4> webview_keys{
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size",
};
constexpr std::array<std::string_view, 28> window_keys{
    "activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
    "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
    "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
    "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title",
};
constexpr std::array<std::string_view, 2> own_last{"read_text_file", "write_text_file"};

// Twelve groups with 99 command names in all, so the built table has 99 keys.
constexpr std::array<KeyGroup, 12> granted_keys{{
    {"", own_first},
    {"plugin:app|", app_keys},
    {"plugin:dialog|", dialog_keys},
    {"plugin:event|", event_keys},
    {"plugin:image|", image_keys},
    {"plugin:menu|", menu_keys},
    {"plugin:path|", path_keys},
    {"plugin:resources|", resources_keys},
    {"plugin:tray|", tray_keys},
    {"plugin:webview|", webview_keys},
    {"plugin:window|", window_keys},
    {"", own_last},
}};

// "open" and "save" are granted by the dialog's default group and once more on their own.
std::size_t grants_of(std::string_view key) noexcept {
    // Example: "plugin:dialog|open" gets 2 grants, hence four rules (Local, Remote, Local,
    // Remote), while "plugin:dialog|message" gets 1, hence two.
    return key == "plugin:dialog|open" || key == "plugin:dialog|save" ? 2 : 1;
}

}  // namespace

AllowedCommandTable build_allowed_command_table(std::string_view origin_pattern_text,
                                                std::string_view window_pattern) {
    AllowedCommandTable table;
    for (const auto& group : granted_keys) {
        for (const auto command : group.commands) {
            std::string key;
            key.reserve(group.prefix.size() + command.size());
            key += group.prefix;
            key += command;
            const std::size_t grants = grants_of(key);
            std::vector<CommandRule> rules;
            // Two rules per grant, Local before Remote, so the vector never reallocates.
            rules.reserve(2 * grants);
            for (std::size_t grant = 0; grant < grants; ++grant) {
                std::vector<LabelPattern> local_windows;
                local_windows.reserve(1);
                // Each rule compiles its own label pattern. A malformed window pattern therefore
                // throws on the very first key, "pick_open_path", and the partly filled table is
                // discarded as the exception unwinds.
                local_windows.push_back(make_label_pattern(window_pattern));
                rules.push_back(CommandRule{std::nullopt, std::move(local_windows), {}, LocalOrigin{}});

                // This is compiled afresh for every rule, so Remote rules of different keys hold
                // separate compiled patterns rather than sharing one.
                RemoteOrigin remote = make_remote_origin(origin_pattern_text);
                std::vector<LabelPattern> remote_windows;
                remote_windows.reserve(1);
                remote_windows.push_back(make_label_pattern(window_pattern));
                rules.push_back(CommandRule{std::nullopt, std::move(remote_windows), {}, std::move(remote)});
            }
            // The end() hint costs constant time only while keys arrive in ascending byte order,
            // as the groups are laid out. A key out of order would still land in its sorted place,
            // only after a logarithmic search, and a repeated key would keep just its last rules.
            table.insert_or_assign(table.end(), std::move(key), std::move(rules));
        }
    }
    return table;
}

}  // namespace scribane::config
