#pragma once
// A path text in the form the Windows file calls receive: UTF-16, NUL-terminated, and in the
// extended-length form ("\\?\...") wherever the system's path length limit could bite.

#include <string>
#include <string_view>

#include "os/files.hpp"

namespace scribane::os::win32 {

// Fails with the NUL text before any call when the path holds a NUL, and with the system's
// error when the path cannot be made absolute. The result's c_str() is what the calls take.
[[nodiscard]] FileResult<std::wstring> to_system_path(std::string_view path);

// A system path made absolute and given the extended-length prefix whatever its length, for
// names this layer makes up itself (which may run past the classic limit where the given
// path did not).
[[nodiscard]] FileResult<std::wstring> to_extended_length_path(const std::wstring& path);

[[nodiscard]] std::wstring to_wide(std::u16string_view text);
[[nodiscard]] std::u16string from_wide(std::wstring_view text);

}  // namespace scribane::os::win32
