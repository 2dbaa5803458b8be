/*
 * Routes the portable path_parent to the Windows path rules.
 */
#include "os/files.hpp"
#include "os/windows_paths.hpp"

namespace scribane::os {

std::optional<std::string_view> path_parent(std::string_view path) noexcept { return windows::path_parent(path); }

}  // namespace scribane::os
