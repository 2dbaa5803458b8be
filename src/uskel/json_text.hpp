#pragma once
// JSON texts (RFC 8259): the test that a payload the page declares as JSON is one, and the
// shared string form with which the shell writes its error values and small replies.

#include <string_view>

#include "support/json_string.hpp"

namespace scribane::uskel {

// Whether `text` is exactly one JSON text in UTF-8, whitespace around it allowed. Its strings
// must decode to Unicode text: an escaped surrogate must be part of an escaped pair. Any
// nesting depth: the test does not recurse.
[[nodiscard]] bool is_json_text(std::string_view text);

}  // namespace scribane::uskel
