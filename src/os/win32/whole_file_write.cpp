// Writing a document whole, without losing the former one on a failure: the bytes go to a new
// file in the same folder, which is flushed and then put in the target's place. ReplaceFileW
// carries the target's attributes (hidden, system), security descriptor and creation time over
// to it; MoveFileExW places a document that did not exist yet. Where that would change what
// others see (several hard links, a symbolic link, a device) or the folder refuses a new file,
// the target is rewritten in place instead: opened always, emptied through its handle, written.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "os/files.hpp"
#include "os/win32/file_calls.hpp"
#include "os/win32/system_path.hpp"
#include "os/win32/unique_handle.hpp"

namespace scribane::os {

namespace {

using win32::UniqueHandle;

constexpr std::size_t kMaxWriteChunk = 0xFFFFFFFFu;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kTempAttempts = 16;

[[nodiscard]] FileError system_error(DWORD code) noexcept { return FileError::system(static_cast<int>(code)); }
[[nodiscard]] FileError last_error() noexcept { return system_error(::GetLastError()); }

// All bytes from the current position; a failure is final (no retry).
[[nodiscard]] FileStatus write_all(HANDLE file, std::string_view bytes) {
    const auto& calls = win32::file_calls();
    const char* next = bytes.data();
    std::size_t remaining = bytes.size();
    while (remaining > 0) {
        const auto chunk = static_cast<DWORD>(std::min(remaining, kMaxWriteChunk));
        DWORD written = 0;
        if (!calls.write(file, next, chunk, &written)) {
            return last_error();
        }
        if (written == 0) {
            return FileError::fixed(kWriteZeroText);
        }
        next += written;
        remaining -= written;
    }
    return file_ok();
}

// The target itself is emptied and written: its former content is gone once this starts.
[[nodiscard]] FileStatus rewrite_in_place(const std::wstring& target, std::string_view bytes) {
    const UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, 0, nullptr));
    if (!file.valid()) {
        return last_error();
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        FILE_ALLOCATION_INFO allocation{};
        if (!::SetFileInformationByHandle(file.get(), FileAllocationInfo, &allocation, sizeof allocation)) {
            FILE_END_OF_FILE_INFO end{};
            if (!::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end)) {
                return last_error();
            }
        }
    }
    return write_all(file.get(), bytes);
}

// The folder part of a system path, up to and with its last separator (so that "C:\x" gives the
// root "C:\", not the current folder of drive C); none for "X:" and the like.
[[nodiscard]] std::optional<std::wstring> folder_of(const std::wstring& path) {
    const bool extended = path.starts_with(LR"(\\?\)");
    const auto separator = extended ? path.rfind(L'\\') : path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return std::nullopt;
    }
    return path.substr(0, separator + 1);
}

[[nodiscard]] std::uint64_t temp_name_seed(int attempt) noexcept {
    LARGE_INTEGER counter{};
    (void)::QueryPerformanceCounter(&counter);
    std::uint64_t x = static_cast<std::uint64_t>(counter.QuadPart) ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                      (static_cast<std::uint64_t>(::GetCurrentThreadId()) << 16) ^ static_cast<std::uint64_t>(attempt);
    // splitmix64 finaliser, so that consecutive counters give unrelated names
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct TempFile {
    UniqueHandle handle;
    std::wstring path;
};

// A new, uniquely named file in `folder`, made with CREATE_NEW so nothing existing is reused.
[[nodiscard]] FileResult<TempFile> create_temp_file(const std::wstring& folder, DWORD attributes) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        wchar_t name[40];
        std::swprintf(name, 40, L".scribane-%016llx.tmp", static_cast<unsigned long long>(temp_name_seed(attempt)));
        std::wstring path = folder + name;
        UniqueHandle handle(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          attributes, nullptr));
        if (handle.valid()) {
            return TempFile{std::move(handle), std::move(path)};
        }
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            return system_error(code);
        }
    }
    return system_error(ERROR_FILE_EXISTS);
}

[[nodiscard]] bool folder_refuses_new_file(const FileError& error) noexcept {
    return error.kind() == FileError::Kind::System &&
           (error.code() == ERROR_ACCESS_DENIED || error.code() == ERROR_WRITE_PROTECT ||
            error.code() == ERROR_FILENAME_EXCED_RANGE);
}

// What is at the target's place, read through a handle that leaves its content alone.
enum class Existing { Missing, Replaceable, RewriteInPlace };

struct Target {
    Existing existing = Existing::Missing;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // of an existing file
};

// Attributes the new file takes over from the one it replaces.
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

[[nodiscard]] FileResult<Target> examine_target(const std::wstring& target) {
    // A refusal here (a read-only file, a folder at the path, a file held without write
    // sharing) is the answer, exactly as the rewrite in place would give it.
    const UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            return Target{};
        }
        return system_error(code);
    }
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // NOTE: Windows refuses the open above already; a POSIX host running Wine as root does not.
        return system_error(ERROR_ACCESS_DENIED);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return Target{Existing::RewriteInPlace};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info) || info.nNumberOfLinks > 1) {
        return Target{Existing::RewriteInPlace};
    }
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Target{Existing::RewriteInPlace};  // a link is written through and stays a link
    }
    return Target{Existing::Replaceable, attributes};
}

void discard(const std::wstring& temp) { (void)::DeleteFileW(temp.c_str()); }

// The new file takes the target's place, keeping the target's attributes and security.
[[nodiscard]] FileStatus replace_target(const std::wstring& target, const std::wstring& temp, std::string_view bytes) {
    if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, 0, nullptr, nullptr)) {
        return file_ok();
    }
    const DWORD code = ::GetLastError();
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        // The target is untouched but cannot be swapped (held open without delete sharing, say).
        discard(temp);
        return rewrite_in_place(target, bytes);
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The former document has been moved aside: put the new one in its place, and keep the
        // new file if even that fails, since it now holds the only copy.
        if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return file_ok();
        }
        return last_error();
    default:
        discard(temp);
        return system_error(code);
    }
}

}  // namespace

FileStatus write_whole_file(std::string_view path, std::string_view bytes) {
    // 1. The path as the calls take it.
    auto system_path = win32::to_system_path(path);
    if (!system_path) {
        return system_path.error();
    }
    const std::wstring target = std::move(system_path).value();

    // 2. What is there now.
    auto examined = examine_target(target);
    if (!examined) {
        return examined.error();
    }
    const Existing existing = examined.value().existing;
    const auto folder = folder_of(target);
    if (existing == Existing::RewriteInPlace || !folder) {
        return rewrite_in_place(target, bytes);
    }

    // 3. A new file beside the target, with the target's attributes from the start (ReplaceFileW
    //    carries them over as well, but not every implementation of it does).
    //    The folder in its long form: the made-up name must not push a short path past the limit.
    auto long_folder = win32::to_extended_length_path(*folder);
    if (!long_folder) {
        return rewrite_in_place(target, bytes);
    }
    const DWORD carried = examined.value().attributes & kCarriedAttributes;
    auto temp = create_temp_file(long_folder.value(), carried != 0 ? carried : FILE_ATTRIBUTE_NORMAL);
    if (!temp) {
        if (folder_refuses_new_file(temp.error())) {
            return rewrite_in_place(target, bytes);
        }
        return temp.error();
    }
    TempFile file = std::move(temp).value();

    // 4. The bytes, on disk before they become the document.
    if (auto written = write_all(file.handle.get(), bytes); !written) {
        file.handle.reset();
        discard(file.path);
        return written.error();
    }
    if (!win32::file_calls().flush(file.handle.get())) {
        const FileError error = last_error();
        file.handle.reset();
        discard(file.path);
        return error;
    }
    file.handle.reset();

    // 5. The switch: readers see the old document or the new one, never a mix.
    if (existing == Existing::Replaceable) {
        return replace_target(target, file.path, bytes);
    }
    if (::MoveFileExW(file.path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return file_ok();
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return replace_target(target, file.path, bytes);  // made meanwhile by someone else
    }
    discard(file.path);
    return system_error(code);
}

}  // namespace scribane::os
