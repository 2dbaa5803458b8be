#pragma once
// Decoding a document command's text arguments and sending its one reply. Every rejection is a
// JSON string holding an error text; a resolve is a JSON string or null.

#include <optional>
#include <string>
#include <string_view>

#include "os/files.hpp"
#include "uskel/command_call.hpp"
#include "uskel/call_arguments.hpp"

namespace scribane::commands {

// A JSON string holding an error text.
struct RejectionValue {
    std::string json;
};

[[nodiscard]] RejectionValue error_text_value(std::string_view text);
[[nodiscard]] RejectionValue error_text_value(const os::FileError& error);
[[nodiscard]] RejectionValue error_text_value(const Error& error);

template <typename T>
using Outcome = Result<T, RejectionValue>;

[[nodiscard]] Outcome<std::string> decode_text_argument(const uskel::CallArguments& arguments, std::string_view key);

void send_rejection(uskel::ReplyHandle& reply, RejectionValue rejection);
void reply_optional_text(uskel::ReplyHandle& reply, Outcome<std::optional<std::string>> outcome);
void reply_nothing(uskel::ReplyHandle& reply, Outcome<Unit> outcome);

}  // namespace scribane::commands
