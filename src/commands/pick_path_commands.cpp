#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "commands/command_replies.hpp"
#include "commands/document_commands.hpp"
#include "uskel/facilities/dialog_facility.hpp"

namespace scribane::commands {

namespace {

// The one file type both dialogs offer.
const uskel::FileFilter& document_filter() {
    static const uskel::FileFilter filter{"Document Markdown", {"md"}};
    return filter;
}

// Start-up always registers the facility; without it the program is broken, not the page.
[[nodiscard]] std::shared_ptr<uskel::DialogFacility> dialog_facility(const std::shared_ptr<uskel::WebviewHandle>& app) {
    auto facility = app ? std::dynamic_pointer_cast<uskel::DialogFacility>(app->facility("dialog")) : nullptr;
    if (!facility) {
        std::fputs("scribane: the dialog facility is not registered\n", stderr);
        std::fflush(stderr);
        std::abort();
    }
    return facility;
}

[[nodiscard]] std::optional<std::string> to_text(std::optional<uskel::PickedPath> picked) {
    if (!picked) {
        return std::nullopt;
    }
    return uskel::picked_path_to_string(std::move(*picked));
}

}  // namespace

Outcome<std::optional<std::string>> pick_save_path(uskel::CallMessage& message) {
    // The application handle is the calling webview.
    std::shared_ptr<uskel::WebviewHandle> app = message.webview;
    uskel::CallArguments arguments("pick_save_path", message.payload);
    SCRIBANE_TRY_ASSIGN(filename, decode_text_argument(arguments, "filename"));
    // The request carries the suggested name, unchanged, and the one filter.
    const auto facility = dialog_facility(app);
    uskel::FileDialogRequest request;
    request.suggested_file_name = std::move(filename);
    request.filters.push_back(document_filter());
    return to_text(facility->show_save_dialog(std::move(request)));
}

Outcome<std::optional<std::string>> pick_open_path(uskel::CallMessage& message) {
    // The payload is never read, so this command has no argument to fail.
    std::shared_ptr<uskel::WebviewHandle> app = message.webview;
    const auto facility = dialog_facility(app);
    uskel::FileDialogRequest request;
    request.filters.push_back(document_filter());
    return to_text(facility->show_open_dialog(std::move(request)));
}

}  // namespace scribane::commands
