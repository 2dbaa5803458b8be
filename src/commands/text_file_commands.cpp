#include <utility>

#include "commands/command_replies.hpp"
#include "commands/document_commands.hpp"
#include "commands/json_string_in_place.hpp"
#include "os/files.hpp"

namespace scribane::commands {

namespace {

// Room to escape a typical document in place: Markdown has a line end every few dozen bytes.
std::size_t escape_room(std::size_t content_size) noexcept { return content_size / 8 + 64; }

}  // namespace

Outcome<Unit> write_text_file(uskel::CallMessage& message) {
    // path, then content; content is decoded inside the payload, so the document is never copied.
    uskel::CallArguments arguments("write_text_file", message.payload);
    SCRIBANE_TRY_ASSIGN(path, decode_text_argument(arguments, "path"));
    SCRIBANE_TRY_ASSIGN(content, outcome_of(arguments.take_text_in_place("content")));
    // The missing folders first: when they cannot be made, the file is not opened.
    if (const auto parent = os::path_parent(path)) {
        SCRIBANE_TRY(outcome_of(os::create_folder_tree(*parent)));
    }
    return outcome_of(os::write_whole_file(path, content));
}

Outcome<JsonStringForm> read_text_file(uskel::CallMessage& message) {
    uskel::CallArguments arguments("read_text_file", message.payload);
    SCRIBANE_TRY_ASSIGN(path, decode_text_argument(arguments, "path"));
    // The text is read straight into the reply, after its opening quote, and escaped there.
    std::string json = "\"";
    SCRIBANE_TRY(outcome_of(os::read_whole_file_into(path, json, escape_room)));
    if (!finish_json_string_in_place(json)) return error_text_value(os::FileError::out_of_memory());
    return JsonStringForm{std::move(json)};
}

}  // namespace scribane::commands
