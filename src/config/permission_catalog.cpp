/*
 * Turns each namespace's compact spec into a PermissionManifest and gathers the manifests into one
 * catalogue keyed by namespace. build_permission_catalog lists twelve specs: three defined here
 * and the rest from the per-file namespace functions. For each spec, build_manifest copies the
 * default members into a group named "default". It then makes one allow- entry per command, plus
 * one deny- entry per command when the spec asks for them.
 */
#include "config/permission_catalog.hpp"

#include <array>

namespace scribane::config {

namespace catalog_data {

// An explicit tail replaces the command in the identifier; e.g. prefix "allow-" with {"message",
// "ask"} gives "allow-ask", while {"emit_to"} gives "allow-emit-to".
std::string permission_identifier(std::string_view prefix, const CommandSpec& spec) {
    const std::string_view tail = spec.identifier_tail.empty() ? spec.command : spec.identifier_tail;
    std::string identifier;
    identifier.reserve(prefix.size() + tail.size());
    identifier += prefix;
    for (const char c : tail) identifier += c == '_' ? '-' : c;
    return identifier;
}

namespace {
constexpr std::array<CommandSpec, 4> app_acl_commands{{
    {"pick_open_path"}, {"pick_save_path"}, {"read_text_file"}, {"write_text_file"},
}};
constexpr std::array<std::string_view, 4> app_acl_defaults{
    "allow-pick-save-path", "allow-pick-open-path", "allow-write-text-file", "allow-read-text-file",
};

constexpr std::array<std::string_view, 9> core_defaults{
    "core:path:default", "core:event:default", "core:window:default",
    "core:webview:default", "core:app:default", "core:image:default",
    "core:resources:default", "core:menu:default", "core:tray:default",
};

// The question and confirmation boxes are message boxes with other buttons.
constexpr std::array<CommandSpec, 5> dialog_commands{{
    {"message", "ask"}, {"message", "confirm"}, {"message"}, {"open"}, {"save"},
}};
constexpr std::array<std::string_view, 3> dialog_defaults{"allow-message", "allow-save", "allow-open"};
}  // namespace

NamespaceSpec app_acl_namespace() { return {"__app-acl__", app_acl_commands, app_acl_defaults, false}; }
// With no commands, the core manifest holds no permission entries, only its default group, which
// lists the other namespaces' default groups by name.
NamespaceSpec core_namespace() { return {"core", {}, core_defaults, false}; }
NamespaceSpec dialog_namespace() { return {"dialog", dialog_commands, dialog_defaults, true}; }

}  // namespace catalog_data

namespace {

PermissionEntry make_entry(std::string identifier, std::string_view command, bool allow) {
    PermissionEntry entry;
    entry.identifier = std::move(identifier);
    (allow ? entry.allowed_commands : entry.denied_commands).emplace_back(command);
    return entry;
}

PermissionManifest build_manifest(const catalog_data::NamespaceSpec& spec) {
    PermissionManifest manifest;
    PermissionGroup group{"default", {}, {}};
    group.members.reserve(spec.default_members.size());
    for (const auto member : spec.default_members) group.members.emplace_back(member);
    manifest.default_group = std::move(group);

    // "allow-" sorts before "deny-", and within each half the spec lists are in identifier
    // order, so every insertion goes at the end of the map.
    auto insert_half = [&](std::string_view prefix, bool allow) {
        for (const auto& command : spec.commands) {
            std::string identifier = catalog_data::permission_identifier(prefix, command);
            // A separate copy serves as the key because identifier is moved into the entry within
            // the same call, and the order in which arguments are evaluated is unspecified.
            std::string key = identifier;
            manifest.permissions.emplace_hint(manifest.permissions.end(), std::move(key),
                                              make_entry(std::move(identifier), command.command, allow));
        }
    };
    insert_half("allow-", true);
    // A spec with has_deny_entries false, such as the app ACL, gets allow- entries only; dialog,
    // with five commands, gets ten entries.
    if (spec.has_deny_entries) insert_half("deny-", false);
    return manifest;
}

}  // namespace

PermissionCatalog build_permission_catalog() {
    using namespace catalog_data;
    // Listed in key byte order ("__app-acl__" before "core", "core" before "core:app", "dialog"
    // last), so each hint at end() is exact; a spec out of order would still be placed by its key.
    const std::array<NamespaceSpec, 12> namespaces{
        app_acl_namespace(),   core_namespace(),   app_namespace(),     event_namespace(),
        image_namespace(),     menu_namespace(),   path_namespace(),    resources_namespace(),
        tray_namespace(),      webview_namespace(), window_namespace(), dialog_namespace(),
    };
    PermissionCatalog catalog;
    for (const auto& spec : namespaces) {
        catalog.emplace_hint(catalog.end(), std::string(spec.key), build_manifest(spec));
    }
    return catalog;
}

}  // namespace scribane::config
