#pragma once
// The permission catalogue: every permission the shell knows, by command namespace.
//
// Identifiers are "allow-" or "deny-" and the command with "_" written as "-"; each permission
// allows or denies exactly one command. All maps are ordered by the bytes of their keys; a
// group's members keep their authored order.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scribane::config {

// A JSON-like scope value, kept as its JSON text (none occurs in this catalogue).
using ScopeValue = std::string;

struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::string> description;
    std::optional<std::vector<ScopeValue>> allowed_scopes;
    std::optional<std::vector<ScopeValue>> denied_scopes;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::uint64_t> version;
};

struct PermissionGroup {
    std::string identifier;
    std::string description;           // always present, possibly empty
    std::vector<std::string> members;  // authored order
};

struct PermissionManifest {
    std::optional<PermissionGroup> default_group;
    std::map<std::string, PermissionEntry, std::less<>> permissions;
    std::map<std::string, PermissionGroup, std::less<>> groups;
    std::optional<std::string> scope_schema;  // a JSON text
};

using PermissionCatalog = std::map<std::string, PermissionManifest, std::less<>>;

[[nodiscard]] PermissionCatalog build_permission_catalog();

namespace catalog_data {

// One namespace written compactly: its commands and its default group. An entry whose
// identifier does not follow from its command names the identifier's tail explicitly.
struct CommandSpec {
    std::string_view command;
    std::string_view identifier_tail = {};  // empty: derived from the command
};

struct NamespaceSpec {
    std::string_view key;
    std::span<const CommandSpec> commands;  // in identifier order
    std::span<const std::string_view> default_members;
    bool has_deny_entries = true;
};

// The namespaces, one group of them per file.
[[nodiscard]] NamespaceSpec app_acl_namespace();
[[nodiscard]] NamespaceSpec core_namespace();
[[nodiscard]] NamespaceSpec dialog_namespace();
[[nodiscard]] NamespaceSpec app_namespace();
[[nodiscard]] NamespaceSpec event_namespace();
[[nodiscard]] NamespaceSpec image_namespace();
[[nodiscard]] NamespaceSpec menu_namespace();
[[nodiscard]] NamespaceSpec path_namespace();
[[nodiscard]] NamespaceSpec resources_namespace();
[[nodiscard]] NamespaceSpec tray_namespace();
[[nodiscard]] NamespaceSpec webview_namespace();
[[nodiscard]] NamespaceSpec window_namespace();

// "allow-" + command with "_" as "-" (or the explicit tail).
[[nodiscard]] std::string permission_identifier(std::string_view prefix, const CommandSpec& spec);

}  // namespace catalog_data

}  // namespace scribane::config
