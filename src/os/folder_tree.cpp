#include <string_view>
#include <vector>

#include "os/files.hpp"
#include "os/folder_creation.hpp"

namespace scribane::os {

namespace {

[[nodiscard]] bool has_no_parent(std::string_view folder) noexcept {
    return folder.empty() || !path_parent(folder).has_value();
}

}  // namespace

FileStatus create_folder_tree(std::string_view folder) {
    using detail::Creation;

    // 1. A root, a prefix alone or the empty path: nothing to make.
    if (has_no_parent(folder)) {
        return file_ok();
    }

    // 2. Climb until a folder is made or found.
    std::vector<std::string_view> missing;
    std::string_view d = folder;
    while (!has_no_parent(d)) {
        const detail::CreationOutcome outcome = detail::create_folder(d);
        if (outcome.kind == Creation::Created) {
            break;
        }
        if (outcome.kind == Creation::NotFound) {
            missing.push_back(d);
            d = *path_parent(d);
            continue;
        }
        if (outcome.kind == Creation::AlreadyExists && detail::is_folder(d)) {
            break;
        }
        return outcome.error;
    }

    // 3. Descend from the topmost missing folder; one made meanwhile by another process counts.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const detail::CreationOutcome outcome = detail::create_folder(*it);
        if (outcome.kind == Creation::Created) {
            continue;
        }
        if (outcome.kind == Creation::AlreadyExists && detail::is_folder(*it)) {
            continue;
        }
        return outcome.error;
    }

    // 4.
    return file_ok();
}

}  // namespace scribane::os
