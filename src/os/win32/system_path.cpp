#include "os/win32/system_path.hpp"

#include <windows.h>

#include "os/windows_paths.hpp"
#include "os/windows_text.hpp"

namespace scribane::os::win32 {

std::wstring to_wide(std::u16string_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return std::wstring(text.begin(), text.end());
}

std::u16string from_wide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

namespace {

[[nodiscard]] FileResult<std::wstring> full_path(const std::wstring& given) {
    std::wstring absolute(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
        if (length == 0) {
            return FileError::system(static_cast<int>(::GetLastError()));
        }
        if (length < absolute.size()) {
            absolute.resize(length);
            return absolute;
        }
        absolute.resize(length);  // the size needed, terminator included
    }
}

}  // namespace

FileResult<std::wstring> to_extended_length_path(const std::wstring& path) {
    if (path.starts_with(LR"(\\?\)") || path.starts_with(LR"(\??\)")) {
        return path;
    }
    auto absolute = full_path(path);
    if (!absolute) {
        return absolute.error();
    }
    return to_wide(windows::extended_length_form(from_wide(absolute.value())));
}

FileResult<std::wstring> to_system_path(std::string_view path) {
    // UTF-16 with its terminating NUL; an inner NUL would cut the path short.
    if (path.find('\0') != std::string_view::npos) {
        return FileError::fixed(nul_in_path_text);
    }
    auto utf16 = utf8_to_utf16(path);
    if (!utf16) {
        return FileError::system(ERROR_INVALID_NAME);
    }
    utf16->push_back(u'\0');

    // Short drive paths, shares and paths already in the long form stay as they are.
    if (windows::system_path_form(*utf16) == windows::SystemPathForm::AsGiven) {
        utf16->pop_back();  // std::wstring keeps its own terminator
        return to_wide(*utf16);
    }

    // Absolute, then extended-length.
    auto absolute = full_path(to_wide(*utf16));
    if (!absolute) {
        return absolute.error();
    }
    return to_wide(windows::extended_length_form(from_wide(absolute.value())));
}

}  // namespace scribane::os::win32
