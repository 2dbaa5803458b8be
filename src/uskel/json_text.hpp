#pragma once
// JSON texts (RFC 8259): those that the shell itself writes (error values, small replies), and
// the test that a payload the page declares as JSON is one.

#include <string>
#include <string_view>

namespace scribane::uskel {

// A JSON string holding `text` (UTF-8): escapes only '"', '\\' and the control characters
// below U+0020; "/" and U+007F stay as they are.
[[nodiscard]] std::string json_string(std::string_view text);

// Whether `text` is exactly one JSON text in UTF-8, whitespace around it allowed. Its strings
// must decode to Unicode text: an escaped surrogate must be part of an escaped pair. Any
// nesting depth: the test does not recurse.
[[nodiscard]] bool is_json_text(std::string_view text);

}  // namespace scribane::uskel
