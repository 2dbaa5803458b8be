#pragma once
// The system calls through which the Windows file layer writes document bytes; fault-injection
// tests swap them with ScopedFileCalls.

#include <windows.h>

#include <functional>

#include "os/scoped_calls.hpp"

namespace scribane::os::win32 {

struct FileCalls {
    std::function<BOOL(HANDLE file, const void* data, DWORD size, DWORD* written)> write;
    std::function<BOOL(HANDLE file)> flush;
};

// The real WriteFile and FlushFileBuffers, also for a replacement that fails only some of the time.
[[nodiscard]] FileCalls real_file_calls();

using ScopedFileCalls = ScopedCalls<FileCalls, real_file_calls>;

[[nodiscard]] inline const FileCalls& file_calls() noexcept { return ScopedFileCalls::current(); }

}  // namespace scribane::os::win32
