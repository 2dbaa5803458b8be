// The permission sets of the image, menu, path and resources commands.
#include <array>

#include "config/permission_catalog.hpp"

namespace scribane::config::catalog_data {
namespace {

// Commands are in identifier order, so build_manifest can append each entry at the end of the map;
// the default group names all five allow- entries.
constexpr std::array<CommandSpec, 5> image_commands{{{"from_bytes"}, {"from_path"}, {"new"}, {"rgba"}, {"size"}}};
constexpr std::array<std::string_view, 5> image_defaults{
    "allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size",
};

// In identifier order, "set_as_window_menu" precedes "set_as_windows_menu_for_nsapp" because the
// '-' that follows "window" sorts below 's'.
constexpr std::array<CommandSpec, 22> menu_commands{{
    {"append"}, {"create_default"}, {"get"}, {"insert"}, {"is_checked"}, {"is_enabled"},
    {"items"}, {"new"}, {"popup"}, {"prepend"}, {"remove"}, {"remove_at"},
    {"set_accelerator"}, {"set_as_app_menu"}, {"set_as_help_menu_for_nsapp"}, {"set_as_window_menu"},
    {"set_as_windows_menu_for_nsapp"}, {"set_checked"}, {"set_enabled"}, {"set_icon"},
    {"set_text"}, {"text"},
}};
// Lists the allow- entry of every one of the 22 menu commands, in authored rather than sorted
// order.
constexpr std::array<std::string_view, 22> menu_defaults{
    "allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove", "allow-remove-at",
    "allow-items", "allow-get", "allow-popup", "allow-create-default", "allow-set-as-app-menu",
    "allow-set-as-window-menu", "allow-text", "allow-set-text", "allow-is-enabled", "allow-set-enabled",
    "allow-set-accelerator", "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked", "allow-set-checked", "allow-set-icon",
};

constexpr std::array<CommandSpec, 8> path_commands{{
    {"basename"}, {"dirname"}, {"extname"}, {"is_absolute"}, {"join"}, {"normalize"}, {"resolve"}, {"resolve_directory"},
}};
// All eight path commands are defaults, so the default group covers every allow- entry.
constexpr std::array<std::string_view, 8> path_defaults{
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute",
};

// This one command gives two entries, "allow-close" and "deny-close", because the spec keeps deny
// entries.
constexpr std::array<CommandSpec, 1> resources_commands{{{"close"}}};
constexpr std::array<std::string_view, 1> resources_defaults{"allow-close"};

}  // namespace

// All four specs set has_deny_entries, so each manifest holds twice as many entries as commands:
// 10, 44, 16 and 2.
NamespaceSpec image_namespace() { return {"core:image", image_commands, image_defaults, true}; }
NamespaceSpec menu_namespace() { return {"core:menu", menu_commands, menu_defaults, true}; }
NamespaceSpec path_namespace() { return {"core:path", path_commands, path_defaults, true}; }
NamespaceSpec resources_namespace() { return {"core:resources", resources_commands, resources_defaults, true}; }

}  // namespace scribane::config::catalog_data
