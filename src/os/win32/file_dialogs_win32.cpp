#include "os/win32/file_dialogs_win32.hpp"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os/win32/system_path.hpp"
#include "os/windows_text.hpp"

namespace scribane::os::win32 {

namespace {

[[nodiscard]] constexpr bool succeeded(HRESULT result) noexcept { return result >= 0; }

// Holds one COM interface reference.
template <typename T>
class ComRef {
public:
    ComRef() noexcept = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    [[nodiscard]] T* operator->() const noexcept { return pointer_; }
    [[nodiscard]] T* get() const noexcept { return pointer_; }
    [[nodiscard]] void** out() noexcept { return reinterpret_cast<void**>(&pointer_); }
    [[nodiscard]] T** out_typed() noexcept { return &pointer_; }

private:
    T* pointer_ = nullptr;
};

// COM for this thread, as a single-threaded apartment, for the scope.
class ApartmentScope {
public:
    ApartmentScope() noexcept
        : ok_(succeeded(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;
    ~ApartmentScope() {
        if (ok_) {
            ::CoUninitialize();
        }
    }
    [[nodiscard]] bool ok() const noexcept { return ok_; }

private:
    bool ok_;
};

[[nodiscard]] std::optional<std::wstring> wide(const std::string& text) {
    auto utf16 = utf8_to_utf16(text);
    if (!utf16 || utf16->find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    return to_wide(*utf16);
}

// Applies the plan in its order; false at the first step that fails.
[[nodiscard]] bool set_up(IFileDialog* dialog, const DialogSetup& setup) {
    if (setup.default_extension) {
        const auto extension = wide(*setup.default_extension);
        if (!extension || !succeeded(dialog->SetDefaultExtension(extension->c_str()))) {
            return false;
        }
    }
    std::vector<std::wstring> texts;
    texts.reserve(setup.file_types.size() * 2);
    for (const DialogFileType& type : setup.file_types) {
        auto name = wide(type.name);
        auto pattern = wide(type.pattern);
        if (!name || !pattern) {
            return false;
        }
        texts.push_back(std::move(*name));
        texts.push_back(std::move(*pattern));
    }
    std::vector<COMDLG_FILTERSPEC> specs;
    for (std::size_t i = 0; i < texts.size(); i += 2) {
        specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
    }
    if (!succeeded(dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data()))) {
        return false;
    }
    if (setup.folder) {
        const auto folder = wide(*setup.folder);
        ComRef<IShellItem> item;
        if (!folder || !succeeded(::SHCreateItemFromParsingName(folder->c_str(), nullptr, IID_IShellItem, item.out())) ||
            !succeeded(dialog->SetFolder(item.get()))) {
            return false;
        }
    }
    if (setup.file_name) {
        const auto name = wide(*setup.file_name);
        if (!name || !succeeded(dialog->SetFileName(name->c_str()))) {
            return false;
        }
    }
    if (setup.title) {
        const auto title = wide(*setup.title);
        if (!title || !succeeded(dialog->SetTitle(title->c_str()))) {
            return false;
        }
    }
    // No SetOptions: the system's defaults (confirm before replacing, existing files only for
    // opening) stay in force.
    return true;
}

// The whole dialog, on the calling thread, which must be fresh.
[[nodiscard]] std::optional<std::string> run_dialog(FileDialogKind kind, const DialogSetup& setup) {
    const ApartmentScope apartment;
    if (!apartment.ok()) {
        return std::nullopt;
    }
    ComRef<IFileDialog> dialog;
    const HRESULT created =
        kind == FileDialogKind::Save
            ? ::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, dialog.out())
            : ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, dialog.out());
    if (!succeeded(created) || !set_up(dialog.get(), setup)) {
        return std::nullopt;
    }
    // No owner window; a cancel is a failure of Show like any other.
    if (!succeeded(dialog->Show(nullptr))) {
        return std::nullopt;
    }
    ComRef<IShellItem> item;
    if (!succeeded(dialog->GetResult(item.out_typed()))) {
        return std::nullopt;
    }
    PWSTR path = nullptr;
    if (!succeeded(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
        return std::nullopt;
    }
    auto text = utf16_to_utf8(from_wide(path));
    ::CoTaskMemFree(path);
    return text;
}

}  // namespace

std::optional<std::string> show_file_dialog(FileDialogKind kind, const DialogRequest& request) {
    DialogSetup setup = plan_dialog_setup(request);
    // The dialog gets a thread of its own, so its apartment is a fresh one whatever the caller's
    // is; the caller waits for the answer without running anything else.
    try {
        std::promise<std::optional<std::string>> answer;
        std::future<std::optional<std::string>> waiting = answer.get_future();
        std::thread dialog_thread([kind, setup = std::move(setup), answer = std::move(answer)]() mutable {
            std::optional<std::string> picked;
            try {
                picked = run_dialog(kind, setup);
            } catch (const std::exception&) {
                picked.reset();  // a failure like any other: none
            }
            answer.set_value(std::move(picked));
        });
        auto result = waiting.get();
        dialog_thread.join();
        return result;
    } catch (const std::system_error&) {
        return std::nullopt;  // no thread or no hand-over: no dialog
    }
}

}  // namespace scribane::os::win32
