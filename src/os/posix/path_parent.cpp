#include <cstddef>

#include "os/files.hpp"

namespace scribane::os {

// POSIX path rules: an optional root "/", then names separated by "/". A run of separators
// counts as one, a trailing separator is ignored, and a "." name is ignored unless it begins a
// relative path.
std::optional<std::string_view> path_parent(std::string_view path) noexcept {
    const std::size_t size = path.size();
    const std::size_t root_end = (size > 0 && path[0] == '/') ? 1 : 0;

    // End (exclusive) of the last kept component before the current one: the root, or nothing.
    std::size_t kept_end = root_end;
    bool have_kept_name = false;
    std::size_t previous_kept_end = root_end;
    bool have_name = false;

    std::size_t i = root_end;
    while (i < size) {
        while (i < size && path[i] == '/') {
            ++i;
        }
        if (i >= size) {
            break;
        }
        const std::size_t start = i;
        while (i < size && path[i] != '/') {
            ++i;
        }
        const std::string_view name = path.substr(start, i - start);
        const bool leading_dot = (name == "." && start == 0);
        if (name == "." && !leading_dot) {
            continue;
        }
        previous_kept_end = have_name ? kept_end : root_end;
        have_kept_name = have_name;
        kept_end = i;
        have_name = true;
    }
    if (!have_name) {
        return std::nullopt;
    }
    if (!have_kept_name) {
        return path.substr(0, root_end);
    }
    return path.substr(0, previous_kept_end);
}

}  // namespace scribane::os
