/*
 * The POSIX side of one folder creation and the folder test: one mkdir, with its errno sorted into
 * the classes the shared climb acts on.
 */
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "os/folder_creation.hpp"
#include "os/posix/system_path.hpp"

namespace scribane::os::detail {

CreationOutcome create_folder(std::string_view folder) {
    auto system_path = posix::to_system_path(folder);
    if (!system_path) {
        return {Creation::Failed, system_path.error()};
    }
    // The 0777 mode is then narrowed by the process umask, as for any mkdir.
    if (::mkdir(system_path.value().c_str(), 0777) == 0) {
        return {Creation::Created};
    }
    // ENOENT means an ancestor is missing. EEXIST only says the name is taken, so the climb asks
    // is_folder what holds it.
    const int code = errno;
    if (code == ENOENT) {
        return {Creation::NotFound, FileError::system(code)};
    }
    if (code == EEXIST) {
        return {Creation::AlreadyExists, FileError::system(code)};
    }
    return {Creation::Failed, FileError::system(code)};
}

bool is_folder(std::string_view folder) {
    const std::string path(folder);
    struct stat info {};
    // stat follows links, so a link to a folder counts, and a failed stat counts as no folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace scribane::os::detail
