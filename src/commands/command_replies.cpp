/*
 * Turns argument decoding and command outcomes into the call's single reply. Every kind of error
 * becomes a RejectionValue, the JSON string of its text, through the error_text_value overloads.
 * The reply_ functions map a success to its JSON text, and send_reply then either rejects or
 * resolves the ReplyHandle.
 */
#include "commands/command_replies.hpp"

#include "support/json_string.hpp"

namespace scribane::commands {

RejectionValue error_text_value(std::string_view text) { return RejectionValue{json_string(text)}; }

RejectionValue error_text_value(const os::FileError& error) { return error_text_value(os::system_error_text(error)); }

RejectionValue error_text_value(const Error& error) { return error_text_value(error.message); }

Outcome<std::string> decode_text_argument(const uskel::CallArguments& arguments, std::string_view key) {
    return outcome_of(arguments.text(key));
}

// Exactly one of reject_json and resolve_json is called; the early return keeps a failed outcome
// from also resolving.
void send_reply(uskel::ReplyHandle& reply, Outcome<std::string> json_text) {
    if (!json_text) {
        reply.reject_json(std::move(json_text).error().json);
        return;
    }
    reply.resolve_json(std::move(json_text).value());
}

void reply_optional_text(uskel::ReplyHandle& reply, Outcome<std::optional<std::string>> outcome) {
    // The rejection's JSON reaches reject_json unchanged, so a failed step is never escaped a
    // second time.
    if (!outcome) return send_reply(reply, std::move(outcome).error());
    const auto& text = outcome.value();
    // An absent text resolves to the JSON literal null; a present one is escaped into a JSON
    // string.
    send_reply(reply, text ? json_string(*text) : std::string("null"));
}

void reply_text(uskel::ReplyHandle& reply, Outcome<JsonStringForm> outcome) {
    if (!outcome) return send_reply(reply, std::move(outcome).error());
    send_reply(reply, std::move(outcome).value().json);
}

void reply_nothing(uskel::ReplyHandle& reply, Outcome<Unit> outcome) {
    if (!outcome) return send_reply(reply, std::move(outcome).error());
    send_reply(reply, std::string("null"));
}

}  // namespace scribane::commands
