#include <string_view>
#include <vector>

#include "os/files.hpp"
#include "os/folder_creation.hpp"

namespace scribane::os {

namespace {

// A root, a prefix alone or the empty path: nothing to make there.
[[nodiscard]] bool has_no_parent(std::string_view folder) noexcept { return !path_parent(folder).has_value(); }

// The folder is there now: made by this call, or already present (also when made meanwhile by
// another process).
[[nodiscard]] bool is_there(const detail::CreationOutcome& outcome, std::string_view folder) {
    return outcome.kind == detail::Creation::Created ||
           (outcome.kind == detail::Creation::AlreadyExists && detail::is_folder(folder));
}

}  // namespace

FileStatus create_folder_tree(std::string_view folder) {
    // Climb until a folder is made or found.
    std::vector<std::string_view> missing;
    for (std::string_view d = folder; !has_no_parent(d); d = *path_parent(d)) {
        const detail::CreationOutcome outcome = detail::create_folder(d);
        if (is_there(outcome, d)) {
            break;
        }
        if (outcome.kind != detail::Creation::NotFound) {
            return outcome.error;
        }
        missing.push_back(d);
    }

    // Descend from the topmost missing folder.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (const detail::CreationOutcome outcome = detail::create_folder(*it); !is_there(outcome, *it)) {
            return outcome.error;
        }
    }
    return file_ok();
}

}  // namespace scribane::os
