#pragma once
// A path text as the POSIX calls receive it: NUL-terminated. A path holding a NUL is refused
// before any call; the C library would silently cut it short there.

#include <string>
#include <string_view>

#include "os/files.hpp"

namespace scribane::os::posix {

[[nodiscard]] FileResult<std::string> to_system_path(std::string_view path);

}  // namespace scribane::os::posix
