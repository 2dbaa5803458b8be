#pragma once
// The four document commands. Each decodes its arguments, does its work and gives its outcome,
// which the command table sends as the call's one reply.

#include <optional>
#include <string>

#include "commands/command_replies.hpp"
#include "uskel/command_call.hpp"

namespace scribane::commands {

[[nodiscard]] Outcome<std::optional<std::string>> pick_save_path(uskel::CallMessage& message);
[[nodiscard]] Outcome<std::optional<std::string>> pick_open_path(uskel::CallMessage& message);
[[nodiscard]] Outcome<Unit> write_text_file(uskel::CallMessage& message);
[[nodiscard]] Outcome<JsonStringForm> read_text_file(uskel::CallMessage& message);

}  // namespace scribane::commands
