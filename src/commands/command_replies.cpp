#include "commands/command_replies.hpp"

#include <utility>

#include "commands/json_string_form.hpp"

namespace scribane::commands {

RejectionValue error_text_value(std::string_view text) { return RejectionValue{json_string_form(text)}; }

RejectionValue error_text_value(const os::FileError& error) { return error_text_value(os::system_error_text(error)); }

RejectionValue error_text_value(const Error& error) { return error_text_value(error.message); }

Outcome<std::string> decode_text_argument(const uskel::CallArguments& arguments, std::string_view key) {
    auto decoded = arguments.text(key);
    if (!decoded) return error_text_value(decoded.error());
    return std::move(decoded).value();
}

void send_rejection(uskel::ReplyHandle& reply, RejectionValue rejection) { reply.reject_json(std::move(rejection.json)); }

void reply_optional_text(uskel::ReplyHandle& reply, Outcome<std::optional<std::string>> outcome) {
    if (!outcome) {
        send_rejection(reply, std::move(outcome).error());
        return;
    }
    const auto& text = outcome.value();
    reply.resolve_json(text ? json_string_form(*text) : std::string("null"));
}

void reply_nothing(uskel::ReplyHandle& reply, Outcome<Unit> outcome) {
    if (!outcome) {
        send_rejection(reply, std::move(outcome).error());
        return;
    }
    reply.resolve_json("null");
}

}  // namespace scribane::commands
