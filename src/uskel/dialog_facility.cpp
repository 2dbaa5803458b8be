/*
 * Serves the page's dialog commands: "message" shows a message box, while "open" and "save" show a
 * file picker, and each answers with the backend's result. Flat arguments are read through
 * InvokeArguments, and the nested "buttons" and "options" values are read by parsing the payload
 * again with simdjson's DOM parser in NestedArguments. Each decoder fills a request or returns an
 * ArgumentError, which handle sends back as a JSON-string rejection. handle returns true for every
 * command it knows, whether it resolved or rejected, and false otherwise. A picked path reaches
 * the page only as a well-formed UTF-8 file-system path; any other pick resolves to null.
 */
#include "uskel/dialog_facility.hpp"

#include "uskel/json_kind.hpp"

#include <simdjson.h>

#include <utility>
#include <variant>

#include "support/utf8.hpp"
#include "uskel/invoke_arguments.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

extern const std::string_view dialog_facility_script;

namespace {

namespace dom = simdjson::dom;

// Builds the "found" part of an error text from the value's JSON kind and its minified JSON, so an
// object {"a": 1} is quoted as {"a":1}.
[[nodiscard]] std::string found_of(dom::element value) {
    return describe_found(json_kind(value.type()), simdjson::minify(value));
}

// The payload's top-level object, read again for the nested options (small payloads only).
class NestedArguments {
public:
    // A payload that is raw, unparsable or not an object leaves readable_ false, so every later
    // lookup finds nothing.
    explicit NestedArguments(const InvokePayload& payload) {
        if (payload.kind == InvokePayload::Kind::Json) {
            dom::element root;
            if (parser_.parse(payload.data).get(root) == simdjson::SUCCESS) {
                readable_ = root.get_object().get(object_) == simdjson::SUCCESS;
            }
        }
    }

    // The last member named exactly `key`; none when absent or null.
    [[nodiscard]] std::optional<dom::element> member(std::string_view key) const {
        std::optional<dom::element> found;
        if (!readable_) {
            return found;
        }
        // The loop runs to the end instead of stopping at the first match, so with a repeated key
        // the last occurrence wins.
        for (const auto field : object_) {
            if (field.key == key) {
                found = field.value;
            }
        }
        // Null is folded into absent here, so "buttons": null is handled exactly like a missing
        // member.
        if (found && found->is_null()) {
            return std::nullopt;
        }
        return found;
    }

private:
    // The parser owns the parsed document and object_ refers into it, so the parser must live as
    // long as this object.
    dom::parser parser_;
    dom::object object_;
    bool readable_ = false;
};

void reject(CommandCall& call, const ArgumentError& error) { call.reply.reject_json(json_string(error.text())); }

// An absent or null kind defaults to Info. Matching is exact and case-sensitive, so "Info" is
// rejected as an unknown variant.
[[nodiscard]] Decoded<MessageKind> decode_kind(std::string_view command, const std::optional<std::string>& kind) {
    if (!kind || *kind == "info") {
        return MessageKind::Info;
    }
    if (*kind == "warning") {
        return MessageKind::Warning;
    }
    if (*kind == "error") {
        return MessageKind::Error;
    }
    return ArgumentError{std::string(command), "kind",
                         "unknown variant `" + *kind + "`, expected one of `info`, `warning`, `error`"};
}

// Buttons: absent, a preset ("Ok", "OkCancel", "YesNo"), {"OkCustom": label} or
// {"OkCancelCustom": [ok label, cancel label]}.
[[nodiscard]] Decoded<Unit> decode_buttons(std::string_view command, std::optional<dom::element> buttons,
                                          MessageDialogRequest& request) {
    auto error = [command](std::string detail) {
        return ArgumentError{std::string(command), "buttons", std::move(detail)};
    };
    // Absent buttons leave the request's labels untouched.
    if (!buttons) {
        return Unit{};
    }
    std::string_view preset;
    if (buttons->get_string().get(preset) == simdjson::SUCCESS) {
        // The "Ok" preset changes nothing; the other presets set only the labels they name, e.g.
        // "OkCancel" sets just the cancel label.
        if (preset == "Ok") {
            return Unit{};
        }
        if (preset == "OkCancel") {
            request.cancel_label = "Cancel";
            return Unit{};
        }
        if (preset == "YesNo") {
            request.ok_label = "Yes";
            request.cancel_label = "No";
            return Unit{};
        }
        return error("unknown variant `" + std::string(preset) +
                     "`, expected one of `Ok`, `OkCancel`, `YesNo`, `OkCustom`, `OkCancelCustom`");
    }
    dom::object custom;
    // A custom choice is an object with exactly one member, e.g. {"OkCustom": "Go"}; {} or an
    // object with two keys is rejected as a wrong type.
    if (buttons->get_object().get(custom) != simdjson::SUCCESS || custom.size() != 1) {
        return error("invalid type: " + found_of(*buttons) + ", expected a button preset or custom labels");
    }
    const auto field = *custom.begin();
    if (field.key == "OkCustom") {
        std::string_view ok;
        if (field.value.get_string().get(ok) != simdjson::SUCCESS) {
            return error("invalid type: " + found_of(field.value) + ", expected a string");
        }
        request.ok_label = std::string(ok);
        return Unit{};
    }
    if (field.key == "OkCancelCustom") {
        dom::array labels;
        std::string_view ok;
        std::string_view cancel;
        // The checks short-circuit in order, so at(0) and at(1) are read only once the array is
        // known to hold two values. ["Go"] or ["Go", 3] fails as a whole and sets no label.
        if (field.value.get_array().get(labels) != simdjson::SUCCESS || labels.size() != 2 ||
            labels.at(0).get_string().get(ok) != simdjson::SUCCESS ||
            labels.at(1).get_string().get(cancel) != simdjson::SUCCESS) {
            return error("invalid type: " + found_of(field.value) + ", expected two labels");
        }
        request.ok_label = std::string(ok);
        request.cancel_label = std::string(cancel);
        return Unit{};
    }
    return error("unknown variant `" + std::string(field.key) +
                 "`, expected one of `Ok`, `OkCancel`, `YesNo`, `OkCustom`, `OkCancelCustom`");
}

// defaultPath is kept apart from the request because open and save use it differently: open takes
// it as the starting folder, and save splits it into folder and file name.
struct FileDialogOptions {
    FileDialogRequest request;
    std::optional<std::string> default_path;
};

// The options object of "open" and "save": title, defaultPath, filters [{name, extensions}].
// Selecting several files or a folder is not offered.
[[nodiscard]] Decoded<FileDialogOptions> decode_file_options(std::string_view command, std::optional<dom::element> options) {
    FileDialogOptions decoded;
    auto error = [command](std::string detail) {
        return ArgumentError{std::string(command), "options", std::move(detail)};
    };
    if (!options) {
        return decoded;
    }
    dom::object object;
    if (options->get_object().get(object) != simdjson::SUCCESS) {
        return error("invalid type: " + found_of(*options) + ", expected a map");
    }
    // Members are read in object order and unknown keys are skipped; a null member counts as
    // absent.
    for (const auto field : object) {
        const dom::element value = field.value;
        if (value.is_null()) {
            continue;
        }
        std::string_view text;
        if (field.key == "title" || field.key == "defaultPath") {
            if (value.get_string().get(text) != simdjson::SUCCESS) {
                return error("invalid type: " + found_of(value) + ", expected a string");
            }
            (field.key == "title" ? decoded.request.title : decoded.default_path) = std::string(text);
        } else if (field.key == "multiple" || field.key == "directory") {
            bool flag = false;
            if (value.get_bool().get(flag) != simdjson::SUCCESS) {
                return error("invalid type: " + found_of(value) + ", expected a boolean");
            }
            // false is accepted and changes nothing, but true for either flag rejects the whole
            // options object.
            if (flag) {
                return error("selecting several files or a folder is not supported");
            }
        } else if (field.key == "filters") {
            dom::array filters;
            if (value.get_array().get(filters) != simdjson::SUCCESS) {
                return error("invalid type: " + found_of(value) + ", expected a sequence");
            }
            for (const dom::element entry : filters) {
                FileFilter filter;
                std::string_view name;
                dom::array extensions;
                // Indexing fails on a non-object entry as well as on a missing key, so both cases
                // give the same error text.
                if (entry["name"].get_string().get(name) != simdjson::SUCCESS ||
                    entry["extensions"].get_array().get(extensions) != simdjson::SUCCESS) {
                    return error("a filter needs a `name` and a list of `extensions`");
                }
                filter.name = std::string(name);
                for (const dom::element extension : extensions) {
                    // The shared `text` view is reused here; each extension is copied into the
                    // filter before the next read.
                    if (extension.get_string().get(text) != simdjson::SUCCESS) {
                        return error("invalid type: " + found_of(extension) + ", expected a string");
                    }
                    filter.extensions.emplace_back(text);
                }
                decoded.request.filters.push_back(std::move(filter));
            }
        }
    }
    return decoded;
}

void reply_picked(CommandCall& call, std::optional<PickedPath> picked) {
    std::optional<std::string> text;
    if (picked) {
        text = picked_path_to_string(std::move(*picked));
    }
    // No pick, a pick that is not a file-system path and one that is not valid UTF-8 all resolve
    // the page's promise with JSON null; none of them rejects.
    call.reply.resolve_json(text ? json_string(*text) : std::string("null"));
}

}  // namespace

std::optional<std::string> picked_path_to_string(PickedPath picked) {
    // Only the file-system form in well-formed UTF-8 is passed on as text; any other form or
    // encoding gives none.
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

bool DialogFacility::handle(std::string_view command, CommandCall& call) {
    if (command == "message") {
        // message, title and kind are checked in that order, so only the first bad argument is
        // reported.
        InvokeArguments arguments(call.message.payload);
        auto message = arguments.text(command, "message");
        if (!message) {
            reject(call, message.error());
            return true;
        }
        auto title = arguments.optional_text(command, "title");
        if (!title) {
            reject(call, title.error());
            return true;
        }
        auto kind_text = arguments.optional_text(command, "kind");
        if (!kind_text) {
            reject(call, kind_text.error());
            return true;
        }
        auto kind = decode_kind(command, kind_text.value());
        if (!kind) {
            reject(call, kind.error());
            return true;
        }
        MessageDialogRequest request;
        request.message = std::move(message).value();
        request.title = std::move(title).value();
        request.kind = kind.value();
        // Buttons are decoded after the request is filled, because decode_buttons writes its
        // labels into that same request.
        const NestedArguments nested(call.message.payload);
        if (auto decoded = decode_buttons(command, nested.member("buttons"), request); !decoded) {
            reject(call, decoded.error());
            return true;
        }
        // The backend's answer is sent back to the page as a JSON string.
        call.reply.resolve_json(json_string(show_message(std::move(request))));
        return true;
    }
    if (command == "open" || command == "save") {
        const NestedArguments nested(call.message.payload);
        auto options = decode_file_options(command, nested.member("options"));
        if (!options) {
            reject(call, options.error());
            return true;
        }
        FileDialogOptions decoded = std::move(options).value();
        FileDialogRequest request = std::move(decoded.request);
        if (command == "open") {
            // open uses defaultPath whole, as the starting folder, without splitting it.
            request.starting_folder = std::move(decoded.default_path);
            reply_picked(call, show_open_dialog(std::move(request)));
            return true;
        }
        // A default path names a folder (ending in "/"), a file in a folder, or a bare name.
        if (decoded.default_path) {
            const std::string& path = *decoded.default_path;
            // "/home/u/a.txt" gives folder "/home/u" and name "a.txt"; "/a.txt" gives folder "/",
            // since a slash at 0 keeps the root; "docs/" gives folder "docs" and no name; "a.txt"
            // is only a name.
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
        reply_picked(call, show_save_dialog(std::move(request)));
        return true;
    }
    // false tells the caller that the command is not one of this facility's.
    return false;
}

std::shared_ptr<DialogFacility> create_dialog_facility(std::unique_ptr<DialogBackend> backend) {
    return std::make_shared<DialogFacility>(std::move(backend));
}

}  // namespace scribane::uskel
