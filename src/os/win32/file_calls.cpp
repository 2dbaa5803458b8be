#include "os/win32/file_calls.hpp"

#include <utility>

namespace scribane::os::win32 {

namespace {

FileCalls& current() {
    static FileCalls calls = real_file_calls();
    return calls;
}

}  // namespace

FileCalls real_file_calls() {
    return FileCalls{
        [](HANDLE file, const void* data, DWORD size, DWORD* written) {
            return ::WriteFile(file, data, size, written, nullptr);
        },
        [](HANDLE file) { return ::FlushFileBuffers(file); },
    };
}

const FileCalls& file_calls() noexcept { return current(); }

ScopedFileCalls::ScopedFileCalls(FileCalls calls) : previous_(std::exchange(current(), std::move(calls))) {}

ScopedFileCalls::~ScopedFileCalls() { current() = std::move(previous_); }

}  // namespace scribane::os::win32
