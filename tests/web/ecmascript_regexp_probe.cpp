// Answers for the differential regexp test: reads one JSON object per line,
//   {"pattern": "…", "ignoreCase": false, "inputs": ["…", …]}
// and writes one per line, {"accepted": true, "pcre2": "<the translation>", "matches": [true, …]}
// or {"accepted": false, "error": "…"}: the regexp compiled as a URL Pattern component's is, and
// each input searched as RegExp.prototype.test() does.

#include <simdjson.h>

#include <iostream>
#include <string>

#include "support/json_string.hpp"
#include "web/ecmascript_regexp.hpp"
#include "web/url_pattern_regexp.hpp"

int main() {
    using namespace scribane::web;
    using scribane::json_string;
    simdjson::dom::parser parser;
    std::string line;
    while (std::getline(std::cin, line)) {
        simdjson::dom::object request;
        if (parser.parse(line).get_object().get(request) != simdjson::SUCCESS) {
            std::cerr << "not a JSON object: " << line << "\n";
            return 2;
        }
        std::string_view pattern;
        bool ignore_case = false;
        simdjson::dom::array inputs;
        if (request["pattern"].get_string().get(pattern) != simdjson::SUCCESS ||
            request["ignoreCase"].get_bool().get(ignore_case) != simdjson::SUCCESS ||
            request["inputs"].get_array().get(inputs) != simdjson::SUCCESS) {
            std::cerr << "missing members: " << line << "\n";
            return 2;
        }
        const auto regexp = PatternRegexp::compile(pattern, ignore_case ? IgnoreCase::Yes : IgnoreCase::No);
        if (!regexp) {
            std::cout << "{\"accepted\":false,\"error\":" << json_string(regexp.error().message) << "}\n";
            continue;
        }
        const auto translated = translate_ecmascript_regexp(
            pattern, ignore_case ? RegexpCase::Insensitive : RegexpCase::Sensitive);
        std::string reply = "{\"accepted\":true,\"pcre2\":" + json_string(translated.value()) + ",\"matches\":[";
        bool first = true;
        for (const auto input : inputs) {
            std::string_view text;
            if (input.get_string().get(text) != simdjson::SUCCESS) return 2;
            if (!first) reply += ',';
            first = false;
            reply += regexp->matches(text) ? "true" : "false";
        }
        std::cout << reply << "]}\n";
    }
    return 0;
}
