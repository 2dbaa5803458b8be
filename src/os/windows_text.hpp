#pragma once
// Strict conversions between UTF-8 and UTF-16, the text form of the Windows calls.
// Ill-formed input (a broken or overlong UTF-8 sequence, an encoded surrogate, an unpaired
// UTF-16 surrogate) gives none; nothing is replaced.

#include <optional>
#include <string>
#include <string_view>

namespace scribane::os {

[[nodiscard]] std::optional<std::u16string> utf8_to_utf16(std::string_view text);
[[nodiscard]] std::optional<std::string> utf16_to_utf8(std::u16string_view text);

}  // namespace scribane::os
