/*
 * Tests the allowed-command table built from the editor-host pattern and window "main". It checks
 * the table's size and byte-ordered keys, and the shape of every key's local/remote rule pairs. It
 * checks that its key set equals exactly the commands reached through the catalogue's default
 * groups. It also checks how make_remote_origin and make_label_pattern compile pattern text or
 * throw ConfigurationFailure. The table is built once in a static and only read.
 */
#include "config/allowed_command_table.hpp"

#include <gtest/gtest.h>

#include <set>

#include "config/build_settings.hpp"
#include "config/configuration_failure.hpp"
#include "config/permission_catalog.hpp"

namespace scribane::config {
namespace {

// Kept as configured: each RemoteOrigin stores this text unchanged beside its compiled pattern.
const std::string editor_pattern = std::string("https://") + build::editor_host + "/*";

const AllowedCommandTable& table() {
    static const AllowedCommandTable value = build_allowed_command_table(editor_pattern, "main");
    return value;
}

// 97 keys with one pair plus 2 dialog keys with two pairs give 97×2 + 2×4 = 202 rules. Keys
// iterate in byte order, so "pick_" keys precede every "plugin:" key ('i' sorts before 'l'), and
// "read_" and "write_" keys come last.
TEST(AllowedCommandTable, HoldsNinetyNineKeysAndTwoHundredTwoRules) {
    std::size_t rules = 0;
    for (const auto& [key, list] : table()) rules += list.size();
    EXPECT_EQ(table().size(), 99u);
    EXPECT_EQ(rules, 202u);
    EXPECT_EQ(table().begin()->first, "pick_open_path");
    EXPECT_EQ(std::next(table().begin())->first, "pick_save_path");
    EXPECT_EQ(std::prev(table().end(), 2)->first, "read_text_file");
    EXPECT_EQ(table().rbegin()->first, "write_text_file");
}

TEST(AllowedCommandTable, EveryKeyHoldsLocalRemotePairsOnTheMainWindow) {
    for (const auto& [key, rules] : table()) {
        SCOPED_TRACE(key);
        const bool twice = key == "plugin:dialog|open" || key == "plugin:dialog|save";
        // Only the dialog open and save keys carry a second pair.
        ASSERT_EQ(rules.size(), twice ? 4u : 2u);
        std::set<const OriginPattern*> patterns;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const CommandRule& rule = rules[i];
            EXPECT_FALSE(rule.scope_id.has_value());
            EXPECT_TRUE(rule.webviews.empty());
            ASSERT_EQ(rule.windows.size(), 1u);
            EXPECT_EQ(rule.windows[0].text, "main");
            // Even positions hold the local rule of a pair and odd positions its remote twin.
            if (i % 2 == 0) {
                EXPECT_TRUE(std::holds_alternative<LocalOrigin>(rule.origin));
            } else {
                const auto* remote = std::get_if<RemoteOrigin>(&rule.origin);
                ASSERT_NE(remote, nullptr);
                EXPECT_EQ(remote->pattern_text, editor_pattern);  // as written, not filled in
                ASSERT_TRUE(remote->pattern);
                // A count of 1 means no other rule shares this compiled pattern; each remote rule
                // compiles its own, even within one key.
                EXPECT_EQ(remote->pattern.use_count(), 1);  // one pattern per rule
                patterns.insert(remote->pattern.get());
            }
        }
        // Distinct pattern objects equal the number of pairs, e.g. 2 for the dialog keys with 4
        // rules.
        EXPECT_EQ(patterns.size(), rules.size() / 2);
    }
}

// The table is written on its own; it must agree with what the catalogue's grants reach.
TEST(AllowedCommandTable, KeysAreTheCommandsThatTheGrantsReach) {
    // Expected keys: own-app commands take no prefix and dialog commands take "plugin:dialog|".
    // Each core default member such as "core:window:default" is cut to "core:window", and
    // substr(5) drops "core:", giving the prefix "plugin:window|".
    const PermissionCatalog catalog = build_permission_catalog();
    std::set<std::string> expected;
    auto grant_group = [&](const std::string& ns, const std::string& key_prefix) {
        const PermissionManifest& manifest = catalog.at(ns);
        for (const auto& member : manifest.default_group->members) {
            for (const auto& command : manifest.permissions.at(member).allowed_commands) expected.insert(key_prefix + command);
        }
    };
    grant_group("__app-acl__", "");
    grant_group("dialog", "plugin:dialog|");
    for (const auto& member : catalog.at("core").default_group->members) {
        const std::string ns = member.substr(0, member.size() - std::string(":default").size());
        grant_group(ns, "plugin:" + ns.substr(5) + "|");
    }
    std::set<std::string> keys;
    for (const auto& [key, rules] : table()) keys.insert(key);
    EXPECT_EQ(keys, expected);
}

TEST(AllowedCommandTable, LeavesOutWhatNoGrantReaches) {
    // The catalogue holds these commands, but no default group grants them. "Pick_open_path"
    // differs from a real key only in case.
    for (const auto key : {"plugin:dialog|confirm", "plugin:dialog|ask", "plugin:window|set_title",
                           "plugin:window|close", "plugin:webview|print", "plugin:core:window|title",
                           "plugin:app|app_hide", "Pick_open_path"}) {
        EXPECT_FALSE(table().contains(key)) << key;
    }
    // "message" is present because dialog allow-message is a default member; its key holds one
    // pair.
    EXPECT_EQ(table().at("plugin:dialog|message").size(), 2u);
}

struct OriginCase {
    std::string_view pattern;
    std::string_view url;
    bool admitted;
};

// An empty path or "/" becomes "*", admitting any path, query and fragment. A concrete path like
// "/docs" admits that path with any query or fragment but no other path. Port 443 equals the HTTPS
// default; another port, scheme or host, including a subdomain, is refused.
TEST(RemoteOrigin, FillsInPathSearchAndHashBeforeCompiling) {
    const OriginCase cases[] = {
        {"https://www.vestrel.example/*", "https://www.vestrel.example/scribane.php", true},
        {"https://www.vestrel.example/*", "https://www.vestrel.example/a/b?q=1#top", true},
        {"https://www.vestrel.example/*", "https://www.vestrel.example/", true},
        {"https://www.vestrel.example/*", "https://www.vestrel.example:443/x", true},  // default port
        {"https://www.vestrel.example/*", "https://www.vestrel.example:8443/x", false},
        {"https://www.vestrel.example/*", "http://www.vestrel.example/x", false},
        {"https://www.vestrel.example/*", "https://evil.example/x", false},
        {"https://www.vestrel.example/*", "https://sub.www.vestrel.example/x", false},
        {"https://www.vestrel.example", "https://www.vestrel.example/any/path?q#f", true},  // empty path -> *
        {"https://www.vestrel.example/", "https://www.vestrel.example/any", true},          // "/" -> *
        {"https://www.vestrel.example/docs", "https://www.vestrel.example/docs?x=1#y", true},
        {"https://www.vestrel.example/docs", "https://www.vestrel.example/other", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " vs " + std::string(c.url));
        const RemoteOrigin origin = make_remote_origin(c.pattern);
        EXPECT_EQ(origin.pattern_text, c.pattern);
        auto url = web::parse_url(c.url);
        ASSERT_TRUE(url.ok());
        EXPECT_EQ(origin.pattern->test(*url), c.admitted);
    }
}

TEST(RemoteOrigin, MalformedPatternsFailAsConfigurationFailures) {
    // An unclosed bracket in the host, an unclosed parenthesis in the path, and a port above 65535
    // each throw instead of yielding a pattern.
    for (const auto text : {"https://[/*", "https://www.vestrel.example/(", "https://host:99999/*"}) {
        EXPECT_THROW((void)make_remote_origin(text), ConfigurationFailure) << text;
    }
    // Window labels compile through the same failure path; a plain label matches itself.
    EXPECT_THROW((void)make_label_pattern("ma[in"), ConfigurationFailure);
    EXPECT_TRUE(make_label_pattern("main").matches("main"));
}

}  // namespace
}  // namespace scribane::config
