#include <utility>

#include "commands/command_replies.hpp"
#include "commands/document_commands.hpp"
#include "commands/json_string_form.hpp"
#include "os/files.hpp"

namespace scribane::commands {

namespace {

// Room to escape a typical document in place: Markdown has a line end every few dozen bytes.
std::size_t escape_room(std::size_t content_size) noexcept { return content_size / 8 + 64; }

}  // namespace

void write_text_file(uskel::CallMessage& message, uskel::ReplyHandle& reply) {
    // 1. path, then content; content is decoded inside the payload, so the document is never copied.
    uskel::CallArguments arguments("write_text_file", message.payload);
    auto path = decode_text_argument(arguments, "path");
    if (!path) {
        send_rejection(reply, std::move(path).error());
        return;
    }
    auto content = arguments.take_text_in_place("content");
    if (!content) {
        send_rejection(reply, error_text_value(content.error()));
        return;
    }
    const std::string& target = path.value();

    // 2.-4. The missing folders, then the file.
    Outcome<Unit> outcome = Unit{};
    if (const auto parent = os::path_parent(target)) {
        if (auto made = os::create_folder_tree(*parent); !made) {
            outcome = error_text_value(made.error());
        }
    }
    if (outcome) {
        if (auto written = os::write_whole_file(target, content.value()); !written) {
            outcome = error_text_value(written.error());
        }
    }
    // 5.-6.
    reply_nothing(reply, std::move(outcome));
}

void read_text_file(uskel::CallMessage& message, uskel::ReplyHandle& reply) {
    // 1.
    uskel::CallArguments arguments("read_text_file", message.payload);
    auto path = decode_text_argument(arguments, "path");
    if (!path) {
        send_rejection(reply, std::move(path).error());
        return;
    }
    // 2. The text is read straight into the reply, after its opening quote.
    std::string json = "\"";
    auto read = os::read_whole_file_into(path.value(), json, escape_room);
    // 3.-5.
    if (!read) {
        send_rejection(reply, error_text_value(read.error()));
        return;
    }
    if (!finish_json_string_in_place(json)) {
        send_rejection(reply, error_text_value(os::FileError::out_of_memory()));
        return;
    }
    reply.resolve_json(std::move(json));
}

}  // namespace scribane::commands
