#pragma once
// The system calls through which the POSIX file layer writes document bytes. Production code
// never changes them; fault-injection tests swap them (a full disk, an I/O error mid-write)
// with ScopedFileCalls.

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace scribane::os::posix {

struct FileCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
};

// The calls in force (the real ::write and ::fsync unless a test replaced them).
[[nodiscard]] const FileCalls& file_calls() noexcept;

// Replaces the calls for its lifetime; for tests only, on one thread.
class ScopedFileCalls {
public:
    explicit ScopedFileCalls(FileCalls calls);
    ~ScopedFileCalls();
    ScopedFileCalls(const ScopedFileCalls&) = delete;
    ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

private:
    FileCalls previous_;
};

// The real calls, for a replacement that fails only some of the time.
[[nodiscard]] FileCalls real_file_calls();

}  // namespace scribane::os::posix
