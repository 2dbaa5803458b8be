// The permission sets of the application and event commands.
#include <array>

#include "config/permission_catalog.hpp"

namespace scribane::config::catalog_data {
namespace {

// Kept in identifier order, so every entry that build_manifest adds lands at the end of the map;
// e.g. "uskel_version" becomes "allow-uskel-version".
constexpr std::array<CommandSpec, 15> app_commands{{
    {"app_hide"}, {"app_show"}, {"bundle_type"}, {"default_window_icon"},
    {"fetch_data_store_identifiers"}, {"identifier"}, {"name"}, {"register_listener"},
    {"remove_data_store"}, {"remove_listener"}, {"set_app_theme"}, {"set_dock_visibility"},
    {"supports_multiple_windows"}, {"uskel_version"}, {"version"},
}};
// Lists 8 of the 15 app commands, in authored order; the others, such as "allow-app-hide", stay
// outside the default group.
constexpr std::array<std::string_view, 8> app_defaults{
    "allow-version", "allow-name", "allow-uskel-version", "allow-identifier",
    "allow-bundle-type", "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows",
};

constexpr std::array<CommandSpec, 4> event_commands{{{"emit"}, {"emit_to"}, {"listen"}, {"unlisten"}}};
// All four event commands are defaults.
constexpr std::array<std::string_view, 4> event_defaults{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"};

}  // namespace

// Both namespaces keep deny entries, giving 30 entries for app and 8 for event.
NamespaceSpec app_namespace() { return {"core:app", app_commands, app_defaults, true}; }
NamespaceSpec event_namespace() { return {"core:event", event_commands, event_defaults, true}; }

}  // namespace scribane::config::catalog_data
