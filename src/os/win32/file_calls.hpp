#pragma once
// The system calls through which the Windows file layer saves a document; fault-injection
// tests swap them with ScopedFileCalls.

#include <windows.h>

#include <functional>

#include "os/scoped_calls.hpp"

namespace scribane::os::win32 {

struct FileCalls {
    std::function<BOOL(HANDLE file, const void* data, DWORD size, DWORD* written)> write;
    std::function<BOOL(HANDLE file)> flush;
    // CreateFileW of the temporary file (CREATE_NEW), then ReplaceFileW or MoveFileExW of it.
    std::function<HANDLE(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes)> create_new;
    std::function<BOOL(const wchar_t* replaced, const wchar_t* replacement)> replace;
    std::function<BOOL(const wchar_t* from, const wchar_t* to)> move;
};

// The real calls, also for a replacement that fails only some of the time.
[[nodiscard]] FileCalls real_file_calls();

using ScopedFileCalls = ScopedCalls<FileCalls, real_file_calls>;

[[nodiscard]] inline const FileCalls& file_calls() noexcept { return ScopedFileCalls::current(); }

}  // namespace scribane::os::win32
