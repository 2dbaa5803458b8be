#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "os/files.hpp"
#include "os/read_buffer.hpp"
#include "support/utf8.hpp"
#include "os/win32/system_path.hpp"
#include "os/win32/unique_handle.hpp"

namespace scribane::os {

namespace {

constexpr std::size_t max_read_chunk = 0xFFFFFFFFu;
constexpr std::size_t probe_size = 32;

// The size the system reports for an open file; none when either query fails.
[[nodiscard]] std::optional<std::uint64_t> size_hint(HANDLE file) noexcept {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return std::nullopt;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)) {
            return std::nullopt;
        }
    }
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// One read call; a broken pipe and "no data" are the end of the file, like a read of 0 bytes.
[[nodiscard]] FileResult<std::size_t> read_some(HANDLE file, char* into, std::size_t size) noexcept {
    DWORD got = 0;
    if (!::ReadFile(file, into, static_cast<DWORD>(std::min(size, max_read_chunk)), &got, nullptr)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA) {
            return std::size_t{0};
        }
        return FileError::system(static_cast<int>(code));
    }
    return static_cast<std::size_t>(got);
}

}  // namespace

FileResult<std::string> read_whole_file(std::string_view path) {
    // The path as the calls take it.
    auto system_path = win32::to_system_path(path);
    if (!system_path) {
        return system_path.error();
    }

    // Open for reading only, sharing everything; never creates a file, refuses a folder.
    const win32::UniqueHandle file(::CreateFileW(system_path.value().c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) {
        return FileError::system(static_cast<int>(::GetLastError()));
    }

    // Only a disk file is read: a pipe or a character device may never end, or never answer.
    // Anything else is an operation a document read does not support (on every back-end).
    if (const DWORD type = ::GetFileType(file.get()); type != FILE_TYPE_DISK) {
        const DWORD code = type == FILE_TYPE_UNKNOWN ? ::GetLastError() : NO_ERROR;
        return FileError::system(static_cast<int>(code != NO_ERROR ? code : ERROR_NOT_SUPPORTED));
    }

    // Size hint; a failure to read it is dropped.
    const std::optional<std::uint64_t> hint = size_hint(file.get());

    // One reservation at the hinted size, before any byte is read.
    std::string buffer;
    if (hint && *hint > 0) {
        if (*hint > buffer.max_size() || !make_read_room(buffer, static_cast<std::size_t>(*hint), 0)) {
            return FileError::out_of_memory();
        }
    }

    // Read to the end, whatever the hint said. A full buffer is probed before it grows, so an
    //    unchanged file never costs a second allocation.
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size()) {
            char probe[probe_size];
            auto got = read_some(file.get(), probe, sizeof probe);
            if (!got) {
                return got.error();
            }
            if (got.value() == 0) {
                break;
            }
            if (!grow_read_room(buffer, used + got.value())) {
                return FileError::out_of_memory();
            }
            std::memcpy(buffer.data() + used, probe, got.value());
            used += got.value();
            continue;
        }
        auto got = read_some(file.get(), buffer.data() + used, buffer.size() - used);
        if (!got) {
            return got.error();  // a read error outranks the UTF-8 check
        }
        if (got.value() == 0) {
            break;
        }
        used += got.value();
    }
    buffer.resize(used);

    // Only well-formed UTF-8 leaves.
    if (!utf8::is_well_formed(buffer)) {
        return FileError::fixed(invalid_utf8_text);
    }
    return buffer;
}

}  // namespace scribane::os
