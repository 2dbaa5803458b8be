#pragma once
// JSON texts that the shell itself writes (error values, small replies).

#include <string>
#include <string_view>

namespace scribane::uskel {

// A JSON string holding `text` (UTF-8): escapes only '"', '\\' and the control characters
// below U+0020; "/" and U+007F stay as they are.
[[nodiscard]] std::string json_string(std::string_view text);

}  // namespace scribane::uskel
