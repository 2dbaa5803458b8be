#include "commands/command_replies.hpp"

#include <utility>

#include "commands/json_string_form.hpp"

namespace scribane::commands {

RejectionValue error_text_value(std::string_view text) { return RejectionValue{json_string_form(text)}; }

RejectionValue error_text_value(const os::FileError& error) { return error_text_value(os::system_error_text(error)); }

RejectionValue error_text_value(const uskel::ArgumentError& error) { return error_text_value(error.text()); }

Outcome<std::string> decode_text_argument(uskel::InvokeArguments& arguments, std::string_view command,
                                          std::string_view key) {
    auto decoded = arguments.text(command, key);
    if (auto* error = std::get_if<uskel::ArgumentError>(&decoded)) {
        return error_text_value(*error);
    }
    return std::move(std::get<std::string>(decoded));
}

void send_reply(uskel::ReplyHandle& reply, uskel::InvokeResponse response) { reply.send(std::move(response)); }

void send_rejection(uskel::ReplyHandle& reply, RejectionValue rejection) {
    send_reply(reply, {uskel::InvokeResponse::Kind::Reject, uskel::InvokeResponse::Body::Json, std::move(rejection.json)});
}

namespace {

void resolve(uskel::ReplyHandle& reply, std::string json) {
    send_reply(reply, {uskel::InvokeResponse::Kind::Resolve, uskel::InvokeResponse::Body::Json, std::move(json)});
}

}  // namespace

void reply_optional_text(uskel::ReplyHandle& reply, Outcome<std::optional<std::string>> outcome) {
    if (auto* rejection = std::get_if<RejectionValue>(&outcome)) {
        send_rejection(reply, std::move(*rejection));
        return;
    }
    const auto& text = std::get<0>(outcome);
    resolve(reply, text ? json_string_form(*text) : std::string("null"));
}

void reply_text(uskel::ReplyHandle& reply, Outcome<std::string> outcome) {
    if (auto* rejection = std::get_if<RejectionValue>(&outcome)) {
        send_rejection(reply, std::move(*rejection));
        return;
    }
    resolve(reply, json_string_form(std::get<0>(outcome)));
}

void reply_nothing(uskel::ReplyHandle& reply, std::optional<RejectionValue> rejection) {
    if (rejection) {
        send_rejection(reply, std::move(*rejection));
        return;
    }
    resolve(reply, "null");
}

}  // namespace scribane::commands
