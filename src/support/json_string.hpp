#pragma once
// JSON strings (RFC 8259), written and read.
//
// Written, byte for byte: a double quote; the text's bytes unchanged except '"' and '\' (each
// preceded by '\'), U+0008, U+0009, U+000A, U+000C, U+000D (\b \t \n \f \r) and every other byte
// below 0x20 (\u00XX, lowercase hex); a closing double quote. The solidus, U+007F and everything
// above stay as they are.
//
// Read: a "\u" escape is four hex digits of either case; a high surrogate must be followed by
// the "\u" escape of a low one, and a low surrogate never stands alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scribane {

// The JSON string form of `text`.
[[nodiscard]] std::string json_string(std::string_view text);

// Appends the JSON string form of `text` to `out`.
void append_json_string(std::string& out, std::string_view text);

// How many bytes longer than `text` its escaped form inside the quotes is.
[[nodiscard]] std::size_t json_string_growth(std::string_view text) noexcept;

// Turns `buffer`, which holds '"' followed by a text, into the JSON string form of that text
// without a second buffer (a whole document is never copied). `growth` is that text's
// json_string_growth, and the capacity of `buffer` must hold the form: its size + growth + 1.
void escape_json_string_in_place(std::string& buffer, std::size_t growth);

// The code point of the "\u" escape whose four hex digits begin at `at`, reading the low
// surrogate's escape after a high one; `at` then points past what was read. None for a
// malformed escape or a surrogate without its other half; `at` is then left anywhere up to `end`.
[[nodiscard]] std::optional<char32_t> read_unicode_escape(const char*& at, const char* end) noexcept;

// Decodes the JSON string whose text begins at `start`, just after its opening quote, onto
// itself (the decoded text is never longer than its escaped form) and gives the decoded text.
// None for a malformed string: a bad escape, an unpaired surrogate, a raw control character.
// The string must close before `end`, and 8 bytes past its closing quote must be readable: it
// is read a word at a time.
[[nodiscard]] std::optional<std::string_view> unescape_json_string_in_place(char* start, const char* end) noexcept;

}  // namespace scribane
