// Writing a document whole, without losing the former one on a failure: the bytes go to a new
// file in the same folder, which is flushed and then put in the target's place. ReplaceFileW
// carries the target's attributes (hidden, system), security descriptor and creation time over
// to it; MoveFileExW places a document that did not exist yet. Where that would change what
// others see (several hard links, a symbolic link, a device), and wherever the system refuses the
// new file or the switch while the target itself can still be written (a folder that takes no
// new entry, a file held without delete sharing, a file system without ReplaceFileW), the target
// is rewritten in place instead: opened always, emptied through its handle, written. No
// temporary file stays behind.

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

constexpr std::size_t max_write_chunk = 0xFFFFFFFFu;
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int temp_attempts = 16;
constexpr int max_switches = 3;
constexpr DWORD disk_quota_exceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, which older headers lack

[[nodiscard]] FileError system_error(DWORD code) noexcept { return FileError::system(static_cast<int>(code)); }
[[nodiscard]] FileError last_error() noexcept { return system_error(::GetLastError()); }

// All bytes from the current position; a failure is final (no retry).
[[nodiscard]] FileStatus write_all(HANDLE file, std::string_view bytes) {
    const auto& calls = win32::file_calls();
    const char* next = bytes.data();
    std::size_t remaining = bytes.size();
    while (remaining > 0) {
        const auto chunk = static_cast<DWORD>(std::min(remaining, max_write_chunk));
        DWORD written = 0;
        if (!calls.write(file, next, chunk, &written)) {
            return last_error();
        }
        if (written == 0) {
            return FileError::fixed(write_zero_text);
        }
        next += written;
        remaining -= written;
    }
    return file_ok();
}

// The target itself is emptied and written: its former content is gone once this starts.
[[nodiscard]] FileStatus rewrite_in_place(const std::wstring& target, std::string_view bytes) {
    const UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, share_all, nullptr, OPEN_ALWAYS, 0, nullptr));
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
    for (int attempt = 0; attempt < temp_attempts; ++attempt) {
        wchar_t name[40];
        std::swprintf(name, 40, L".scribane-%016llx.tmp", static_cast<unsigned long long>(temp_name_seed(attempt)));
        std::wstring path = folder + name;
        UniqueHandle handle(win32::file_calls().create_new(path.c_str(), GENERIC_WRITE | DELETE, 0, CREATE_NEW, attributes));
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

// What is at the target's place, read through a handle that leaves its content alone.
enum class Existing { Missing, Replaceable, RewriteInPlace };

struct Target {
    Existing existing = Existing::Missing;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // of an existing file
    std::uint64_t allocated = 0;               // the bytes it holds on the disk
};

// Attributes the new file takes over from the one it replaces.
constexpr DWORD carried_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

[[nodiscard]] FileResult<Target> examine_target(const std::wstring& target) {
    // A refusal here (a read-only file, a folder at the path, a file held without write
    // sharing) is the answer, exactly as the rewrite in place would give it.
    const UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING, 0, nullptr));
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
    FILE_STANDARD_INFO standard{};
    const bool sized = ::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard);
    return Target{Existing::Replaceable, attributes, sized ? static_cast<std::uint64_t>(standard.AllocationSize.QuadPart) : 0};
}

void discard(const std::wstring& temp) { (void)::DeleteFileW(temp.c_str()); }

// Where a refusal on the way to the switch came from.
enum class Step { Name, Bytes };

// What a refusal leaves: the temporary file could not be made, written, flushed or put in the
// target's place. The former document is still intact.
enum class AfterRefusal { RewriteInPlace, RewriteInPlaceIfRoom, Fail };

[[nodiscard]] AfterRefusal after_refusal(DWORD code, Step step) noexcept {
    switch (code) {
    // The device failed, or the system is short of memory: a rewrite in place would most likely
    // fail too, midway, and take the intact former document with it.
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    // The same bytes are too large for any file there, the target included.
    case ERROR_FILE_TOO_LARGE:
        return AfterRefusal::Fail;
    // No room (or quota) for a second copy beside the target; in place the target's own
    // clusters are given back before the new ones are taken, so it may still fit.
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case disk_quota_exceeded:
        return AfterRefusal::RewriteInPlaceIfRoom;
    // A refusal of the new name or of the switch concerns neither the target's bytes nor its
    // disk: ERROR_ACCESS_DENIED and ERROR_WRITE_PROTECT (the folder takes no new entry, the
    // target may not be deleted), ERROR_SHARING_VIOLATION (the target is held without delete
    // sharing; in place needs write sharing only), ERROR_UNABLE_TO_REMOVE_REPLACED,
    // ERROR_USER_MAPPED_FILE, ERROR_NOT_SAME_DEVICE (a mounted folder or junction between
    // them), ERROR_FILE_EXISTS (every made-up name taken), ERROR_FILENAME_EXCED_RANGE (the
    // made-up name is longer than the target's), ERROR_INVALID_PARAMETER, ERROR_INVALID_FUNCTION
    // and ERROR_NOT_SUPPORTED (a file system without ReplaceFileW). Where the target cannot be
    // written either, its own open or emptying gives the answer before any byte is lost. A
    // failed write of the bytes themselves would fail the same way in place.
    default:
        return step == Step::Name ? AfterRefusal::RewriteInPlace : AfterRefusal::Fail;
    }
}

// Whether `size` bytes fit where the target now is, once its own clusters are freed. The space
// free to this caller already takes its quota into account.
[[nodiscard]] bool room_in_place(const std::wstring& folder, std::uint64_t allocated, std::size_t size) noexcept {
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
        return false;
    }
    constexpr std::uint64_t cluster = 4096;
    const std::uint64_t needed = (static_cast<std::uint64_t>(size) + cluster - 1) / cluster * cluster;
    return needed <= available.QuadPart + allocated;
}

class Save {
public:
    Save(const std::wstring& target, const Target& examined, std::string_view bytes)
        : target_(target), examined_(examined), bytes_(bytes) {}

    // A refusal on the way to the switch, with nothing left behind: the in-place rewrite where
    // it can still serve, else the refusal itself.
    [[nodiscard]] FileStatus refused(DWORD code, Step step) {
        if (!temp_.empty()) {
            discard(temp_);
        }
        switch (after_refusal(code, step)) {
        case AfterRefusal::RewriteInPlace:
            return rewrite_in_place(target_, bytes_);
        case AfterRefusal::RewriteInPlaceIfRoom:
            if (examined_.existing == Existing::Replaceable && folder_ &&
                room_in_place(*folder_, examined_.allocated, bytes_.size())) {
                return rewrite_in_place(target_, bytes_);
            }
            break;
        case AfterRefusal::Fail:
            break;
        }
        return system_error(code);
    }

    // The flushed new file takes the target's place, keeping the target's attributes and security.
    [[nodiscard]] FileStatus replace() {
        if (win32::file_calls().replace(target_.c_str(), temp_.c_str())) {
            return file_ok();
        }
        const DWORD code = ::GetLastError();
        switch (code) {
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
            // Both names may have been kept, or the former document removed with the new one
            // still under its made-up name.
            if (::GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES || !another_switch()) {
                return refused(code, Step::Name);
            }
            return place();
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            // The former document has been moved aside: the target's name is free.
        case ERROR_FILE_NOT_FOUND:
            // The target went away meanwhile.
            return another_switch() ? place() : refused(code, Step::Name);
        default:
            return refused(code, Step::Name);
        }
    }

    // The flushed new file takes a free name (or one someone else has taken meanwhile).
    [[nodiscard]] FileStatus place() {
        if (win32::file_calls().move(temp_.c_str(), target_.c_str())) {
            return file_ok();
        }
        const DWORD code = ::GetLastError();
        if ((code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) && another_switch()) {
            return replace();
        }
        return refused(code, Step::Name);
    }

    // Others may create and remove the target between our calls; after a few rounds the
    // in-place rewrite settles it.
    [[nodiscard]] bool another_switch() noexcept { return ++switches_ <= max_switches; }

    [[nodiscard]] FileStatus run() {
        folder_ = folder_of(target_);
        if (examined_.existing == Existing::RewriteInPlace || !folder_) {
            return rewrite_in_place(target_, bytes_);
        }

        // A new file beside the target, with the target's attributes from the start
        //    (ReplaceFileW carries them over as well, but not every implementation of it does).
        //    The folder in its long form: the made-up name must not push a short path past the limit.
        auto long_folder = win32::to_extended_length_path(*folder_);
        if (!long_folder) {
            return rewrite_in_place(target_, bytes_);
        }
        const DWORD carried = examined_.attributes & carried_attributes;
        auto temp = create_temp_file(long_folder.value(), carried != 0 ? carried : FILE_ATTRIBUTE_NORMAL);
        if (!temp) {
            return refused(static_cast<DWORD>(temp.error().code()), Step::Name);
        }
        TempFile file = std::move(temp).value();
        temp_ = file.path;

        // The bytes, on disk before they become the document. A write that stops short (no
        //    error code) would stop short in place too.
        if (auto written = write_all(file.handle.get(), bytes_); !written) {
            file.handle.reset();
            if (written.error().kind() != FileError::Kind::System) {
                discard(temp_);
                return written.error();
            }
            return refused(static_cast<DWORD>(written.error().code()), Step::Bytes);
        }
        if (!win32::file_calls().flush(file.handle.get())) {
            const DWORD code = ::GetLastError();
            // A file system that cannot flush this file still takes the switch.
            if (code != ERROR_INVALID_FUNCTION && code != ERROR_NOT_SUPPORTED) {
                file.handle.reset();
                return refused(code, Step::Bytes);
            }
        }
        file.handle.reset();

        // The switch: readers see the old document or the new one, never a mix.
        return examined_.existing == Existing::Replaceable ? replace() : place();
    }

private:
    const std::wstring& target_;
    const Target& examined_;
    std::string_view bytes_;
    std::optional<std::wstring> folder_;
    std::wstring temp_;
    int switches_ = 0;
};

}  // namespace

FileStatus write_whole_file(std::string_view path, std::string_view bytes) {
    // The path as the calls take it.
    auto system_path = win32::to_system_path(path);
    if (!system_path) {
        return system_path.error();
    }
    const std::wstring target = std::move(system_path).value();

    // What is there now.
    auto examined = examine_target(target);
    if (!examined) {
        return examined.error();
    }
    return Save(target, examined.value(), bytes).run();
}

}  // namespace scribane::os
