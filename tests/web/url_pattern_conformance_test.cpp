// Runs the web-platform-tests URL Pattern data: construction (errors and the normalised
// component pattern strings) and test() of each input. exec()'s groups are not checked.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "web/url_pattern.hpp"

namespace scribane::web {
namespace {

// The path is built by string-literal concatenation with SCRIBANE_SHARED_DIR. When the file is
// absent the test is skipped, not failed.
constexpr const char* data_file = SCRIBANE_SHARED_DIR "/conformance/wpt/urlpatterntestdata.json";

// Cases known to fail, by their minified "pattern" and "inputs" JSON, each with the reason
// (none at present).
const std::map<std::string, std::string> expected_failures = {};

// The API takes USVStrings: a lone surrogate escape becomes U+FFFD, as it does in a browser
// (and simdjson refuses lone surrogates).
std::string replace_lone_surrogates(const std::string& json) {
    const auto surrogate_at = [&](std::size_t i) -> unsigned {
        if (i + 6 > json.size() || json[i] != '\\' || json[i + 1] != 'u') return 0;
        const unsigned value = static_cast<unsigned>(std::stoul(json.substr(i + 2, 4), nullptr, 16));
        return value >= 0xD800 && value <= 0xDFFF ? value : 0;
    };
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            out += json[i];
            continue;
        }
        // A backslash followed by anything but "u" is copied together with that character and both
        // are skipped. An escaped backslash followed by "uD800" is therefore kept as literal text,
        // not read as an escape.
        if (json[i + 1] != 'u') {
            out += json.substr(i, 2);
            ++i;
            continue;
        }
        const unsigned high = surrogate_at(i);
        // Not a surrogate escape: only the backslash is copied, and the rest of the escape is
        // copied unchanged by the following iterations.
        if (high == 0) {
            out += json[i];
            continue;
        }
        const unsigned low = surrogate_at(i + 6);
        if (high <= 0xDBFF && low >= 0xDC00) {
            out += json.substr(i, 12);
            i += 11;
        } else {
            out += "\\uFFFD";
            i += 5;
        }
    }
    return out;
}

// Returns nullopt for any element that is not a string, JSON null included. Callers use this to
// tell a string argument from an init object or null.
std::optional<std::string> string_of(simdjson::dom::element element) {
    std::string_view text;
    if (element.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
    return std::string(text);
}

// The table maps each JSON key to its optional<std::string> member through a member pointer,
// "baseURL" going to base_url. A present key with a non-string value leaves that member nullopt,
// just as an absent one does. Other keys are ignored.
UrlPatternInit init_of(simdjson::dom::object object) {
    UrlPatternInit init;
    const std::pair<const char*, std::optional<std::string> UrlPatternInit::*> members[] = {
        {"protocol", &UrlPatternInit::protocol}, {"username", &UrlPatternInit::username},
        {"password", &UrlPatternInit::password}, {"hostname", &UrlPatternInit::hostname},
        {"port", &UrlPatternInit::port},         {"pathname", &UrlPatternInit::pathname},
        {"search", &UrlPatternInit::search},     {"hash", &UrlPatternInit::hash},
        {"baseURL", &UrlPatternInit::base_url},
    };
    for (const auto& [key, member] : members) {
        simdjson::dom::element value;
        if (object[key].get(value) == simdjson::SUCCESS) init.*member = string_of(value);
    }
    return init;
}

// Names other than the first seven all return hash().
const std::string& component_of(const UrlPattern& pattern, std::string_view name) {
    if (name == "protocol") return pattern.protocol();
    if (name == "username") return pattern.username();
    if (name == "password") return pattern.password();
    if (name == "hostname") return pattern.hostname();
    if (name == "port") return pattern.port();
    if (name == "pathname") return pattern.pathname();
    if (name == "search") return pattern.search();
    return pattern.hash();
}

// TypeRefused: the arguments fit no overload (an init with a separate base URL, options before
// the base URL), so the call cannot be written in C++; the case expects the TypeError that
// JavaScript's overload resolution gives.
enum class Outcome { Pass, Fail, TypeRefused };

// The defaults make a CaseResult of Pass with no reason, so "return {}" reports a pass.
struct CaseResult {
    Outcome outcome = Outcome::Pass;
    std::string why;
};

// True only when the member is present and is exactly the string "error".
bool expects_error(simdjson::dom::object test_case, const char* member) {
    simdjson::dom::element value;
    return test_case[member].get(value) == simdjson::SUCCESS &&
           string_of(value) == std::optional<std::string>("error");
}

// Arguments that fit no C++ overload count as a TypeRefused pass only if the case expects "error"
// in the given member. Otherwise they are a Fail.
CaseResult type_refused(simdjson::dom::object test_case, const char* member) {
    if (expects_error(test_case, member)) return {Outcome::TypeRefused, {}};
    return {Outcome::Fail, "arguments fit no overload, but the case expects no error"};
}

// First chooses the overload from "pattern" and compiles. Next checks the construction
// expectations: an error, the component strings, the components that must be empty. Last runs
// test() on "inputs" against "expected_match". The first mismatch returns.
CaseResult run_case(simdjson::dom::object test_case) {
    simdjson::dom::array pattern_args;
    if (test_case["pattern"].get_array().get(pattern_args) != simdjson::SUCCESS) return {Outcome::Fail, "no pattern"};
    // pattern: [] | [input] | [input, options] | [string, base URL] | [string, base URL, options]
    std::vector<simdjson::dom::element> args(pattern_args.begin(), pattern_args.end());
    UrlPatternOptions options;
    std::optional<std::string> base_url;
    if (args.size() >= 2) {
        base_url = string_of(args[1]);
        const std::size_t options_index = base_url ? 2 : 1;
        if (args.size() > options_index + 1 || (base_url && !string_of(args[0]))) {
            return type_refused(test_case, "expected_obj");
        }
        // Options must be an object. Only a boolean "ignoreCase" is read from it.
        if (args.size() > options_index) {
            simdjson::dom::object options_object;
            if (args[options_index].get_object().get(options_object) != simdjson::SUCCESS) {
                return type_refused(test_case, "expected_obj");
            }
            bool ignore_case = false;
            if (options_object["ignoreCase"].get_bool().get(ignore_case) == simdjson::SUCCESS) {
                options.ignore_case = ignore_case;
            }
        }
    }
    // Each of the three branches below emplaces this exactly once, so the code after them
    // dereferences it without a check.
    std::optional<Result<UrlPattern>> compiled;
    if (args.empty()) {
        // No arguments compile an empty UrlPatternInit.
        compiled.emplace(UrlPattern::compile(UrlPatternInit{}, options));
    } else if (auto text = string_of(args[0])) {
        compiled.emplace(base_url ? UrlPattern::compile(std::string_view(*text), *base_url, options)
                                  : UrlPattern::compile(std::string_view(*text), options));
    } else {
        simdjson::dom::object init_object;
        if (args[0].get_object().get(init_object) != simdjson::SUCCESS) return {Outcome::Fail, "pattern type"};
        compiled.emplace(UrlPattern::compile(init_of(init_object), options));
    }

    simdjson::dom::element expected_obj;
    const bool has_expected_obj = test_case["expected_obj"].get(expected_obj) == simdjson::SUCCESS;
    // When an error is expected, the case passes only if compiling failed, and nothing else is
    // checked.
    if (has_expected_obj && string_of(expected_obj) == std::optional<std::string>("error")) {
        if (compiled->ok()) return {Outcome::Fail, "compiled, expected an error"};
        return {};
    }
    if (!compiled->ok()) return {Outcome::Fail, "compile error: " + compiled->error().message};
    const UrlPattern& pattern = compiled->value();

    simdjson::dom::object expected_components;
    // Each field of an object expected_obj is compared with that component's normalised pattern
    // string. A non-string value is compared as "".
    if (has_expected_obj && expected_obj.get_object().get(expected_components) == simdjson::SUCCESS) {
        for (const auto field : expected_components) {
            const std::string expected = string_of(field.value).value_or("");
            const std::string& actual = component_of(pattern, field.key);
            if (actual != expected) {
                return {Outcome::Fail, std::string(field.key) + " is \"" + actual + "\", expected \"" + expected + "\""};
            }
        }
    }
    simdjson::dom::array empty_components;
    // Each component listed here must have an empty pattern string.
    if (test_case["exactly_empty_components"].get_array().get(empty_components) == simdjson::SUCCESS) {
        for (const auto name : empty_components) {
            const std::string component = string_of(name).value_or("");
            if (!component_of(pattern, component).empty()) {
                return {Outcome::Fail, component + " is \"" + component_of(pattern, component) + "\", expected \"\""};
            }
        }
    }

    simdjson::dom::element expected_match;
    // Without expected_match the case ends after the construction checks, as a pass.
    if (test_case["expected_match"].get(expected_match) != simdjson::SUCCESS) return {};
    simdjson::dom::array inputs;
    std::vector<simdjson::dom::element> input_args;
    if (test_case["inputs"].get_array().get(inputs) == simdjson::SUCCESS) input_args.assign(inputs.begin(), inputs.end());
    // inputs: [] | [input] | [string, base URL]
    std::optional<std::string> input_base;
    if (input_args.size() >= 2) input_base = string_of(input_args[1]);
    // The inputs fit an overload only as [], [input], or two strings (input and base URL).
    // Anything else is the TypeError case.
    if (input_args.size() > 2 || (input_args.size() == 2 && (!input_base || !string_of(input_args[0])))) {
        return type_refused(test_case, "expected_match");
    }
    // Here test() returns only a bool, so a case that expects an error from matching is counted as
    // a Fail.
    if (string_of(expected_match) == std::optional<std::string>("error")) {
        return {Outcome::Fail, "test() cannot fail on these arguments"};
    }
    // Null means no match. Any other value, the exec() result whose groups go unchecked, means a
    // match.
    const bool should_match = !expected_match.is_null();
    bool matched = false;
    if (input_args.empty()) {
        matched = pattern.test(UrlPatternInit{});
    } else if (auto text = string_of(input_args[0])) {
        matched = input_base ? pattern.test(std::string_view(*text), *input_base) : pattern.test(std::string_view(*text));
    } else {
        simdjson::dom::object input_object;
        if (input_args[0].get_object().get(input_object) != simdjson::SUCCESS) return {Outcome::Fail, "input type"};
        matched = pattern.test(init_of(input_object));
    }
    if (matched != should_match) return {Outcome::Fail, matched ? "matched, expected no match" : "no match, expected a match"};
    return {};
}

TEST(UrlPatternConformance, WebPlatformTestsData) {
    if (!std::filesystem::exists(data_file)) {
        GTEST_SKIP() << "URL Pattern conformance data not found at " << data_file;
    }
    std::ifstream file(data_file, std::ios::binary);
    // The file is read whole in binary mode, and lone surrogates are replaced before simdjson sees
    // the text.
    const std::string json = replace_lone_surrogates(std::string(std::istreambuf_iterator<char>(file), {}));
    simdjson::dom::parser parser;
    simdjson::dom::array cases;
    ASSERT_EQ(parser.parse(json).get_array().get(cases), simdjson::SUCCESS);
    int passed = 0;
    int total = 0;
    int type_refused_cases = 0;
    for (const auto element : cases) {
        simdjson::dom::object test_case;
        // Entries that are not objects, or that have no "pattern", are skipped and do not count
        // towards the total.
        if (element.get_object().get(test_case) != simdjson::SUCCESS) continue;
        simdjson::dom::element pattern_json;
        if (test_case["pattern"].get(pattern_json) != simdjson::SUCCESS) continue;  // a comment entry
        simdjson::dom::element inputs_json;
        // The key is the minified "pattern", then a space and the minified "inputs" when present,
        // the same form expected_failures is keyed by.
        std::string key = simdjson::minify(pattern_json);
        if (test_case["inputs"].get(inputs_json) == simdjson::SUCCESS) key += " " + simdjson::minify(inputs_json);
        const CaseResult result = run_case(test_case);
        ++total;
        if (result.outcome == Outcome::Fail) {
            EXPECT_TRUE(expected_failures.contains(key)) << key << ": " << result.why;
            continue;
        }
        ++passed;
        // TypeRefused cases count as passed and are also tallied separately for the summary line.
        if (result.outcome == Outcome::TypeRefused) ++type_refused_cases;
        EXPECT_FALSE(expected_failures.contains(key)) << "listed as an expected failure but passes: " << key;
    }
    std::printf("URL Pattern conformance: %d/%d passed (%d of them refused by the overloads' types, as "
                "JavaScript refuses them with a TypeError)\n",
                passed, total, type_refused_cases);
    // Any Fail not listed already fails through the EXPECT above. This is also a floor of 95
    // percent: with 400 cases at least 380 must pass.
    EXPECT_GE(passed * 100, total * 95);
}

}  // namespace
}  // namespace scribane::web
