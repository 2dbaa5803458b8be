#pragma once
// Decoding a document command's text arguments and sending its one reply. Every rejection is a
// JSON string holding an error text; a resolve is a JSON string or null.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// A step's value, or the rejection value holding the text of its error.
template <typename T, typename E>
[[nodiscard]] Outcome<T> outcome_of(Result<T, E> result) {
    if (!result) return error_text_value(result.error());
    return std::move(result).value();
}

[[nodiscard]] Outcome<std::string> decode_text_argument(const uskel::CallArguments& arguments, std::string_view key);

// A text already in its JSON string form: a whole document is escaped where it was read.
struct JsonStringForm {
    std::string json;
};

// Hands the call's one reply to the bridge: a resolve with the JSON text, or a reject.
void send_reply(uskel::ReplyHandle& reply, Outcome<std::string> json_text);

void reply_optional_text(uskel::ReplyHandle& reply, Outcome<std::optional<std::string>> outcome);
void reply_text(uskel::ReplyHandle& reply, Outcome<JsonStringForm> outcome);
void reply_nothing(uskel::ReplyHandle& reply, Outcome<Unit> outcome);

}  // namespace scribane::commands
