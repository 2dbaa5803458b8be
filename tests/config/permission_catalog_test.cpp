/*
 * Tests the built permission catalogue: twelve namespaces in byte order holding 340 entries, and
 * per-namespace entry counts and ends. It checks each "default" group's size and ends, the
 * identifier rule tying each entry to one command, and that default members name real entries. It
 * also checks that authored member order is kept apart from the map's sorted entry order, and that
 * equal identifiers in different namespaces stay separate. The catalogue is built once in a static
 * and only read.
 */
#include "config/permission_catalog.hpp"

#include <gtest/gtest.h>

#include <set>

namespace scribane::config {
namespace {

const PermissionCatalog& catalog() {
    static const PermissionCatalog value = build_permission_catalog();
    return value;
}

// "__app-acl__" sorts first because '_' precedes lowercase letters, and "core" precedes "core:app"
// as its prefix. Totals: 4+0+30+8+10+44+16+2+24+36+156+10 = 340.
TEST(PermissionCatalog, HoldsTheTwelveNamespacesInByteOrder) {
    std::vector<std::string> keys;
    std::size_t entries = 0;
    for (const auto& [key, manifest] : catalog()) {
        keys.push_back(key);
        entries += manifest.permissions.size();
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"__app-acl__", "core", "core:app", "core:event", "core:image",
                                              "core:menu", "core:path", "core:resources", "core:tray",
                                              "core:webview", "core:window", "dialog"}));
    EXPECT_EQ(entries, 340u);
}

struct NamespaceRow {
    std::string_view key;
    std::size_t entries;
    std::string_view first_entry;
    std::string_view last_entry;
    std::size_t members;
    std::string_view first_member;
    std::string_view last_member;
};

TEST(PermissionCatalog, EachNamespaceHasItsEntriesAndDefaultGroup) {
    // Apart from "__app-acl__", counts are allow/deny pairs: core:window's 156 are 78 of each.
    // "core" has no entries, only a default group naming other namespaces. First and last members
    // follow authored order, not sorted order.
    const NamespaceRow rows[] = {
        {"__app-acl__", 4, "allow-pick-open-path", "allow-write-text-file", 4, "allow-pick-save-path", "allow-read-text-file"},
        {"core", 0, "", "", 9, "core:path:default", "core:tray:default"},
        {"core:app", 30, "allow-app-hide", "deny-version", 8, "allow-version", "allow-supports-multiple-windows"},
        {"core:event", 8, "allow-emit", "deny-unlisten", 4, "allow-listen", "allow-emit-to"},
        {"core:image", 10, "allow-from-bytes", "deny-size", 5, "allow-new", "allow-size"},
        {"core:menu", 44, "allow-append", "deny-text", 22, "allow-new", "allow-set-icon"},
        {"core:path", 16, "allow-basename", "deny-resolve-directory", 8, "allow-resolve-directory", "allow-is-absolute"},
        {"core:resources", 2, "allow-close", "deny-close", 1, "allow-close", "allow-close"},
        {"core:tray", 24, "allow-get-by-id", "deny-set-visible", 12, "allow-new", "allow-set-show-menu-on-left-click"},
        {"core:webview", 36, "allow-clear-all-browsing-data", "deny-webview-size", 4, "allow-get-all-webviews", "allow-internal-toggle-devtools"},
        {"core:window", 156, "allow-activity-name", "deny-unminimize", 28, "allow-get-all-windows", "allow-internal-toggle-maximize"},
        {"dialog", 10, "allow-ask", "deny-save", 3, "allow-message", "allow-open"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const auto found = catalog().find(row.key);
        ASSERT_NE(found, catalog().end());
        const PermissionManifest& manifest = found->second;
        ASSERT_EQ(manifest.permissions.size(), row.entries);
        // An empty namespace skips the ends check, since begin equals end there.
        if (row.entries > 0) {
            EXPECT_EQ(manifest.permissions.begin()->first, row.first_entry);
            EXPECT_EQ(manifest.permissions.rbegin()->first, row.last_entry);
        }
        ASSERT_TRUE(manifest.default_group.has_value());
        const PermissionGroup& group = *manifest.default_group;
        EXPECT_EQ(group.identifier, "default");
        // The default group has an empty description, and no namespace has other groups or a scope
        // schema.
        EXPECT_EQ(group.description, "");
        ASSERT_EQ(group.members.size(), row.members);
        EXPECT_EQ(group.members.front(), row.first_member);
        EXPECT_EQ(group.members.back(), row.last_member);
        EXPECT_TRUE(manifest.groups.empty());
        EXPECT_FALSE(manifest.scope_schema.has_value());
    }
}

// The identifier rule, with its four exceptions in "dialog".
std::string expected_identifier(std::string_view prefix, std::string_view command) {
    std::string id(prefix);
    for (const char c : command) id += c == '_' ? '-' : c;
    return id;
}

TEST(PermissionCatalog, EveryEntryNamesOneCommandByTheIdentifierRule) {
    // These four entries name the command "message" instead of one matching their identifier.
    const std::set<std::string> exceptions{"dialog/allow-ask", "dialog/allow-confirm", "dialog/deny-ask", "dialog/deny-confirm"};
    std::set<std::string> seen_exceptions;
    for (const auto& [key, manifest] : catalog()) {
        for (const auto& [id, entry] : manifest.permissions) {
            SCOPED_TRACE(key + "/" + id);
            EXPECT_EQ(entry.identifier, id);
            const bool allow = id.starts_with("allow-");
            ASSERT_TRUE(allow || id.starts_with("deny-"));
            // An allow entry lists exactly one allowed command and no denied ones; a deny entry is
            // the reverse.
            const auto& named = allow ? entry.allowed_commands : entry.denied_commands;
            const auto& other = allow ? entry.denied_commands : entry.allowed_commands;
            ASSERT_EQ(named.size(), 1u);
            EXPECT_TRUE(other.empty());
            if (exceptions.contains(key + "/" + id)) {
                EXPECT_EQ(named[0], "message");
                seen_exceptions.insert(key + "/" + id);
            } else {
                EXPECT_EQ(id, expected_identifier(allow ? "allow-" : "deny-", named[0]));
            }
            EXPECT_FALSE(entry.description || entry.allowed_scopes || entry.denied_scopes || entry.platforms ||
                         entry.version);
            // Every namespace with "deny-" entries pairs them with "allow-" twins.
            if (key != "__app-acl__") {
                // substr(6) strips "allow-" and substr(5) strips "deny-", so "allow-close" pairs
                // with "deny-close". The twin must name the same command in its opposite list.
                const std::string twin = allow ? "deny-" + id.substr(6) : "allow-" + id.substr(5);
                const auto found = manifest.permissions.find(twin);
                ASSERT_NE(found, manifest.permissions.end()) << twin;
                const auto& twin_named = allow ? found->second.denied_commands : found->second.allowed_commands;
                EXPECT_EQ(twin_named, named);
            }
        }
    }
    // Requires all four exceptions to be present, so none can drop out unnoticed.
    EXPECT_EQ(seen_exceptions, exceptions);
}

TEST(PermissionCatalog, DefaultMembersNameAllowEntriesOfTheirNamespace) {
    for (const auto& [key, manifest] : catalog()) {
        SCOPED_TRACE(key);
        std::set<std::string> unique;
        for (const auto& member : manifest.default_group->members) {
            EXPECT_TRUE(unique.insert(member).second) << "repeated " << member;
            // Core members are references of the form "core:x:default". Stripping the 8 characters
            // of ":default" must leave an existing namespace key.
            if (key == "core") {
                ASSERT_TRUE(member.ends_with(":default"));
                EXPECT_TRUE(catalog().contains(member.substr(0, member.size() - 8))) << member;
            } else {
                EXPECT_TRUE(member.starts_with("allow-")) << member;
                EXPECT_TRUE(manifest.permissions.contains(member)) << member;
            }
        }
    }
}

// The entry map is sorted, while the default group's vector keeps its authored order, which
// differs for these namespaces.
TEST(PermissionCatalog, KeepsAuthoredMemberOrderApartFromStoredOrder) {
    const auto& own = catalog().at("__app-acl__");
    std::vector<std::string> stored;
    for (const auto& [id, entry] : own.permissions) stored.push_back(id);
    EXPECT_EQ(stored, (std::vector<std::string>{"allow-pick-open-path", "allow-pick-save-path", "allow-read-text-file",
                                                "allow-write-text-file"}));
    EXPECT_EQ(own.default_group->members,
              (std::vector<std::string>{"allow-pick-save-path", "allow-pick-open-path", "allow-write-text-file",
                                        "allow-read-text-file"}));
    EXPECT_EQ(catalog().at("core:event").default_group->members,
              (std::vector<std::string>{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
    EXPECT_EQ(catalog().at("core:webview").default_group->members,
              (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                                        "allow-internal-toggle-devtools"}));
    EXPECT_EQ(catalog().at("core").default_group->members,
              (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                        "core:webview:default", "core:app:default", "core:image:default",
                                        "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(PermissionCatalog, OrdersEntriesByBytes) {
    const auto& window = catalog().at("core:window").permissions;
    auto at = [&](std::size_t n) { return std::next(window.begin(), static_cast<std::ptrdiff_t>(n))->first; };
    // Index 77 is the last allow entry and 78 the first deny, because "allow-" sorts before
    // "deny-".
    EXPECT_EQ(at(77), "allow-unminimize");
    EXPECT_EQ(at(78), "deny-activity-name");
    auto before = [&](std::string_view a, std::string_view b) {
        return std::distance(window.begin(), window.find(a)) < std::distance(window.begin(), window.find(b));
    };
    // '-' sorts before letters, so "max-" precedes "maxi". A key that is a prefix of another comes
    // first, and "si" precedes "sk".
    EXPECT_TRUE(before("allow-set-max-size", "allow-set-maximizable"));
    EXPECT_TRUE(before("allow-set-size", "allow-set-size-constraints"));
    EXPECT_TRUE(before("allow-set-size-constraints", "allow-set-skip-taskbar"));
    EXPECT_TRUE(before("allow-internal-toggle-maximize", "allow-is-always-on-top"));
    const auto& app = catalog().at("core:app").permissions;
    EXPECT_EQ(std::next(app.find("allow-supports-multiple-windows"))->first, "allow-uskel-version");
    const auto& menu = catalog().at("core:menu").permissions;
    // "window-" precedes "windows" because '-' sorts before 's'.
    EXPECT_EQ(std::next(menu.find("allow-set-as-window-menu"))->first, "allow-set-as-windows-menu-for-nsapp");
}

// "allow-new" exists in three namespaces, and each keeps its own entry naming "new". "core" has
// default members but no entries. Defaults live in default_group, not in the groups map.
TEST(PermissionCatalog, SharedIdentifiersStayApartByNamespace) {
    for (const auto key : {"core:image", "core:menu", "core:tray"}) {
        EXPECT_EQ(catalog().at(key).permissions.at("allow-new").allowed_commands, std::vector<std::string>{"new"});
    }
    EXPECT_EQ(catalog().at("core:tray").permissions.at("allow-set-icon").allowed_commands,
              std::vector<std::string>{"set_icon"});
    EXPECT_FALSE(catalog().at("core").default_group->members.empty());
    EXPECT_TRUE(catalog().at("core").permissions.empty());
    EXPECT_FALSE(catalog().at("core:window").groups.contains("default"));
}

}  // namespace
}  // namespace scribane::config
