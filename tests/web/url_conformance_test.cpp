// Runs every case of the web-platform-tests URL data (urltestdata.json) through parse_url.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "web/url.hpp"

namespace scribane::web {
namespace {

const char* const data_path = SCRIBANE_SHARED_DIR "/conformance/wpt/urltestdata.json";

// Inputs (with their base) whose expected result this parser does not give, each with the reason.
// This copy of the data predates the rule that a space right before "?" or "#" in an opaque path
// is kept as "%20" (the path's trailing spaces are no longer stripped); later copies expect
// "opaque %20?hi" and "opaque %20#hi".
constexpr const char* opaque_path_space = "older data: expects the space before \"?\" or \"#\" stripped, not \"%20\"";
const std::map<std::pair<std::string, std::string>, std::string> expected_failures = {
    {{"non-special:opaque  ?hi", "<null>"}, opaque_path_space},
    {{"non-special:opaque  #hi", "<null>"}, opaque_path_space},
};

struct Case {
    std::string input;
    std::optional<std::string> base;
    bool failure = false;
    std::vector<std::pair<std::string, std::string>> expected;  // getter name -> value
    std::string relative_to;
};

std::string get_string(simdjson::dom::element e) {
    std::string_view v;
    if (e.get_string().get(v) != simdjson::SUCCESS) return {};
    return std::string(v);
}

std::vector<Case> load_cases(const std::string& path) {
    simdjson::dom::parser parser;
    simdjson::dom::element root = parser.load(path);
    std::vector<Case> cases;
    for (simdjson::dom::element item : root.get_array()) {
        if (!item.is_object()) continue;  // comments
        Case c;
        c.input = get_string(item["input"]);
        if (auto base = item["base"]; !base.error() && base.is_string()) c.base = get_string(base.value());
        if (auto f = item["failure"]; !f.error()) c.failure = f.get_bool().value_unsafe();
        if (auto r = item["relativeTo"]; !r.error()) c.relative_to = get_string(r.value());
        for (const char* key : {"href", "origin", "protocol", "username", "password", "host", "hostname", "port",
                                "pathname", "search", "hash"}) {
            if (auto v = item[key]; !v.error()) c.expected.emplace_back(key, get_string(v.value()));
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

std::string getter(const Url& url, const std::string& name) {
    if (name == "href") return url.href();
    if (name == "origin") return url.origin();
    if (name == "protocol") return url.protocol();
    if (name == "username") return url.username();
    if (name == "password") return url.password();
    if (name == "host") return url.host();
    if (name == "hostname") return url.hostname();
    if (name == "port") return url.port();
    if (name == "pathname") return url.pathname();
    if (name == "search") return url.search();
    return url.hash();
}

// Empty when the case passes, else what went wrong.
std::string run_case(const Case& c) {
    std::optional<Url> base;
    if (c.base) {
        auto parsed = parse_url(*c.base);
        if (!parsed) return "base does not parse: " + parsed.error().message;
        base = std::move(parsed).value();
    }
    auto result = parse_url(c.input, base ? &*base : nullptr);
    if (c.failure) {
        if (result) return "expected failure, got " + result->href();
        // relativeTo marks a relative input: it fails alone but parses against that kind of base
        // (a web page's, so http or https; any-base adds an opaque-path one).
        if (c.relative_to.empty()) return {};
        const auto parses_against = [&c](std::string_view b) {
            auto other = parse_url(b);
            return other && parse_url(c.input, &*other).ok();
        };
        if (!parses_against("http://example.org/dir/file") && !parses_against("https://example.org/dir/file")) {
            return "expected to parse against an http(s) base";
        }
        if (c.relative_to == "any-base" && !parses_against("sc:opaque")) {
            return "expected to parse against an opaque-path base";
        }
        return {};
    }
    if (!result) return "unexpected failure: " + result.error().message;
    std::string problems;
    for (const auto& [name, want] : c.expected) {
        const std::string got = getter(*result, name);
        if (got != want) problems += name + ": got \"" + got + "\" want \"" + want + "\"; ";
    }
    return problems;
}

TEST(UrlConformance, WebPlatformTestsUrlData) {
    if (!std::filesystem::exists(data_path)) {
        GTEST_SKIP() << "WPT URL data not found at " << data_path << "; conformance not checked";
    }
    const std::vector<Case> cases = load_cases(data_path);
    ASSERT_FALSE(cases.empty());
    std::size_t passed = 0;
    for (const Case& c : cases) {
        const std::string problem = run_case(c);
        const bool expected_to_fail = expected_failures.contains({c.input, c.base.value_or("<null>")});
        if (problem.empty()) {
            ++passed;
            EXPECT_FALSE(expected_to_fail) << "listed as an expected failure but passes: \"" << c.input << "\"";
        } else {
            EXPECT_TRUE(expected_to_fail) << "input \"" << c.input << "\" base \"" << c.base.value_or("<null>")
                                          << "\": " << problem;
        }
    }
    std::cout << "URL conformance: " << passed << "/" << cases.size() << " passed, " << expected_failures.size()
              << " expected failures\n";
}

}  // namespace
}  // namespace scribane::web
