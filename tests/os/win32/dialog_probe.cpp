// Shows the save or open dialog as the document commands ask for it and reports what the
// dialog shows and what it answers, for the dialog test (tests/os/win32/dialog_test.sh), which
// drives the dialog with xdotool under Xvfb.
//
//   dialog_probe save <suggested name> <folder>   |   dialog_probe open <folder>
//
// Lines on standard output: "title: ...", "type: ..." for each entry of each list box of the
// dialog, "file: ..." for each file it lists, "name: ..." for the file-name box, "ready", then
// "result: <path>" or "result: none".

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os/win32/file_dialogs_win32.hpp"

namespace {

std::string narrow(const wchar_t* wide, int length = -1) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty()) {
        out.pop_back();
    }
    return out;
}

std::string window_text(HWND window) {
    wchar_t buffer[1024] = {};
    ::SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return narrow(buffer);
}

std::string class_of(HWND window) {
    wchar_t buffer[256] = {};
    ::GetClassNameW(window, buffer, 256);
    return narrow(buffer);
}

struct Found {
    HWND dialog = nullptr;
};

BOOL CALLBACK find_dialog(HWND window, LPARAM raw) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && class_of(window) == "#32770") {
        reinterpret_cast<Found*>(raw)->dialog = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK report_control(HWND control, LPARAM) {
    const std::string kind = class_of(control);
    if (kind == "ComboBox" && ::IsWindowVisible(control)) {
        const auto count = ::SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t item[512] = {};
            ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            std::printf("type: %s\n", narrow(item).c_str());
        }
    } else if (kind == "SysListView32" && ::IsWindowVisible(control)) {
        // The files the dialog lists in its folder: what its file type lets through.
        const auto count = ::SendMessageW(control, LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t item[512] = {};
            LVITEMW request{};
            request.iSubItem = 0;
            request.pszText = item;
            request.cchTextMax = 512;
            ::SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&request));
            std::printf("file: %s\n", narrow(item).c_str());
        }
    } else if (kind == "Edit" && ::IsWindowVisible(control)) {
        std::printf("name: %s\n", window_text(control).c_str());
    }
    return TRUE;
}

void inspect_when_shown() {
    for (int attempt = 0; attempt < 300; ++attempt) {
        Found found;
        ::EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&found));
        if (found.dialog != nullptr) {
            ::Sleep(500);  // let the dialog fill its controls
            std::printf("title: %s\n", window_text(found.dialog).c_str());
            ::EnumChildWindows(found.dialog, report_control, 0);
            std::printf("ready\n");
            std::fflush(stdout);
            return;
        }
        ::Sleep(100);
    }
    std::printf("no dialog\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dialog_probe save <name> <folder> | open <folder>\n");
        return 2;
    }
    scribane::os::DialogRequest request;
    request.filters.push_back({"Document Markdown", {"md"}});
    const bool save = std::strcmp(argv[1], "save") == 0;
    if (save) {
        request.file_name = argv[2];
        if (argc > 3) {
            request.folder = argv[3];
        }
    } else {
        request.folder = argv[2];
    }
    std::thread inspector(inspect_when_shown);
    const auto picked = save ? scribane::os::win32::show_save_dialog(request) : scribane::os::win32::show_open_dialog(request);
    inspector.join();
    std::printf("result: %s\n", picked ? picked->c_str() : "none");
    std::fflush(stdout);
    return 0;
}
