#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os/files.hpp"
#include "os/posix/system_path.hpp"

namespace scribane::os {

namespace {

enum class Creation { Created, NotFound, AlreadyExists, Failed };

struct CreationOutcome {
    Creation kind;
    FileError error = FileError::system(0);
};

// One mkdir, its failure sorted into the three classes the climb cares about.
[[nodiscard]] CreationOutcome create_folder(std::string_view folder) {
    auto system_path = posix::to_system_path(folder);
    if (!system_path) {
        return {Creation::Failed, system_path.error()};
    }
    if (::mkdir(system_path.value().c_str(), 0777) == 0) {
        return {Creation::Created};
    }
    const int code = errno;
    if (code == ENOENT) {
        return {Creation::NotFound, FileError::system(code)};
    }
    if (code == EEXIST) {
        return {Creation::AlreadyExists, FileError::system(code)};
    }
    return {Creation::Failed, FileError::system(code)};
}

// An entry that is a folder once links are followed.
[[nodiscard]] bool is_folder(std::string_view folder) {
    const std::string path(folder);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[nodiscard]] bool has_no_parent(std::string_view folder) noexcept {
    return folder.empty() || !path_parent(folder).has_value();
}

}  // namespace

FileStatus create_folder_tree(std::string_view folder) {
    // 1. A root or the empty path: nothing to make.
    if (has_no_parent(folder)) {
        return file_ok();
    }

    // 2. Climb until a folder is made or found.
    std::vector<std::string_view> missing;
    std::string_view d = folder;
    while (!has_no_parent(d)) {
        const CreationOutcome outcome = create_folder(d);
        if (outcome.kind == Creation::Created) {
            break;
        }
        if (outcome.kind == Creation::NotFound) {
            missing.push_back(d);
            d = *path_parent(d);
            continue;
        }
        if (outcome.kind == Creation::AlreadyExists && is_folder(d)) {
            break;
        }
        return outcome.error;
    }

    // 3. Descend from the topmost missing folder; one made meanwhile by another process counts.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const CreationOutcome outcome = create_folder(*it);
        if (outcome.kind == Creation::Created) {
            continue;
        }
        if (outcome.kind == Creation::AlreadyExists && is_folder(*it)) {
            continue;
        }
        return outcome.error;
    }

    // 4.
    return file_ok();
}

}  // namespace scribane::os
