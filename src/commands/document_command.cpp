#include "commands/document_command.hpp"

#include <string_view>
#include <utility>

#include "commands/document_commands.hpp"

namespace scribane::commands {

namespace {

// Runs a command and sends its outcome through its reply operation.
template <auto command, auto reply_with>
void run(uskel::CallMessage& message, uskel::ReplyHandle& reply) {
    reply_with(reply, command(message));
}

struct DocumentCommand {
    std::string_view name;
    void (*run)(uskel::CallMessage&, uskel::ReplyHandle&);
};

constexpr DocumentCommand document_command_table[] = {
    {"pick_save_path", run<pick_save_path, reply_optional_text>},
    {"pick_open_path", run<pick_open_path, reply_optional_text>},
    {"write_text_file", run<write_text_file, reply_nothing>},
    {"read_text_file", run<read_text_file, reply_text>},
};

// Byte-exact: no case folding, trimming or prefix match.
[[nodiscard]] const DocumentCommand* find_command(std::string_view name) noexcept {
    for (const DocumentCommand& command : document_command_table) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

}  // namespace

bool handle_document_command(uskel::CommandCall call) {
    const DocumentCommand* command = find_command(call.message.command);
    if (command == nullptr) {
        // Released in this order: the message, the reply handle (unanswered), the rules.
        { [[maybe_unused]] const uskel::CallMessage message = std::move(call.message); }
        { [[maybe_unused]] const uskel::ReplyHandle reply = std::move(call.reply); }
        call.rules.reset();
        return false;
    }
    command->run(call.message, call.reply);
    return true;
}

}  // namespace scribane::commands
