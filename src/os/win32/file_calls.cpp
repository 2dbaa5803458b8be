/*
 * Builds the table of real Windows calls behind FileCalls. Each lambda fixes the arguments the
 * file layer never varies: no overlapped I/O or security attributes, no backup file or flags on
 * replacement, and write-through on moves.
 */
#include "os/win32/file_calls.hpp"

namespace scribane::os::win32 {

FileCalls real_file_calls() {
    return FileCalls{
        [](HANDLE file, const void* data, DWORD size, DWORD* written) {
            return ::WriteFile(file, data, size, written, nullptr);
        },
        [](HANDLE file) { return ::FlushFileBuffers(file); },
        [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes) {
            return ::CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr);
        },
        [](const wchar_t* replaced, const wchar_t* replacement) {
            return ::ReplaceFileW(replaced, replacement, nullptr, 0, nullptr, nullptr);
        },
        [](const wchar_t* from, const wchar_t* to) { return ::MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH); },
    };
}

}  // namespace scribane::os::win32
