#pragma once
// The system calls through which the POSIX file layer saves a document; fault-injection
// tests swap them with ScopedFileCalls.

#include <sys/types.h>

#include <cstddef>
#include <functional>

#include "os/scoped_calls.hpp"

namespace scribane::os::posix {

struct FileCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char* path, int flags, mode_t mode)> open_new;  // the temporary file
    std::function<int(const char* from, const char* to)> rename;
};

// The real calls, also for a replacement that fails only some of the time.
[[nodiscard]] FileCalls real_file_calls();

using ScopedFileCalls = ScopedCalls<FileCalls, real_file_calls>;

[[nodiscard]] inline const FileCalls& file_calls() noexcept { return ScopedFileCalls::current(); }

}  // namespace scribane::os::posix
