#include "uskel/facilities/dialog_facility.hpp"

#include <utility>

#include "support/utf8.hpp"
#include "uskel/call_arguments.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

extern const std::string_view dialog_facility_script;

namespace {

namespace dom = simdjson::dom;

// A nested option: none when absent or null (a bytes payload has no options either).
[[nodiscard]] std::optional<JsonElement> member(const CallArguments& arguments, std::string_view key) {
    std::optional<JsonElement> found = arguments.find(key);
    if (found && found->is_null()) return std::nullopt;
    return found;
}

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
// {"OkCancelCustom": [ok label, cancel label]}.
[[nodiscard]] Status decode_buttons(std::string_view command, std::optional<JsonElement> buttons,
                                    MessageDialogRequest& request) {
    auto error = [command](const std::string& detail) { return invalid_argument(command, "buttons", detail); };
    auto mistyped = [command](JsonElement value, std::string_view expected) {
        return wrong_type(command, "buttons", value, expected);
    };
    if (!buttons) {
        return ok_status();
    }
    std::string_view preset;
    if (buttons->get_string().get(preset) == simdjson::SUCCESS) {
        if (preset == "Ok") {
            return ok_status();
        }
        if (preset == "OkCancel") {
            request.cancel_label = "Cancel";
            return ok_status();
        }
        if (preset == "YesNo") {
            request.ok_label = "Yes";
            request.cancel_label = "No";
            return ok_status();
        }
        return error("unknown variant `" + std::string(preset) +
                     "`, expected one of `Ok`, `OkCancel`, `YesNo`, `OkCustom`, `OkCancelCustom`");
    }
    dom::object custom;
    if (buttons->get_object().get(custom) != simdjson::SUCCESS || custom.size() != 1) {
        return mistyped(*buttons, "a button preset or custom labels");
    }
    const auto field = *custom.begin();
    if (field.key == "OkCustom") {
        std::string_view ok;
        if (field.value.get_string().get(ok) != simdjson::SUCCESS) {
            return mistyped(field.value, "a string");
        }
        request.ok_label = std::string(ok);
        return ok_status();
    }
    if (field.key == "OkCancelCustom") {
        dom::array labels;
        std::string_view ok;
        std::string_view cancel;
        if (field.value.get_array().get(labels) != simdjson::SUCCESS || labels.size() != 2 ||
            labels.at(0).get_string().get(ok) != simdjson::SUCCESS ||
            labels.at(1).get_string().get(cancel) != simdjson::SUCCESS) {
            return mistyped(field.value, "two labels");
        }
        request.ok_label = std::string(ok);
        request.cancel_label = std::string(cancel);
        return ok_status();
    }
    return error("unknown variant `" + std::string(field.key) +
                 "`, expected one of `Ok`, `OkCancel`, `YesNo`, `OkCustom`, `OkCancelCustom`");
}

struct FileDialogOptions {
    FileDialogRequest request;
    std::optional<std::string> default_path;
};

// The options object of "open" and "save": title, defaultPath, filters [{name, extensions}].
// Selecting several files or a folder is not offered.
[[nodiscard]] Result<FileDialogOptions> decode_file_options(std::string_view command, std::optional<JsonElement> options) {
    FileDialogOptions decoded;
    auto error = [command](const std::string& detail) { return invalid_argument(command, "options", detail); };
    auto mistyped = [command](JsonElement value, std::string_view expected) {
        return wrong_type(command, "options", value, expected);
    };
    if (!options) {
        return decoded;
    }
    dom::object object;
    if (options->get_object().get(object) != simdjson::SUCCESS) {
        return mistyped(*options, "a map");
    }
    for (const auto field : object) {
        const dom::element value = field.value;
        if (value.is_null()) {
            continue;
        }
        std::string_view text;
        if (field.key == "title" || field.key == "defaultPath") {
            if (value.get_string().get(text) != simdjson::SUCCESS) {
                return mistyped(value, "a string");
            }
            (field.key == "title" ? decoded.request.title : decoded.default_path) = std::string(text);
        } else if (field.key == "multiple" || field.key == "directory") {
            bool flag = false;
            if (value.get_bool().get(flag) != simdjson::SUCCESS) {
                return mistyped(value, "a boolean");
            }
            if (flag) {
                return error("selecting several files or a folder is not supported");
            }
        } else if (field.key == "filters") {
            dom::array filters;
            if (value.get_array().get(filters) != simdjson::SUCCESS) {
                return mistyped(value, "a sequence");
            }
            for (const dom::element entry : filters) {
                FileFilter filter;
                std::string_view name;
                dom::array extensions;
                if (entry["name"].get_string().get(name) != simdjson::SUCCESS ||
                    entry["extensions"].get_array().get(extensions) != simdjson::SUCCESS) {
                    return error("a filter needs a `name` and a list of `extensions`");
                }
                filter.name = std::string(name);
                for (const dom::element extension : extensions) {
                    if (extension.get_string().get(text) != simdjson::SUCCESS) {
                        return mistyped(extension, "a string");
                    }
                    filter.extensions.emplace_back(text);
                }
                decoded.request.filters.push_back(std::move(filter));
            }
        }
    }
    return decoded;
}

[[nodiscard]] Reply picked_reply(std::optional<PickedPath> picked) {
    std::optional<std::string> text;
    if (picked) {
        text = picked_path_to_string(std::move(*picked));
    }
    return text ? Reply::json(json_string(*text)) : Reply::null();
}

}  // namespace

std::optional<std::string> picked_path_to_string(PickedPath picked) {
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
    SCRIBANE_TRY(decode_buttons(command, member(arguments, "buttons"), request));
    return Reply::json(json_string(show_message(std::move(request))));
}

CommandResult DialogFacility::open(CommandCall& call) {
    CallArguments arguments("open", call.message.payload);
    SCRIBANE_TRY_ASSIGN(options, decode_file_options("open", member(arguments, "options")));
    FileDialogRequest request = std::move(options.request);
    request.starting_folder = std::move(options.default_path);
    return picked_reply(show_open_dialog(std::move(request)));
}

CommandResult DialogFacility::save(CommandCall& call) {
    CallArguments arguments("save", call.message.payload);
    SCRIBANE_TRY_ASSIGN(options, decode_file_options("save", member(arguments, "options")));
    FileDialogRequest request = std::move(options.request);
    // A default path names a folder (ending in "/"), a file in a folder, or a bare name.
    if (options.default_path) {
        const std::string& path = *options.default_path;
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) {
            request.suggested_file_name = path;
        } else {
            request.starting_folder = path.substr(0, slash == 0 ? 1 : slash);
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
