#pragma once
// A second reading of a call's named arguments, through simdjson's DOM rather than the
// on-demand reader the commands use: the oracle the fuzz targets compare against.

#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "uskel/call_arguments.hpp"

namespace scribane::fuzzing {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

// What the DOM reading finds for one key of the payload's top-level object.
struct DomArgument {
    enum class State { NoObject, Absent, Text, Other } state = State::NoObject;
    bool parsed = false;  // the payload is a JSON text
    std::string text;   // a string's value
    std::string found;  // {found} of any other value
    uskel::JsonKind kind = uskel::JsonKind::Null;
};

// The last member named `key` wins, as for the commands.
inline DomArgument dom_argument(std::string_view payload, std::string_view key) {
    DomArgument result;
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(payload);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) return result;
    result.parsed = true;
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) return result;
    result.state = DomArgument::State::Absent;
    for (const auto field : object) {
        if (field.key != key) continue;
        const simdjson::dom::element value = field.value;
        result.kind = uskel::json_kind(value.type());
        if (value.is_string()) {
            result.state = DomArgument::State::Text;
            result.text = std::string(value.get_string().value_unsafe());
            continue;
        }
        result.state = DomArgument::State::Other;
        result.text.clear();
        // The scalar's own text, as the DOM writes it back, for booleans and integers; a double
        // is compared by its value further on.
        result.found = simdjson::minify(value);
    }
    return result;
}

}  // namespace scribane::fuzzing
