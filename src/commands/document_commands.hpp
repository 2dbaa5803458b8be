#pragma once
// The four document commands. Each decodes its arguments, does its work and replies once.

#include "uskel/command_call.hpp"

namespace scribane::commands {

void pick_save_path(uskel::CallMessage& message, uskel::ReplyHandle& reply);
void pick_open_path(uskel::CallMessage& message, uskel::ReplyHandle& reply);
void write_text_file(uskel::CallMessage& message, uskel::ReplyHandle& reply);
void read_text_file(uskel::CallMessage& message, uskel::ReplyHandle& reply);

}  // namespace scribane::commands
