/*
 * Turns the page's "message", "open" and "save" calls into dialog requests, shows them through the
 * backend and answers with the result as JSON. Each command decodes its payload through
 * CallArguments and the local decoders below. The first decoding error returns early through
 * SCRIBANE_TRY or SCRIBANE_TRY_ASSIGN, so a dialog is shown only once every argument has been
 * checked. File dialogs answer a JSON string path or null, and message dialogs answer the label of
 * the pressed button. The show_* methods only forward to the backend held since construction,
 * which they dereference on every call.
 */
#include "uskel/facilities/dialog_facility.hpp"

#include <utility>

#include "support/utf8.hpp"
#include "uskel/call_arguments.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

// page_scripts hands this text out as the facility's one page script.
extern const std::string_view dialog_facility_script;

namespace {

// A nested option: none when absent or null (a bytes payload has no options either).
[[nodiscard]] std::optional<ArgumentValue> member(const CallArguments& arguments, std::string_view key) {
    // The key's value as the caller sent it, or none when the key is missing.
    std::optional<ArgumentValue> found = arguments.find(key);
    // A null is folded into absence, so {"options": null} decodes exactly like a call with no
    // options at all.
    if (found && found->is_null()) return std::nullopt;
    return found;
}

// An absent kind means Info. The comparison is exact and case-sensitive, so "Info" or "WARNING"
// fall through to the unknown-variant error.
[[nodiscard]] Result<MessageKind> decode_kind(std::string_view command, const std::optional<std::string>& kind) {
    if (!kind || *kind == "info") {
        return MessageKind::Info;
    }
    if (*kind == "warning") {
        return MessageKind::Warning;
    }
    if (*kind == "error") {
        return MessageKind::Error;
    }
    return invalid_argument(command, "kind", "unknown variant `" + *kind + "`, expected one of `info`, `warning`, `error`");
}

// Buttons: absent, a preset ("Ok", "OkCancel", "YesNo"), {"OkCustom": label} or
// {"OkCancelCustom": [ok label, cancel label]}. Errors inside name the buttons as a whole.
[[nodiscard]] Status decode_buttons(const std::optional<ArgumentValue>& buttons, MessageDialogRequest& request) {
    // Without buttons the request keeps its defaults: ok_label "Ok" and no cancel label, which is
    // a single button.
    if (!buttons) {
        return ok_status();
    }
    const auto unknown = [&buttons](std::string_view variant) {
        return buttons->invalid("unknown variant `" + std::string(variant) +
                                "`, expected one of `Ok`, `OkCancel`, `YesNo`, `OkCustom`, `OkCancelCustom`");
    };
    // The preset "Ok" needs no change because the defaults already describe it; the other presets
    // only overwrite labels.
    if (const auto preset = buttons->if_text()) {
        if (*preset == "Ok") {
            return ok_status();
        }
        if (*preset == "OkCancel") {
            request.cancel_label = "Cancel";
            return ok_status();
        }
        if (*preset == "YesNo") {
            request.ok_label = "Yes";
            request.cancel_label = "No";
            return ok_status();
        }
        return unknown(*preset);
    }
    const auto custom = buttons->if_map();
    // The custom form is a map with exactly one member whose key names the variant, so {} or a map
    // with two keys is a type error.
    if (!custom || custom->size() != 1) {
        return buttons->wrong_type("a button preset or custom labels");
    }
    const auto [variant, field] = custom->members().front();
    // Naming the labels after the buttons key makes any error about them report under "buttons".
    const ArgumentValue labels = field.named(buttons->key());
    if (variant == "OkCustom") {
        SCRIBANE_TRY_ASSIGN(ok, labels.text());
        request.ok_label = std::move(ok);
        return ok_status();
    }
    if (variant == "OkCancelCustom") {
        const auto pair = labels.if_list();
        // Every wrong shape leaves ok or cancel empty, so one check covers a non-list, a wrong
        // length and non-text items. For example, ["Save"] has one item and gets the "two labels"
        // error.
        const auto items = pair ? pair->items() : std::vector<ArgumentValue>{};
        const auto ok = items.size() == 2 ? items[0].if_text() : std::nullopt;
        const auto cancel = items.size() == 2 ? items[1].if_text() : std::nullopt;
        if (!ok || !cancel) {
            return labels.wrong_type("two labels");
        }
        request.ok_label = std::string(*ok);
        request.cancel_label = std::string(*cancel);
        return ok_status();
    }
    return unknown(variant);
}

// The default path stays apart from the request because open uses it whole as the starting folder
// while save splits it into a folder and a file name.
struct FileDialogOptions {
    FileDialogRequest request;
    std::optional<std::string> default_path;
};

// A filter {name, extensions: [text]}.
[[nodiscard]] Result<FileFilter> decode_filter(const ArgumentValue& entry) {
    // Each lookup yields none when the step before failed, so a single check covers a non-map
    // entry, missing fields and fields of the wrong type.
    const auto fields = entry.if_map();
    const auto name = fields ? fields->find("name") : std::nullopt;
    const auto extensions = fields ? fields->find("extensions") : std::nullopt;
    const auto name_text = name ? name->if_text() : std::nullopt;
    const auto extension_list = extensions ? extensions->if_list() : std::nullopt;
    if (!name_text || !extension_list) {
        return entry.invalid("a filter needs a `name` and a list of `extensions`");
    }
    FileFilter filter;
    filter.name = std::string(*name_text);
    for (const ArgumentValue& extension : extension_list->items()) {
        // Each extension must be text; the first one that is not ends the decode with its error.
        SCRIBANE_TRY_ASSIGN(text, extension.named(entry.key()).text());
        filter.extensions.push_back(std::move(text));
    }
    return filter;
}

// The options object of "open" and "save": title, defaultPath, filters [{name, extensions}].
// Selecting several files or a folder is not offered. Errors inside name the options as a whole.
[[nodiscard]] Result<FileDialogOptions> decode_file_options(const std::optional<ArgumentValue>& options) {
    FileDialogOptions decoded;
    if (!options) {
        return decoded;
    }
    // The options, when present, must be a map.
    SCRIBANE_TRY_ASSIGN(object, options->map("a map"));
    for (const auto& [name, field] : object.members()) {
        const ArgumentValue value = field.named(options->key());
        // A null field counts as unset. Names other than the ones checked below are passed over
        // without an error.
        if (value.is_null()) {
            continue;
        }
        if (name == "title" || name == "defaultPath") {
            SCRIBANE_TRY_ASSIGN(text, value.text());
            (name == "title" ? decoded.request.title : decoded.default_path) = std::move(text);
        } else if (name == "multiple" || name == "directory") {
            SCRIBANE_TRY_ASSIGN(flag, value.boolean());
            // A false flag is accepted because it asks for the one mode that is offered.
            if (flag) {
                return options->invalid("selecting several files or a folder is not supported");
            }
        } else if (name == "filters") {
            SCRIBANE_TRY_ASSIGN(filters, value.list("a sequence"));
            for (const ArgumentValue& entry : filters.items()) {
                SCRIBANE_TRY_ASSIGN(filter, decode_filter(entry.named(options->key())));
                decoded.request.filters.push_back(std::move(filter));
            }
        }
    }
    return decoded;
}

// Both a cancel and a path that picked_path_to_string rejects answer null, so the page cannot tell
// these cases apart.
[[nodiscard]] Reply picked_reply(std::optional<PickedPath> picked) {
    std::optional<std::string> text;
    if (picked) {
        text = picked_path_to_string(std::move(*picked));
    }
    return text ? Reply::json(json_string(*text)) : Reply::null();
}

}  // namespace

std::optional<std::string> picked_path_to_string(PickedPath picked) {
    // A URL or a path with bytes that are not UTF-8 yields none, and the caller reports it like no
    // choice.
    if (picked.form != PickedPath::Form::FileSystemPath || !utf8::is_well_formed(picked.text)) {
        return std::nullopt;
    }
    return std::move(picked.text);
}

DialogFacility::DialogFacility(std::unique_ptr<DialogBackend> backend) : backend_(std::move(backend)) {}

std::optional<PickedPath> DialogFacility::show_save_dialog(FileDialogRequest request) {
    return backend_->show_save_dialog(std::move(request));
}

std::optional<PickedPath> DialogFacility::show_open_dialog(FileDialogRequest request) {
    return backend_->show_open_dialog(std::move(request));
}

std::string DialogFacility::show_message(MessageDialogRequest request) { return backend_->show_message(std::move(request)); }

std::vector<std::string_view> DialogFacility::page_scripts() const { return {dialog_facility_script}; }

// The table is built once, on the first call, and shared by every later lookup.
const DialogFacility::Table& DialogFacility::command_table() {
    static const Table table{
        {"message", &DialogFacility::message}, {"open", &DialogFacility::open}, {"save", &DialogFacility::save}};
    return table;
}

CommandResult DialogFacility::message(CommandCall& call) {
    static constexpr std::string_view command = "message";
    CallArguments arguments(command, call.message.payload);
    SCRIBANE_TRY_ASSIGN(message, arguments.text("message"));
    SCRIBANE_TRY_ASSIGN(title, arguments.optional_text("title"));
    SCRIBANE_TRY_ASSIGN(kind_text, arguments.optional_text("kind"));
    SCRIBANE_TRY_ASSIGN(kind, decode_kind(command, kind_text));
    MessageDialogRequest request;
    request.message = std::move(message);
    request.title = std::move(title);
    request.kind = kind;
    // Buttons are decoded last, writing their labels over the defaults of the request built just
    // above.
    SCRIBANE_TRY(decode_buttons(member(arguments, "buttons"), request));
    // The backend's answer, the pressed button's label, goes back as a JSON string.
    return Reply::json(json_string(show_message(std::move(request))));
}

CommandResult DialogFacility::open(CommandCall& call) {
    CallArguments arguments("open", call.message.payload);
    SCRIBANE_TRY_ASSIGN(options, decode_file_options(member(arguments, "options")));
    FileDialogRequest request = std::move(options.request);
    // Open takes the whole default path as its starting folder, with no split into folder and
    // name.
    request.starting_folder = std::move(options.default_path);
    return picked_reply(show_open_dialog(std::move(request)));
}

CommandResult DialogFacility::save(CommandCall& call) {
    CallArguments arguments("save", call.message.payload);
    SCRIBANE_TRY_ASSIGN(options, decode_file_options(member(arguments, "options")));
    FileDialogRequest request = std::move(options.request);
    // A default path names a folder (ending in "/"), a file in a folder, or a bare name.
    if (options.default_path) {
        const std::string& path = *options.default_path;
        // The last slash decides the split. "/home/a/" gives folder "/home/a" and no name;
        // "/home/a/notes.txt" gives folder "/home/a" and name "notes.txt"; "notes.txt" gives only
        // the name.
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) {
            request.suggested_file_name = path;
        } else {
            // A slash at index 0 keeps the root: "/x" gives folder "/" and name "x" rather than an
            // empty folder.
            request.starting_folder = path.substr(0, slash == 0 ? 1 : slash);
            // A trailing slash leaves no name after it, so no name is suggested.
            if (slash + 1 < path.size()) {
                request.suggested_file_name = path.substr(slash + 1);
            }
        }
    }
    return picked_reply(show_save_dialog(std::move(request)));
}

std::shared_ptr<DialogFacility> create_dialog_facility(std::unique_ptr<DialogBackend> backend) {
    return std::make_shared<DialogFacility>(std::move(backend));
}

}  // namespace scribane::uskel
