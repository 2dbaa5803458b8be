#pragma once
// A document is opened with these flags, so that the open cannot wait for another program: a
// FIFO without a writer or a reader, a device that waits for its line. What is opened is then
// judged by its kind. A regular file goes back to blocking reads and writes (a file system that
// passes the flag on, such as FUSE, could answer EAGAIN otherwise); a pipe or a device keeps
// the flag, so that a write it cannot take now fails instead of holding the program.

#include <fcntl.h>

namespace scribane::os::posix {

inline constexpr int open_without_waiting = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

inline void make_blocking(int fd) noexcept {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) {
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
}

}  // namespace scribane::os::posix
