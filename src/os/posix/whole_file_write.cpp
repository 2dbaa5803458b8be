// Writing a document whole, without losing the former one on a failure: the bytes go to a new
// file in the same folder, which is flushed and then renamed over the target. The target's
// permission bits, owner and extended attributes (ACLs) carry over. Where a rename would change
// what others see (several hard links, an owner we cannot give the new file, not a regular file),
// and wherever the system refuses the new file or the rename while the target itself can still
// be written (a bind-mounted file, a folder that takes no new entries, a file system without
// rename), the target is rewritten in place instead, and no temporary file stays behind. Nothing
// here waits for another program: a FIFO or a device is opened without waiting, and a write it
// cannot take at once fails.

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "os/files.hpp"
#include "os/posix/file_calls.hpp"
#include "os/posix/open_without_waiting.hpp"
#include "os/posix/system_path.hpp"
#include "os/posix/unique_fd.hpp"

namespace scribane::os {

namespace {

using posix::UniqueFd;

// Linux moves at most this much per write call.
constexpr std::size_t max_write_chunk = 0x7ffff000;
constexpr int max_link_hops = 40;

[[nodiscard]] FileError last_error() noexcept { return FileError::system(errno); }

// All bytes from the current position; a failure is final (no retry), an interrupted call is not
// a failure.
[[nodiscard]] FileStatus write_all(int fd, std::string_view bytes) {
    const auto& calls = posix::file_calls();
    const char* next = bytes.data();
    std::size_t remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = calls.write(fd, next, std::min(remaining, max_write_chunk));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return last_error();
        }
        if (written == 0) {
            return FileError::fixed(write_zero_text);
        }
        next += written;
        remaining -= static_cast<std::size_t>(written);
    }
    return file_ok();
}

[[nodiscard]] std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a symbolic link in the last component finally leads to; the link itself stays.
[[nodiscard]] FileResult<std::string> final_target(std::string path) {
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string target(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 64, '\0');
        for (;;) {
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0) {
                return last_error();
            }
            if (static_cast<std::size_t>(length) < target.size()) {
                target.resize(static_cast<std::size_t>(length));
                break;
            }
            target.resize(target.size() * 2);
        }
        if (!target.empty() && target[0] == '/') {
            path = std::move(target);
        } else {
            const auto slash = path.rfind('/');
            path = (slash == std::string::npos) ? std::move(target) : path.substr(0, slash + 1) + target;
        }
    }
    return FileError::system(ELOOP);
}

// Truncates and writes through a descriptor opened without waiting: the former content of a file
// is gone once this starts. A pipe or a device is written as it comes, without waiting either.
[[nodiscard]] FileStatus rewrite_in_place(UniqueFd fd, std::string_view bytes) {
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return last_error();
    }
    if (S_ISREG(info.st_mode)) {
        posix::make_blocking(fd.get());
        if (info.st_size != 0 && ::ftruncate(fd.get(), 0) != 0) {
            return last_error();
        }
    }
    return write_all(fd.get(), bytes);
}

[[nodiscard]] FileStatus rewrite_in_place(const std::string& target, UniqueFd existing, std::string_view bytes) {
    if (!existing.valid()) {
        // Missing at the first look; a FIFO or a device may have taken the name since.
        existing.reset(::open(target.c_str(), O_WRONLY | O_CREAT | posix::open_without_waiting, 0666));
        if (!existing.valid()) {
            return last_error();
        }
    }
    return rewrite_in_place(std::move(existing), bytes);
}

struct TempFile {
    UniqueFd fd;
    std::string path;
};

// A new, uniquely named file in `folder`, made with O_EXCL so nothing existing is ever reused.
[[nodiscard]] FileResult<TempFile> create_temp_file(const std::string& folder, mode_t mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::uint64_t random = 0;
        if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            random ^= static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(attempt);
        }
        char name[40];
        std::snprintf(name, sizeof name, "/.scribane-%016llx.tmp", static_cast<unsigned long long>(random));
        std::string path = folder + name;
        const int fd = posix::file_calls().open_new(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            return TempFile{UniqueFd(fd), std::move(path)};
        }
        if (errno != EEXIST) {
            return last_error();
        }
    }
    return FileError::system(EEXIST);
}

// Extended attributes (POSIX ACLs among them), best effort: a file system without them loses nothing.
void copy_extended_attributes(int from, int to) {
    const ssize_t list_size = ::flistxattr(from, nullptr, 0);
    if (list_size <= 0) {
        return;
    }
    std::vector<char> names(static_cast<std::size_t>(list_size));
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got <= 0) {
        return;
    }
    std::vector<char> value;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got);) {
        const char* name = names.data() + i;
        i += std::char_traits<char>::length(name) + 1;
        const ssize_t value_size = ::fgetxattr(from, name, nullptr, 0);
        if (value_size < 0) {
            continue;
        }
        value.resize(static_cast<std::size_t>(value_size));
        const ssize_t read = ::fgetxattr(from, name, value.data(), value.size());
        if (read >= 0) {
            (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
        }
    }
}

void flush_folder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        (void)posix::file_calls().fsync(fd.get());
    }
}

// Where a refusal on the way to the atomic replace came from: the new name (the temporary file
// made, given the target's mode, renamed) or the bytes (written, flushed, closed).
enum class Step { Name, Bytes };

// What a refusal leaves. The former document is still intact.
enum class AfterRefusal { RewriteInPlace, RewriteInPlaceIfRoom, Fail };

[[nodiscard]] AfterRefusal after_refusal(int code, Step step) noexcept {
    switch (code) {
    // The device failed, or the kernel is short of memory: a rewrite in place would most likely
    // fail too, midway, and take the intact former document with it.
    case EIO:
    case ENOMEM:
    // The same bytes are too large for any file there, the target included.
    case EFBIG:
        return AfterRefusal::Fail;
    // No room for a second copy beside the target; in place the target's own blocks are given
    // back before the new ones are taken, so it may still fit.
    case ENOSPC:
    case EDQUOT:
        return AfterRefusal::RewriteInPlaceIfRoom;
    // A refusal of the new name or of the switch concerns neither the target's bytes nor its
    // disk: EBUSY (the target is a mount point, such as a bind-mounted file), EXDEV (it lies on
    // another mount than its folder), EACCES, EPERM and EROFS (the folder takes no new entry, a
    // sticky folder, modes that cannot be set), EEXIST (every made-up name taken), EINVAL,
    // ENOTSUP and EOPNOTSUPP (a file system without exclusive creation or rename), EMLINK,
    // ENAMETOOLONG (the made-up name is longer than the target's), ENOENT (the new file removed
    // meanwhile). Where the target cannot be written either, its own open or write gives the
    // answer before any byte of the former document is lost. A failed write of the bytes
    // themselves would fail the same way in place.
    default:
        return step == Step::Name ? AfterRefusal::RewriteInPlace : AfterRefusal::Fail;
    }
}

// Whether `size` bytes fit where the target now is, once its own blocks are freed. A quota
// is not shown to us: there only what the target gives back counts.
[[nodiscard]] bool room_in_place(int target, std::size_t size, int code) noexcept {
    struct stat info {};
    struct statvfs disk {};
    if (::fstat(target, &info) != 0 || ::fstatvfs(target, &disk) != 0) {
        return false;
    }
    const auto own = static_cast<unsigned long long>(info.st_blocks) * 512;
    const unsigned long long block = disk.f_bsize != 0 ? disk.f_bsize : 4096;
    const unsigned long long needed = (static_cast<unsigned long long>(size) + block - 1) / block * block;
    if (code == EDQUOT) {
        return needed <= own;
    }
    const unsigned long long blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return needed <= static_cast<unsigned long long>(blocks) * disk.f_frsize + own;
}

}  // namespace

FileStatus write_whole_file(std::string_view path, std::string_view bytes) {
    // The path as the calls take it.
    auto system_path = posix::to_system_path(path);
    if (!system_path) {
        return system_path.error();
    }
    auto resolved = final_target(std::move(system_path).value());
    if (!resolved) {
        return resolved.error();
    }
    const std::string target = std::move(resolved).value();

    // Open an existing target for writing without emptying it: a refusal here (a read-only
    //    file, a folder at the path) is the answer, exactly as a rewrite in place would give it.
    UniqueFd existing(::open(target.c_str(), O_WRONLY | posix::open_without_waiting));
    struct stat info {};
    if (existing.valid()) {
        if (::fstat(existing.get(), &info) != 0) {
            return last_error();
        }
        if (!S_ISREG(info.st_mode) || info.st_nlink > 1) {
            return rewrite_in_place(std::move(existing), bytes);
        }
    } else if (errno != ENOENT) {
        return last_error();
    }

    // A refusal on the way to the replace, with nothing left behind: the in-place rewrite where
    // it can still serve, else the refusal itself.
    std::string temp_path;
    auto refused = [&](int code, Step step) -> FileStatus {
        if (!temp_path.empty()) {
            (void)::unlink(temp_path.c_str());
        }
        switch (after_refusal(code, step)) {
        case AfterRefusal::RewriteInPlace:
            return rewrite_in_place(target, std::move(existing), bytes);
        case AfterRefusal::RewriteInPlaceIfRoom:
            if (existing.valid() && room_in_place(existing.get(), bytes.size(), code)) {
                return rewrite_in_place(target, std::move(existing), bytes);
            }
            break;
        case AfterRefusal::Fail:
            break;
        }
        return FileError::system(code);
    };

    // A new file beside the target. Private until its mode is set; a brand-new document gets
    //    the mode an ordinary create would give it.
    const std::string folder = folder_of(target);
    auto temp = create_temp_file(folder, existing.valid() ? 0600 : 0666);
    if (!temp) {
        if (temp.error().kind() != FileError::Kind::System) {
            return temp.error();
        }
        return refused(temp.error().code(), Step::Name);
    }
    TempFile file = std::move(temp).value();
    temp_path = file.path;

    if (existing.valid()) {
        if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
            ::fchown(file.fd.get(), info.st_uid, info.st_gid) != 0) {
            // Renaming would hand the document to another owner: keep the file, rewrite it.
            file.fd.reset();
            (void)::unlink(temp_path.c_str());
            return rewrite_in_place(target, std::move(existing), bytes);
        }
        if (::fchmod(file.fd.get(), info.st_mode & 07777) != 0) {
            const int code = errno;
            file.fd.reset();
            return refused(code, Step::Name);
        }
        copy_extended_attributes(existing.get(), file.fd.get());
        // The former content leaves the cache with the rename anyway; giving its pages back now
        // lets the new content reuse them instead of growing the cache by a whole document.
        (void)::posix_fadvise(existing.get(), 0, 0, POSIX_FADV_DONTNEED);
    }

    // The bytes, on disk before the rename makes them the document. A write that stops short
    //    (no error code) would stop short in place too.
    if (auto written = write_all(file.fd.get(), bytes); !written) {
        file.fd.reset();
        if (written.error().kind() != FileError::Kind::System) {
            (void)::unlink(temp_path.c_str());
            return written.error();
        }
        return refused(written.error().code(), Step::Bytes);
    }
    if (posix::file_calls().fsync(file.fd.get()) != 0) {
        const int code = errno;
        // A file system that cannot flush this file (EINVAL, ENOTSUP, EROFS) still renames it.
        if (code != EINVAL && code != ENOTSUP && code != EOPNOTSUPP && code != EROFS) {
            file.fd.reset();
            return refused(code, Step::Bytes);
        }
    }
    if (::close(file.fd.release()) != 0) {
        return refused(errno, Step::Bytes);  // a network file system reports a failed write here
    }

    // The switch: other readers see the old document or the new one, never a mix.
    if (posix::file_calls().rename(temp_path.c_str(), target.c_str()) != 0) {
        return refused(errno, Step::Name);
    }
    flush_folder(folder);
    return file_ok();
}

}  // namespace scribane::os
