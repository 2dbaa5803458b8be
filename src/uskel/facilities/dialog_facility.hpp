#pragma once
// The native dialog facility, "dialog": blocking file and message dialogs for the program's
// commands, the page commands "message", "open" and "save", and the page script that routes the
// page's alert and confirm to it. The dialogs themselves come from a DialogBackend (GTK here).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uskel/facilities/command_facility.hpp"

namespace scribane::uskel {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without a leading dot
};

// The options of one file dialog; every option unset at creation.
struct FileDialogRequest {
    std::vector<FileFilter> filters;
    std::optional<std::string> starting_folder;
    std::optional<std::string> suggested_file_name;
    std::optional<std::string> title;
    std::optional<std::uintptr_t> owner_window;  // a native window handle; none: no owner
};

// What a file dialog answers when the user chose something: a file-system path as the system
// gives it (on Linux, bytes that need not be UTF-8), or a location that is not a path.
struct PickedPath {
    enum class Form { FileSystemPath, Url };
    Form form = Form::FileSystemPath;
    std::string text;
};

// The path as UTF-8 text, unchanged; none for a URL or a path that is not valid UTF-8.
[[nodiscard]] std::optional<std::string> picked_path_to_string(PickedPath picked);

enum class MessageKind { Info, Warning, Error };

struct MessageDialogRequest {
    std::string message;
    std::optional<std::string> title;
    MessageKind kind = MessageKind::Info;
    std::string ok_label = "Ok";
    std::optional<std::string> cancel_label;  // none: a single button
};

// Native dialogs. Each call blocks until the user closes the dialog; a failure is a cancel.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    [[nodiscard]] virtual std::optional<PickedPath> show_save_dialog(FileDialogRequest request) = 0;
    [[nodiscard]] virtual std::optional<PickedPath> show_open_dialog(FileDialogRequest request) = 0;
    // The label of the button the user pressed (closing the dialog presses cancel, or ok when
    // there is no cancel button).
    [[nodiscard]] virtual std::string show_message(MessageDialogRequest request) = 0;
};

class DialogFacility final : public CommandFacility<DialogFacility> {
public:
    explicit DialogFacility(std::unique_ptr<DialogBackend> backend);

    [[nodiscard]] std::string_view name() const noexcept override { return "dialog"; }
    [[nodiscard]] static const Table& command_table();
    [[nodiscard]] std::vector<std::string_view> page_scripts() const override;

    [[nodiscard]] std::optional<PickedPath> show_save_dialog(FileDialogRequest request);
    [[nodiscard]] std::optional<PickedPath> show_open_dialog(FileDialogRequest request);
    [[nodiscard]] std::string show_message(MessageDialogRequest request);

    CommandResult message(CommandCall& call);
    CommandResult open(CommandCall& call);
    CommandResult save(CommandCall& call);

private:
    std::unique_ptr<DialogBackend> backend_;
};

[[nodiscard]] std::shared_ptr<DialogFacility> create_dialog_facility(std::unique_ptr<DialogBackend> backend);

}  // namespace scribane::uskel
