#include "os/posix/file_calls.hpp"

#include <unistd.h>

#include <utility>

namespace scribane::os::posix {

namespace {

FileCalls& current_calls() {
    static FileCalls calls = real_file_calls();
    return calls;
}

}  // namespace

FileCalls real_file_calls() {
    return FileCalls{
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
    };
}

const FileCalls& file_calls() noexcept { return current_calls(); }

ScopedFileCalls::ScopedFileCalls(FileCalls calls) : previous_(std::exchange(current_calls(), std::move(calls))) {}

ScopedFileCalls::~ScopedFileCalls() { current_calls() = std::move(previous_); }

}  // namespace scribane::os::posix
