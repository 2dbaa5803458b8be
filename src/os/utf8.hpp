#pragma once
// Well-formed UTF-8 as the Unicode standard defines it (table 3-7): shortest forms only,
// no encoded surrogates (ED A0..BF), nothing above U+10FFFF, no stray continuation byte,
// no sequence cut short (also at the end). Bytes C0, C1 and F5..FF never occur.

#include <string_view>

namespace scribane::os {

[[nodiscard]] bool is_well_formed_utf8(std::string_view bytes) noexcept;

}  // namespace scribane::os
