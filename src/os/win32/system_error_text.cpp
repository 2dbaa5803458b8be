/*
 * Turns a Windows error code into the system's message in UTF-8, falling back to a text naming the
 * code when the message cannot be had or converted.
 */
#include <windows.h>

#include <string>

#include "os/files.hpp"
#include "os/win32/system_path.hpp"
#include "os/windows_text.hpp"

namespace scribane::os {

std::string system_error_message(int code) {
    // The system's message in the system's choice of language, without its line end.
    wchar_t buffer[2048];
    std::string message;
    // A buffer of 2048 wide characters bounds the message; a longer one makes the call fail into
    // the fallback.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(code), 0, buffer, 2048, nullptr);
    if (length == 0) {
        const DWORD error = ::GetLastError();
        message = "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " +
                  std::to_string(static_cast<int>(error)) + ")";
    } else if (auto utf8 = utf16_to_utf8(win32::from_wide(std::wstring_view(buffer, length)))) {
        message = std::move(*utf8);
        const auto end = message.find_last_not_of(" \t\n\f\r");
        // Trims trailing whitespace, including the CR LF; an all-whitespace message becomes empty.
        message.erase(end == std::string::npos ? 0 : end + 1);
    } else {
        message = "OS Error " + std::to_string(code) + " (FormatMessageW() returned invalid UTF-16)";
    }
    return message;
}

}  // namespace scribane::os
