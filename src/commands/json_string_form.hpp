#pragma once
// The JSON string form of a text, byte for byte: a double quote; the text's bytes unchanged
// except '"' and '\' (each preceded by '\'), U+0008, U+0009, U+000A, U+000C, U+000D (\b \t \n
// \f \r) and every other byte below 0x20 (\u00XX, lowercase hex); a closing double quote. The
// solidus, U+007F and everything above stay as they are.

#include <string>
#include <string_view>

namespace scribane::commands {

[[nodiscard]] std::string json_string_form(std::string_view text);

// Turns `buffer`, which holds '"' followed by a text, into the JSON string form of that text,
// growing it in place when its capacity allows (a whole document is then never copied). False,
// with `buffer` unchanged, when the escaped form needs memory that cannot be had.
[[nodiscard]] bool finish_json_string_in_place(std::string& buffer);

}  // namespace scribane::commands
