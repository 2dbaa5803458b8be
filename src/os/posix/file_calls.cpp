#include "os/posix/file_calls.hpp"

#include <unistd.h>

namespace scribane::os::posix {

FileCalls real_file_calls() {
    return FileCalls{
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
    };
}

}  // namespace scribane::os::posix
