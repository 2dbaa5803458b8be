/*
 * Binds each FileCalls entry to the plain system call it stands for: the set that ScopedFileCalls
 * is parameterized with.
 */
#include "os/posix/file_calls.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace scribane::os::posix {

FileCalls real_file_calls() {
    // The initializers bind by position in the FileCalls field order: write, fsync, open_new,
    // rename.
    return FileCalls{
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
}

}  // namespace scribane::os::posix
