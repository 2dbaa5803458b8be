#pragma once
// The JSON string form of a document read straight into its reply buffer.

#include <string>

namespace scribane::commands {

// Turns `buffer`, which holds '"' followed by a text, into the JSON string form of that text,
// growing it in place when its capacity allows (a whole document is then never copied). False,
// with `buffer` unchanged, when the escaped form needs memory that cannot be had.
[[nodiscard]] bool finish_json_string_in_place(std::string& buffer);

}  // namespace scribane::commands
