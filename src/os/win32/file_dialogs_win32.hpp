#pragma once
// The Windows save and open dialogs (the Common Item Dialogs). Each call shows one dialog on a
// thread of its own, in a single-threaded COM apartment, and blocks its caller until the user
// closes it. The answer is the chosen file's path in UTF-8; none for a cancel and for every
// failure (the dialog cannot be created, set up, shown or read, the item has no file-system
// path, or that path is not valid UTF-16).

#include <optional>
#include <string>

#include "os/windows_file_dialog.hpp"

namespace scribane::os::win32 {

enum class FileDialogKind { Save, Open };

[[nodiscard]] std::optional<std::string> show_file_dialog(FileDialogKind kind, const DialogRequest& request);

[[nodiscard]] inline std::optional<std::string> show_save_dialog(const DialogRequest& request) {
    return show_file_dialog(FileDialogKind::Save, request);
}
[[nodiscard]] inline std::optional<std::string> show_open_dialog(const DialogRequest& request) {
    return show_file_dialog(FileDialogKind::Open, request);
}

}  // namespace scribane::os::win32
