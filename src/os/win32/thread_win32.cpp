// Named threads with a chosen stack on Windows: the stack size is a reservation (address space
// now, memory as the stack grows), and the name becomes the thread's description where the
// system has SetThreadDescription (Windows 10 1607 and later), looked up at run time.

#include <windows.h>

#include <memory>
#include <string>

#include "os/files.hpp"
#include "os/thread.hpp"
#include "os/win32/system_path.hpp"
#include "os/windows_text.hpp"

namespace scribane::os {

namespace {

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

void describe_current_thread(const std::string& name) {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return;
    }
    // Through a generic function pointer: FARPROC and the real signature differ.
    const auto set_description = reinterpret_cast<SetThreadDescriptionFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "SetThreadDescription")));
    if (set_description == nullptr) {
        return;
    }
    if (auto utf16 = utf8_to_utf16(name)) {
        (void)set_description(::GetCurrentThread(), win32::to_wide(*utf16).c_str());
    }
}

std::string_view error_kind(DWORD code) noexcept {
    switch (code) {
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_COMMITMENT_LIMIT: return "OutOfMemory";
        case ERROR_ACCESS_DENIED: return "PermissionDenied";
        case ERROR_INVALID_PARAMETER: return "InvalidInput";
        case ERROR_INVALID_HANDLE: return "InvalidHandle";
        default: return "Uncategorized";
    }
}

ThreadError create_error(DWORD code) {
    const int signed_code = static_cast<int>(code);
    return {ThreadError::Stage::Create, signed_code,
            "Os { code: " + std::to_string(signed_code) + ", kind: " + std::string(error_kind(code)) +
                ", message: \"" + system_error_message(signed_code) + "\" }"};
}

ThreadError join_error(DWORD code) {
    const int signed_code = static_cast<int>(code);
    return {ThreadError::Stage::Join, signed_code, system_error_text(signed_code)};
}

struct Start {
    std::string name;
    std::function<void()> work;
};

DWORD WINAPI thread_entry(LPVOID raw) {
    const std::unique_ptr<Start> start(static_cast<Start*>(raw));
    // Described from inside, so the name is in place before the work runs.
    describe_current_thread(start->name);
    start->work();
    return 0;
}

}  // namespace

std::string_view system_thread_name(std::string_view name) noexcept {
    return name;  // a thread description has no practical length limit
}

ThreadStatus run_thread_to_end(const ThreadSettings& settings, std::function<void()> work) {
    auto start = std::make_unique<Start>(Start{settings.name, std::move(work)});
    HANDLE thread = ::CreateThread(nullptr, settings.stack_size, thread_entry, start.get(),
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return create_error(::GetLastError());
    }
    (void)start.release();  // the thread owns it now

    const DWORD waited = ::WaitForSingleObject(thread, INFINITE);
    const DWORD code = waited == WAIT_FAILED ? ::GetLastError() : ERROR_SUCCESS;
    (void)::CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) {
        return join_error(code);
    }
    return Unit{};
}

}  // namespace scribane::os
