#pragma once
// The system calls through which the Windows file layer writes document bytes. Production code
// never changes them; fault-injection tests swap them (a full disk, an I/O error mid-write)
// with ScopedFileCalls.

#include <windows.h>

#include <functional>

namespace scribane::os::win32 {

struct FileCalls {
    std::function<BOOL(HANDLE file, const void* data, DWORD size, DWORD* written)> write;
    std::function<BOOL(HANDLE file)> flush;
};

// The calls in force (the real WriteFile and FlushFileBuffers unless a test replaced them).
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

[[nodiscard]] FileCalls real_file_calls();

}  // namespace scribane::os::win32
