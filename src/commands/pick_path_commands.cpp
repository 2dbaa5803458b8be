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

void pick_save_path(uskel::CallMessage& message, uskel::ReplyHandle& reply) {
    // 1. The application handle: the calling webview.
    std::shared_ptr<uskel::WebviewHandle> app = message.webview;
    // 2. filename.
    uskel::CallArguments arguments("pick_save_path", message.payload);
    auto filename = decode_text_argument(arguments, "filename");
    if (!filename) {
        send_rejection(reply, std::move(filename).error());
        return;
    }
    // 3.-6. The facility and a request carrying the suggested name, unchanged, and the filter.
    auto facility = dialog_facility(app);
    uskel::FileDialogRequest request;
    request.suggested_file_name = std::move(filename).value();
    request.filters.push_back(document_filter());
    // 7.-8.
    auto picked = to_text(facility->show_save_dialog(std::move(request)));
    // 9.-10.
    facility.reset();
    app.reset();
    reply_optional_text(reply, std::move(picked));
}

void pick_open_path(uskel::CallMessage& message, uskel::ReplyHandle& reply) {
    // 1.-2. The payload is never read.
    std::shared_ptr<uskel::WebviewHandle> app = message.webview;
    auto facility = dialog_facility(app);
    // 3.-4.
    uskel::FileDialogRequest request;
    request.filters.push_back(document_filter());
    // 5.-6.
    auto picked = to_text(facility->show_open_dialog(std::move(request)));
    // 7.-8.
    facility.reset();
    app.reset();
    reply_optional_text(reply, std::move(picked));
}

}  // namespace scribane::commands
