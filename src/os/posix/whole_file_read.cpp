#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "os/files.hpp"
#include "os/posix/open_without_waiting.hpp"
#include "os/posix/system_path.hpp"
#include "os/posix/unique_fd.hpp"
#include "os/read_buffer.hpp"
#include "support/utf8.hpp"

namespace scribane::os {

namespace {

constexpr std::size_t max_read_chunk = 0x7ffff000;
constexpr std::size_t probe_size = 32;

[[nodiscard]] ssize_t read_some(int fd, char* into, std::size_t size) noexcept {
    for (;;) {
        const ssize_t got = ::read(fd, into, std::min(size, max_read_chunk));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

}  // namespace

FileResult<std::string> read_whole_file(std::string_view path) {
    std::string text;
    if (auto status = read_whole_file_into(path, text); !status) {
        return status.error();
    }
    return text;
}

FileStatus read_whole_file_into(std::string_view path, std::string& buffer, SpareRoom spare_for) {
    const std::size_t prefix = buffer.size();
    auto fail = [&buffer, prefix](FileError error) -> FileStatus {
        buffer.resize(prefix);
        return error;
    };
    // The path as the calls take it.
    auto system_path = posix::to_system_path(path);
    if (!system_path) {
        return system_path.error();
    }

    // Open, without waiting for another program.
    const posix::UniqueFd fd(::open(system_path.value().c_str(), O_RDONLY | posix::open_without_waiting));
    if (!fd.valid()) {
        return FileError::system(errno);
    }

    // Only a regular file is read: a pipe or a device may never end, or never answer. A folder
    // gets the answer its read would give; anything else is an operation a document read does not
    // support (on every back-end). Without its kind nothing is read.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return FileError::system(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return FileError::system(S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP);
    }
    posix::make_blocking(fd.get());

    // Size hint. Files under /proc report 0 and are read whole all the same.
    std::size_t hint = 0;
    if (info.st_size > 0) {
        const auto size = static_cast<unsigned long long>(info.st_size);
        hint = size > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                              : static_cast<std::size_t>(size);
    }

    // One reservation at the hinted size, before any byte is read, with as much of the
    //    caller's spare room as can be had.
    if (!make_read_room(buffer, hint, spare_for != nullptr ? spare_for(hint) : 0)) {
        return FileError::out_of_memory();
    }

    // Read to the end, whatever the hint said. A full buffer is probed before it grows, so an
    //    unchanged file never costs a second allocation.
    std::size_t used = prefix;
    for (;;) {
        if (used == buffer.size()) {
            char probe[probe_size];
            const ssize_t got = read_some(fd.get(), probe, sizeof probe);
            if (got < 0) {
                return fail(FileError::system(errno));
            }
            if (got == 0) {
                break;
            }
            if (!grow_read_room(buffer, used + static_cast<std::size_t>(got))) {
                return fail(FileError::out_of_memory());
            }
            std::memcpy(buffer.data() + used, probe, static_cast<std::size_t>(got));
            used += static_cast<std::size_t>(got);
            continue;
        }
        const ssize_t got = read_some(fd.get(), buffer.data() + used, buffer.size() - used);
        if (got < 0) {
            return fail(FileError::system(errno));  // a read error outranks the UTF-8 check
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    buffer.resize(used);

    // Only well-formed UTF-8 leaves.
    if (!utf8::is_well_formed(std::string_view(buffer).substr(prefix))) {
        return fail(FileError::fixed(invalid_utf8_text));
    }
    return file_ok();
}

}  // namespace scribane::os
