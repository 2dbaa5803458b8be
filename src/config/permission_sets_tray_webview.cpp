// The permission sets of the tray and webview commands.
#include <array>

#include "config/permission_catalog.hpp"

namespace scribane::config::catalog_data {
namespace {

// Kept in identifier order: the "set_icon" names sort by their shared prefix, and
// "set_temp_dir_path" precedes "set_title" byte by byte.
constexpr std::array<CommandSpec, 12> tray_commands{{
    {"get_by_id"}, {"new"}, {"remove_by_id"}, {"set_icon"}, {"set_icon_as_template"},
    {"set_icon_with_as_template"}, {"set_menu"}, {"set_show_menu_on_left_click"},
    {"set_temp_dir_path"}, {"set_title"}, {"set_tooltip"}, {"set_visible"},
}};
// Names the allow- entry of each of the 12 tray commands.
constexpr std::array<std::string_view, 12> tray_defaults{
    "allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
    "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
    "allow-set-icon-as-template", "allow-set-icon-with-as-template", "allow-set-show-menu-on-left-click",
};

// Kept in identifier order; e.g. "create_webview" comes before "create_webview_window" because it
// is a prefix of it.
constexpr std::array<CommandSpec, 18> webview_commands{{
    {"clear_all_browsing_data"}, {"create_webview"}, {"create_webview_window"}, {"get_all_webviews"},
    {"internal_toggle_devtools"}, {"print"}, {"reparent"}, {"set_webview_auto_resize"},
    {"set_webview_background_color"}, {"set_webview_focus"}, {"set_webview_position"},
    {"set_webview_size"}, {"set_webview_zoom"}, {"webview_close"}, {"webview_hide"},
    {"webview_position"}, {"webview_show"}, {"webview_size"},
}};
// Only 4 of the 18 webview commands are defaults; the other allow- entries and all deny- entries
// exist in the manifest but outside the default group.
constexpr std::array<std::string_view, 4> webview_defaults{
    "allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools",
};

}  // namespace

// Both namespaces set has_deny_entries, giving 24 tray entries and 36 webview entries.
NamespaceSpec tray_namespace() { return {"core:tray", tray_commands, tray_defaults, true}; }
NamespaceSpec webview_namespace() { return {"core:webview", webview_commands, webview_defaults, true}; }

}  // namespace scribane::config::catalog_data
