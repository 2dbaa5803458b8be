#pragma once
// The program's command handler: the four document commands, matched by exact bytes.
//   pick_save_path  {filename}        -> the chosen path, or null
//   pick_open_path  {}                -> the chosen path, or null
//   write_text_file {path, content}   -> null
//   read_text_file  {path}            -> the file's text
// Any other name is not handled and gets no reply from here.

#include "uskel/command_call.hpp"

namespace scribane::commands {

// True when the name was one of the four; the call has then been answered exactly once.
// Every part of the call is released on return either way.
bool handle_document_command(uskel::CommandCall call);

}  // namespace scribane::commands
