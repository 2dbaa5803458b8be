/*
 * Creates a folder, and tells whether a path is a folder, on Windows, in both cases after turning
 * the UTF-8 path into the system form. A failed creation is sorted into not found, already exists
 * or other by its system error code, which is kept alongside. The folder test reads the plain
 * attributes first and opens the path only when it is a reparse point, to look through it.
 */
#include <windows.h>

#include <string>

#include "os/folder_creation.hpp"
#include "os/win32/system_path.hpp"
#include "os/win32/unique_handle.hpp"

namespace scribane::os::detail {

namespace {

// Missing drives, network paths and shares count as not found, like a missing parent folder.
[[nodiscard]] Creation creation_class(DWORD code) noexcept {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return Creation::NotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Creation::AlreadyExists;
    default:
        return Creation::Failed;
    }
}

}  // namespace

CreationOutcome create_folder(std::string_view folder) {
    auto system_path = win32::to_system_path(folder);
    if (!system_path) {
        // A path that cannot be converted is a plain failure carrying the conversion's error.
        return {Creation::Failed, system_path.error()};
    }
    if (::CreateDirectoryW(system_path.value().c_str(), nullptr)) {
        return {Creation::Created};
    }
    const DWORD code = ::GetLastError();
    return {creation_class(code), FileError::system(static_cast<int>(code))};
}

// A folder once links and junctions are followed; the link itself is no folder.
bool is_folder(std::string_view folder) {
    auto system_path = win32::to_system_path(folder);
    if (!system_path) {
        return false;
    }
    const wchar_t* path = system_path.value().c_str();
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    // Backup semantics open folders too; without FILE_FLAG_OPEN_REPARSE_POINT the link is followed.
    const win32::UniqueHandle handle(::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!handle.valid() || !::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &info, sizeof info)) {
        return false;
    }
    // Only symbolic-link and mount-point tags rule it out; a folder that is a reparse point of
    // another kind still counts.
    const bool link = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                      (info.ReparseTag == IO_REPARSE_TAG_SYMLINK || info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
    return (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link;
}

}  // namespace scribane::os::detail
