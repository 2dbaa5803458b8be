#include "commands/document_command.hpp"

#include <string_view>
#include <utility>

#include "commands/document_commands.hpp"

namespace scribane::commands {

namespace {

enum class DocumentCommand { None, PickSavePath, PickOpenPath, WriteTextFile, ReadTextFile };

// Byte-exact: no case folding, trimming or prefix match.
[[nodiscard]] DocumentCommand match_command(std::string_view name) noexcept {
    if (name.size() == 15) {
        return name == "write_text_file" ? DocumentCommand::WriteTextFile : DocumentCommand::None;
    }
    if (name.size() == 14) {
        if (name == "pick_save_path") return DocumentCommand::PickSavePath;
        if (name == "pick_open_path") return DocumentCommand::PickOpenPath;
        if (name == "read_text_file") return DocumentCommand::ReadTextFile;
    }
    return DocumentCommand::None;
}

}  // namespace

bool handle_document_command(uskel::CommandCall call) {
    const DocumentCommand command = match_command(call.message.command);
    if (command == DocumentCommand::None) {
        // Released in this order: the message, the reply handle (unanswered), the rules.
        { [[maybe_unused]] const uskel::CallMessage message = std::move(call.message); }
        { [[maybe_unused]] const uskel::ReplyHandle reply = std::move(call.reply); }
        call.rules.reset();
        return false;
    }
    switch (command) {
    case DocumentCommand::PickSavePath: pick_save_path(call.message, call.reply); break;
    case DocumentCommand::PickOpenPath: pick_open_path(call.message, call.reply); break;
    case DocumentCommand::WriteTextFile: write_text_file(call.message, call.reply); break;
    case DocumentCommand::ReadTextFile: read_text_file(call.message, call.reply); break;
    case DocumentCommand::None: break;
    }
    return true;
}

}  // namespace scribane::commands
