#pragma once
// Code point questions the ECMAScript regexp translator asks of PCRE2's own Unicode tables, so
// that group names, properties and case folding agree with the engine that runs the result.
//
//   is_group_name_start(c)     ID_Start, "$", "_"
//   is_group_name_part(c)      ID_Continue, "$", U+200C, U+200D
//   cased_members(items)       the code points with other case forms among those the class
//                              "[items]" holds, as class items ("\x{41}-\x{5a}\x{b5}…")
//   equal_ignoring_case(a, b)  the same length and each pair equal under simple case folding
// PCRE2_CASELESS folds literal code points and ranges but matches a property escape exactly;
// ECMAScript folds both, so a property is widened by its cased members.

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::web {

[[nodiscard]] bool is_group_name_start(char32_t c) noexcept;
[[nodiscard]] bool is_group_name_part(char32_t c) noexcept;
[[nodiscard]] Result<std::string> cased_members(std::string_view items);
[[nodiscard]] bool equal_ignoring_case(std::u32string_view a, std::u32string_view b);

// Appends c as PCRE2 text that means c inside a class and outside one: ASCII letters and
// digits as they are, everything else as \x{…}.
void append_pcre2_code_point(std::string& out, char32_t c);

}  // namespace scribane::web
