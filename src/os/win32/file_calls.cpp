#include "os/win32/file_calls.hpp"

namespace scribane::os::win32 {

FileCalls real_file_calls() {
    return FileCalls{
        [](HANDLE file, const void* data, DWORD size, DWORD* written) {
            return ::WriteFile(file, data, size, written, nullptr);
        },
        [](HANDLE file) { return ::FlushFileBuffers(file); },
    };
}

}  // namespace scribane::os::win32
