/*
 * Implements DialogBackend on GTK with modal dialogs run through gtk_dialog_run, each held by a
 * WidgetOwner so it is destroyed when the call returns. The save and open dialogs build one file
 * chooser from the request's filters, starting folder and suggested name, then loop until the user
 * cancels or a name is accepted. When saving, a name typed without an extension gets the first
 * filter's first extension and its own replacement question. Message dialogs return the label of
 * the chosen button. The helpers escape underscores in button labels, build case-insensitive glob
 * patterns and strip mnemonics from GTK's translated stock labels for titles.
 */
#include "uskel/gtk/gtk_dialogs.hpp"

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <utility>

#include "uskel/glib/owners.hpp"
#include "uskel/glib/widget_owner.hpp"

namespace scribane::uskel::gtk {

namespace {

// A toplevel dialog, destroyed on scope exit.
struct DialogWidget {
    WidgetOwner owner;
    // The owner sinks the new dialog's reference, so every return or continue in the callers
    // destroys the dialog.
    explicit DialogWidget(GtkWidget* owned) noexcept : owner(owned) {}
    [[nodiscard]] GtkWidget* widget() const noexcept { return owner.get(); }
    [[nodiscard]] GtkDialog* dialog() const noexcept { return GTK_DIALOG(owner.get()); }
};

// Button labels are shown as given: GTK would take "_" as a mnemonic mark.
[[nodiscard]] std::string literal_label(const std::string& label) {
    // Doubling each underscore keeps it literal: "My_File" becomes "My__File", which GTK shows as
    // "My_File".
    std::string escaped;
    for (const char c : label) {
        escaped += c;
        if (c == '_') {
            escaped += '_';
        }
    }
    return escaped;
}

// "*.md" matching any letter case, as file types are matched elsewhere.
[[nodiscard]] std::string extension_pattern(const std::string& extension) {
    // "md" gives "*.[mM][dD]"; glob characters are bracketed to match literally, so "*" gives
    // "[*]"; dots and digits pass as they are: "tar.gz" gives "*.[tT][aA][rR].[gG][zZ]".
    std::string pattern = "*.";
    for (const char c : extension) {
        if (g_ascii_isalpha(c)) {
            pattern += '[';
            pattern += g_ascii_tolower(c);
            pattern += g_ascii_toupper(c);
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// The chosen name has no extension of its own (".profile" has none; "notes." ends in a bare dot).
[[nodiscard]] bool lacks_extension(const std::string& path) {
    // Only the part after the last slash counts, so a dot in a folder name is ignored; "a.md" has
    // an extension, ".profile" and "notes." do not.
    const auto slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 || dot + 1 == name.size();
}

[[nodiscard]] bool confirm_replacement(GtkWindow* parent, const std::string& path) {
    // The basename in a form fit for display, since the file name's encoding need not be UTF-8.
    const GCharPtr display(g_filename_display_basename(path.c_str()));
    const DialogWidget question(gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                                       "A file named “%s” already exists. Do you want to replace it?",
                                                       display.get()));
    gtk_dialog_add_button(question.dialog(), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(question.dialog(), "_Replace", GTK_RESPONSE_ACCEPT);
    // Cancel is the default, so pressing Enter never replaces a file.
    gtk_dialog_set_default_response(question.dialog(), GTK_RESPONSE_CANCEL);
    return gtk_dialog_run(question.dialog()) == GTK_RESPONSE_ACCEPT;
}

// A label without its mnemonic marks: "Save _As" gives "Save As", "__" a plain "_", and the
// "(_A)" that East Asian translations append goes whole.
[[nodiscard]] std::string without_mnemonic(std::string_view label) {
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // "(_A)": '(' at i, '_' next and ')' three places on; i+=3 plus the loop's ++i skips all
        // four characters.
        if (label.compare(i, 2, "(_") == 0 && i + 3 < label.size() && label[i + 3] == ')') {
            i += 3;
            continue;
        }
        // A lone underscore is dropped and "__" keeps one; a trailing underscore is dropped too.
        if (label[i] == '_') {
            if (i + 1 < label.size() && label[i + 1] == '_') {
                text += '_';
                ++i;
            }
            continue;
        }
        text += label[i];
    }
    // Removing "(_S)" can leave the space that came before it, e.g. "保存 (_S)" gives "保存 ".
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The page's title, or the one the system's own dialogs bear ("Save As", "Open"), in the
// user's language from GTK's own translations of its stock labels.
[[nodiscard]] std::string chooser_title(GtkFileChooserAction action, const FileDialogRequest& request) {
    if (request.title) {
        return *request.title;
    }
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    // GTK's own translation domain and the "Stock label" context; without a translation the
    // English label comes back.
    return without_mnemonic(g_dpgettext2("gtk30", "Stock label", saving ? "Save _As" : "_Open"));
}

[[nodiscard]] std::optional<PickedPath> run_file_chooser(GtkFileChooserAction action, const FileDialogRequest& request) {
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    // No parent window: the chooser is its own toplevel.
    const DialogWidget chooser_dialog(gtk_file_chooser_dialog_new(chooser_title(action, request).c_str(), nullptr, action,
                                                                  "_Cancel", GTK_RESPONSE_CANCEL, saving ? "_Save" : "_Open",
                                                                  GTK_RESPONSE_ACCEPT, nullptr));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(chooser_dialog.widget());
    // Enter accepts the selection.
    gtk_dialog_set_default_response(chooser_dialog.dialog(), GTK_RESPONSE_ACCEPT);

    // Set-up from the request: file types, starting folder, suggested name. With file types
    // given, only they are listed (no entry for all files).
    for (const FileFilter& entry : request.filters) {
        // Each request entry becomes one named filter with one pattern for each of its extensions.
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.name.c_str());
        for (const std::string& extension : entry.extensions) {
            gtk_file_filter_add_pattern(filter, extension_pattern(extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
    // A folder that cannot be set is ignored.
    if (request.starting_folder) {
        (void)gtk_file_chooser_set_current_folder(chooser, request.starting_folder->c_str());
    }
    if (saving) {
        if (request.suggested_file_name) {
            gtk_file_chooser_set_current_name(chooser, request.suggested_file_name->c_str());
        }
        // GTK asks about replacing the name as typed; a name that gets an extension added below is
        // asked about separately.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    }
    gtk_file_chooser_set_select_multiple(chooser, FALSE);

    // The first extension of the first file type is added to a name typed without one.
    std::string default_extension;
    // Filters [{"Markdown", ["md", "markdown"]}] give "md"; with no filters or no extensions
    // nothing is added.
    if (!request.filters.empty() && !request.filters.front().extensions.empty()) {
        default_extension = request.filters.front().extensions.front();
    }

    // The loop repeats only when the user declines to replace the file whose name got an extension
    // added.
    for (;;) {
        if (gtk_dialog_run(chooser_dialog.dialog()) != GTK_RESPONSE_ACCEPT) {
            return std::nullopt;
        }
        // GTK gives no local filename for a file outside the local file system; its URI is
        // returned instead, and nothing when there is neither.
        const GCharPtr filename(gtk_file_chooser_get_filename(chooser));
        if (filename.get() == nullptr) {
            const GCharPtr uri(gtk_file_chooser_get_uri(chooser));
            if (uri.get() == nullptr) {
                return std::nullopt;
            }
            return PickedPath{PickedPath::Form::Url, uri.get()};
        }
        std::string path = filename.get();
        if (saving && !default_extension.empty() && lacks_extension(path)) {
            // "notes" and "notes." both become "notes.md", with no doubled dot.
            if (path.back() != '.') {
                path += '.';
            }
            path += default_extension;
            // GTK asked about the name as typed; the name with its extension is asked about here.
            if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS) &&
                !confirm_replacement(GTK_WINDOW(chooser_dialog.widget()), path)) {
                // The extended name goes back into the name field so the user sees what would have
                // been replaced; the field takes UTF-8, and if conversion fails the field keeps
                // what was typed.
                const GCharPtr name(g_path_get_basename(path.c_str()));
                const GCharPtr display(g_filename_to_utf8(name.get(), -1, nullptr, nullptr, nullptr));
                if (display.get() != nullptr) {
                    gtk_file_chooser_set_current_name(chooser, display.get());
                }
                continue;
            }
        }
        return PickedPath{PickedPath::Form::FileSystemPath, std::move(path)};
    }
}

// Info falls through to the shared return, which is also the answer for any value outside the
// listed kinds.
[[nodiscard]] GtkMessageType message_type(MessageKind kind) noexcept {
    switch (kind) {
    case MessageKind::Warning: return GTK_MESSAGE_WARNING;
    case MessageKind::Error: return GTK_MESSAGE_ERROR;
    case MessageKind::Info: break;
    }
    return GTK_MESSAGE_INFO;
}

class GtkDialogBackend final : public DialogBackend {
public:
    std::optional<PickedPath> show_save_dialog(FileDialogRequest request) override {
        return run_file_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, request);
    }

    std::optional<PickedPath> show_open_dialog(FileDialogRequest request) override {
        return run_file_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, request);
    }

    std::string show_message(MessageDialogRequest request) override {
        // The message is passed as a "%s" argument, so percent signs in it are shown as they are
        // and are not read as format directives.
        const DialogWidget message(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, message_type(request.kind),
                                                          GTK_BUTTONS_NONE, "%s", request.message.c_str()));
        if (request.title) {
            gtk_window_set_title(GTK_WINDOW(message.widget()), request.title->c_str());
        }
        // Cancel is added first, so it sits before the OK button.
        if (request.cancel_label) {
            gtk_dialog_add_button(message.dialog(), literal_label(*request.cancel_label).c_str(), GTK_RESPONSE_CANCEL);
        }
        gtk_dialog_add_button(message.dialog(), literal_label(request.ok_label).c_str(), GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(message.dialog(), GTK_RESPONSE_OK);
        const int response = gtk_dialog_run(message.dialog());
        // Closing the dialog gives a response other than OK: with a cancel label that label is
        // returned, and without one the OK label is returned anyway.
        if (response == GTK_RESPONSE_OK || !request.cancel_label) {
            return request.ok_label;
        }
        return *request.cancel_label;
    }
};

}  // namespace

std::unique_ptr<DialogBackend> make_gtk_dialog_backend() { return std::make_unique<GtkDialogBackend>(); }

}  // namespace scribane::uskel::gtk
