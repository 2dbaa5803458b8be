/*
 * Tests AccessAuthority, built from the permission catalogue and an allowed-command table for the
 * editor host's HTTPS pattern on window "main". It checks that find_matching_rules returns every
 * rule that admits a call and refuses the rest, and that decide_call turns that lookup into an
 * Allowed or Refused decision with a fixed refusal text. It also checks that classify_page_origin
 * sorts page addresses into own (local) pages and remote pages. One shared static authority serves
 * the table-driven rows. Tests that need denied entries, webview patterns or the own-command check
 * turned off build their own authority.
 */
#include "config/access_authority.hpp"

#include <gtest/gtest.h>

#include "config/build_settings.hpp"

namespace scribane::config {
namespace {

// Every remote test address and the allowed pattern are built from the build's editor host, so the
// expectations follow whatever host the build sets.
const std::string editor = build::editor_host;

// Parses a fixture address; a parse failure is reported with the offending text, so a bad row
// shows which string it was.
web::Url url(std::string_view text) {
    auto parsed = web::parse_url(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return std::move(parsed).value();
}

// Wraps an address as a RemotePage, the origin form that find_matching_rules and decide_call take
// for pages not classified as own.
PageOrigin remote(std::string_view address) { return RemotePage{url(address)}; }

AccessAuthority make_authority(bool check_own = true) {
    ResolvedAccess access{build_allowed_command_table("https://" + editor + "/*", "main"), {}, {}, {}, check_own};
    return AccessAuthority(build_permission_catalog(), std::move(access));
}

// Built on first use and shared, so the table's remote patterns are compiled once for all rows
// that use the defaults.
const AccessAuthority& authority() {
    static const AccessAuthority value = make_authority();
    return value;
}

struct CallCase {
    std::string_view what;
    std::string command;
    std::string window;
    PageOrigin origin;
    std::size_t rules;  // 0: refused
};

// Each table key holds one local/remote rule pair, and the two dialog keys hold two pairs, so a
// dialog open or save call matches 2 rules. Keys and window labels compare exactly: letter case, a
// "core:" prefix, a missing or extra "|" part, "Main" and "main2" are all refused. A remote page
// must match scheme, host and effective port: ":443" is the HTTPS default and passes, while
// ":8443" and "http" are refused.
TEST(AccessAuthority, FindsEveryRuleThatAdmitsTheCall) {
    const std::string page = "https://" + editor + "/scribane.php";
    const CallCase cases[] = {
        {"own command from the editor", "pick_save_path", "main", remote(page), 1},
        {"dialog open gets both Remote rules", "plugin:dialog|open", "main", remote(page), 2},
        {"dialog save gets both Remote rules", "plugin:dialog|save", "main", remote(page), 2},
        {"own command from an own page", "read_text_file", "main", LocalPage{}, 1},
        {"dialog open from an own page", "plugin:dialog|open", "main", LocalPage{}, 2},
        {"window query", "plugin:window|is_maximized", "main", remote(page), 1},
        {"any path, query and fragment", "plugin:app|version", "main", remote("https://" + editor + "/x/y?q=1#f"), 1},
        {"origin form of the address", "plugin:app|version", "main", remote("https://" + editor), 1},
        {"explicit default port", "plugin:app|version", "main", remote("https://" + editor + ":443/"), 1},
        {"no such key", "plugin:dialog|confirm", "main", remote(page), 0},
        {"not granted", "plugin:window|set_title", "main", remote(page), 0},
        {"letter case", "Pick_save_path", "main", remote(page), 0},
        {"core: prefix", "plugin:core:window|title", "main", remote(page), 0},
        {"no command name", "plugin:dialog", "main", remote(page), 0},
        {"trailing part", "plugin:dialog|open|x", "main", remote(page), 0},
        {"other window", "pick_save_path", "Main", remote(page), 0},
        {"longer window label", "pick_save_path", "main2", remote(page), 0},
        {"empty window label", "pick_save_path", "", LocalPage{}, 0},
        {"other host", "pick_save_path", "main", remote("https://evil.example/scribane.php"), 0},
        {"http", "pick_save_path", "main", remote("http://" + editor + "/scribane.php"), 0},
        {"other port", "pick_save_path", "main", remote("https://" + editor + ":8443/scribane.php"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The webview label is "main" in every row, so only the window label and the origin vary.
        const auto rules = authority().find_matching_rules(c.command, c.window, "main", c.origin);
        // A refusal comes back as an empty optional, not as an empty list of rules.
        if (c.rules == 0) {
            EXPECT_FALSE(rules.has_value());
            continue;
        }
        // ASSERT stops the row here, so the size check and the rule loop never run on an absent
        // result.
        ASSERT_TRUE(rules.has_value());
        ASSERT_EQ(rules->size(), c.rules);
        for (const auto& rule : *rules) {
            // The origin kind of each matching rule follows the page: local pages match only
            // LocalOrigin rules and remote pages only RemoteOrigin rules, so a count of 2 means
            // two rules of the same kind.
            EXPECT_EQ(std::holds_alternative<LocalPage>(c.origin), std::holds_alternative<LocalOrigin>(rule.origin));
        }
    }
}

// A returned rule is a copy whose RemoteOrigin shares its compiled pattern through shared_ptr.
// Here the webview label is empty and the call still matches on window "main".
TEST(AccessAuthority, CopiesShareTheirCompiledPattern) {
    const auto rules = authority().find_matching_rules("pick_save_path", "main", "",
                                                       remote("https://" + editor + "/scribane.php"));
    ASSERT_TRUE(rules.has_value());
    const auto& origin = std::get<RemoteOrigin>(rules->front().origin);
    EXPECT_EQ(origin.pattern.use_count(), 2);  // the table's and this copy
    // Index 1 is the remote half of the key's first local/remote pair. Equal raw pointers prove it
    // is the same compiled object, not an equal copy.
    const auto& stored = std::get<RemoteOrigin>(authority().allowed_commands().at("pick_save_path")[1].origin);
    EXPECT_EQ(origin.pattern.get(), stored.pattern.get());
}

// The denied rule names window "other" and a local origin, yet it refuses a local call from
// "main". So denial here turns on origin alone, and the remote call from the same window is still
// admitted.
TEST(AccessAuthority, DeniedTableRefusesOnOriginAlone) {
    AllowedCommandTable allowed = build_allowed_command_table("https://" + editor + "/*", "main");
    DeniedCommandTable denied;
    std::vector<CommandRule> rules;
    // Fields in order: no scope id, window patterns, webview patterns, origin.
    rules.push_back(CommandRule{std::nullopt, {make_label_pattern("other")}, {}, LocalOrigin{}});
    denied.emplace("pick_save_path", std::move(rules));
    const AccessAuthority with_denied(build_permission_catalog(),
                                      ResolvedAccess{std::move(allowed), std::move(denied), {}, {}, true});
    EXPECT_FALSE(with_denied.find_matching_rules("pick_save_path", "main", "", LocalPage{}));
    EXPECT_TRUE(with_denied.find_matching_rules("pick_save_path", "main", "",
                                                remote("https://" + editor + "/scribane.php")));
}

TEST(AccessAuthority, WebviewPatternsAlsoAdmit) {
    AllowedCommandTable allowed;
    std::vector<CommandRule> rules;
    rules.push_back(CommandRule{std::nullopt, {}, {make_label_pattern("pane-*")}, LocalOrigin{}});
    allowed.emplace("x", std::move(rules));
    // An empty catalogue is enough: the lookup for "x" is answered from the allowed table alone.
    const AccessAuthority custom(PermissionCatalog{}, ResolvedAccess{std::move(allowed), {}, {}, {}, true});
    // The window "any" matches no pattern, but the webview label "pane-1" matches the glob
    // "pane-*", and that alone admits the call.
    EXPECT_TRUE(custom.find_matching_rules("x", "any", "pane-1", LocalPage{}));
    EXPECT_FALSE(custom.find_matching_rules("x", "pane-1", "main", LocalPage{}));  // empty window list matches nothing
}

struct DecisionCase {
    std::string_view what;
    std::string command;
    std::string window;
    PageOrigin origin;
    CallKind kind;
    bool check_own;
    Decision decision;
};

// The channel-data fetch is allowed by its call kind, although no catalogue namespace grants a
// "plugin:channel|" key. Turning check_own off admits "pick_save_path" from an own page in window
// "other", but not from a remote page.
TEST(DecideCall, RefusesWhatNoRuleAdmits) {
    const std::string page = "https://" + editor + "/scribane.php";
    const DecisionCase cases[] = {
        {"admitted", "pick_save_path", "main", remote(page), CallKind::Ordinary, true, Decision::Allowed},
        {"unknown plugin command", "plugin:dialog|confirm", "main", remote(page), CallKind::Ordinary, true, Decision::Refused},
        {"own command, other window, own page", "pick_save_path", "other", LocalPage{}, CallKind::Ordinary, true, Decision::Refused},
        {"own command, other window, own page, check off", "pick_save_path", "other", LocalPage{}, CallKind::Ordinary, false, Decision::Allowed},
        {"own command from remote, check off", "pick_save_path", "other", remote(page), CallKind::Ordinary, false, Decision::Refused},
        {"plugin command from own page, check off", "plugin:window|close", "main", LocalPage{}, CallKind::Ordinary, false, Decision::Refused},
        {"channel-data fetch", "plugin:channel|fetch", "main", remote(page), CallKind::ChannelDataFetch, true, Decision::Allowed},
    };
    // The two authorities differ only in check_own; each row chooses one by its flag.
    const AccessAuthority checked = make_authority(true);
    const AccessAuthority unchecked = make_authority(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decision = decide_call(c.check_own ? checked : unchecked, c.command, c.window, "main", c.origin, c.kind);
        EXPECT_EQ(decision.decision, c.decision);
        // The refusal text is exact, with the command spliced in, and a refused decision carries
        // no rules.
        if (c.decision == Decision::Refused) {
            EXPECT_EQ(decision.refusal, "Command " + c.command + " not allowed by ACL");
            EXPECT_TRUE(decision.rules.empty());
        }
    }
    // An allowed decision carries the matched rules: dialog open from the remote editor page
    // yields both remote rules.
    EXPECT_EQ(decide_call(checked, "plugin:dialog|open", "main", "main", remote(page), CallKind::Ordinary).rules.size(), 2u);
}

struct OriginClassCase {
    std::string_view address;
    bool local;
};

TEST(ClassifyPageOrigin, OwnPagesAreLocalAndEverythingElseRemote) {
    const OwnPages own{"uskel.localhost", std::nullopt, {"asset"}};
    const OriginClassCase cases[] = {
        {"http://uskel.localhost/index.html", true},
        {"https://uskel.localhost/index.html", true},
        {"http://uskel.localhost:8080/", true},  // condition 1 compares scheme and host only
        {"ftp://uskel.localhost/", false},
        {"http://asset.localhost/file", true},    // registered custom scheme
        {"https://asset.localhost/file", true},
        {"http://other.localhost/", false},
        {"http://.localhost/", false},
        {"https://www.vestrel.example/scribane.php", false},
        {"uskel://localhost/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(std::holds_alternative<LocalPage>(classify_page_origin(url(c.address), own)), c.local);
    }
    // A remote classification keeps the full address; href reproduces the input unchanged.
    const auto remote_origin = classify_page_origin(url("https://www.vestrel.example/a"), own);
    EXPECT_EQ(std::get<RemotePage>(remote_origin).address.href(), "https://www.vestrel.example/a");
}

// With NotIntercepted, http/https addresses to both the own host and the asset host become remote,
// and only an address under the base's own scheme stays local.
TEST(ClassifyPageOrigin, HttpAddressesTheEngineDoesNotInterceptAreRemote) {
    const OwnPages own{"uskel.localhost", url("uskel://uskel.localhost/"), {"asset"}, OwnHttpAddresses::NotIntercepted};
    for (const std::string_view address : {"http://uskel.localhost/", "https://uskel.localhost:3000/", "http://asset.localhost/f"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(std::holds_alternative<RemotePage>(classify_page_origin(url(address), own)));
    }
    EXPECT_TRUE(std::holds_alternative<LocalPage>(classify_page_origin(url("uskel://uskel.localhost/index.html"), own)));
}

// With a base address, a page counts as local only on the base's exact scheme, host and port;
// changing the port by one or switching to https makes it remote.
TEST(ClassifyPageOrigin, BaseAddressAdmitsItsSchemeHostAndPort) {
    const OwnPages own{"uskel.localhost", url("http://127.0.0.1:1430/"), {}};
    EXPECT_TRUE(std::holds_alternative<LocalPage>(classify_page_origin(url("http://127.0.0.1:1430/app"), own)));
    EXPECT_FALSE(std::holds_alternative<LocalPage>(classify_page_origin(url("http://127.0.0.1:1431/app"), own)));
    EXPECT_FALSE(std::holds_alternative<LocalPage>(classify_page_origin(url("https://127.0.0.1:1430/app"), own)));
}

}  // namespace
}  // namespace scribane::config
