/*
 * Copies a path into a NUL-terminated string, refusing any path that already holds a NUL.
 */
#include "os/posix/system_path.hpp"

namespace scribane::os::posix {

FileResult<std::string> to_system_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return FileError::fixed(nul_in_path_text);
    }
    return std::string(path);
}

}  // namespace scribane::os::posix
