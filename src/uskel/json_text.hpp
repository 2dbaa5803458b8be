#pragma once
// JSON texts (RFC 8259): the test that a payload the page declares as JSON is one, and the
// shared string form with which the shell writes its error values and small replies.

#include <string_view>

#include "support/json_string.hpp"

namespace scribane::uskel {

// JSON's whitespace: space, tab, line feed and carriage return.
[[nodiscard]] constexpr bool is_json_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `text` without the JSON whitespace at its end.
[[nodiscard]] constexpr std::string_view trim_json_space_end(std::string_view text) noexcept {
    while (!text.empty() && is_json_space(text.back())) text.remove_suffix(1);
    return text;
}

// Whether `text` is exactly one JSON text in UTF-8, whitespace around it allowed. Its strings
// must decode to Unicode text: an escaped surrogate must be part of an escaped pair. Any
// nesting depth: the test does not recurse.
[[nodiscard]] bool is_json_text(std::string_view text);

}  // namespace scribane::uskel
