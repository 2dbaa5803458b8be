#pragma once
// A facility whose commands are an explicit table of member functions. A command returns its
// reply or an error text; the table replies exactly once for it (an error is rejected as a JSON
// string). A command not in the table is not handled.

#include <exception>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "support/result.hpp"
#include "uskel/command_call.hpp"
#include "uskel/facilities/page_sink.hpp"
#include "uskel/facility.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

using CommandResult = Result<Reply>;

// The labels of the webview that made the call, and of its window; empty without one.
[[nodiscard]] inline std::string caller_webview_label(const CommandCall& call) {
    return call.message.webview ? call.message.webview->label() : std::string();
}
[[nodiscard]] inline std::string caller_window_label(const CommandCall& call) {
    return call.message.webview ? call.message.webview->window_label() : std::string();
}
// The document that made the call: scripts sent for it later reach that document only.
[[nodiscard]] inline PageTarget caller_page(const CommandCall& call) {
    return PageTarget{caller_webview_label(call), call.message.document};
}

// Sends a command's result as the call's one reply.
inline void send_result(CommandCall& call, CommandResult result) {
    if (result.ok()) {
        Reply reply = std::move(result).value();
        call.reply.send({InvokeResponse::Kind::Resolve, reply.body, std::move(reply.data)});
    } else {
        call.reply.reject_json(json_string(result.error().message));
    }
}

template <typename Self>
class CommandFacility : public Facility {
public:
    using Method = CommandResult (Self::*)(CommandCall&);
    using Table = std::map<std::string, Method, std::less<>>;

    bool handle(std::string_view command, CommandCall& call) final {
        const Table& table = Self::command_table();
        const auto found = table.find(command);
        if (found == table.end()) return false;
        CommandResult result = make_error("");
        try {
            result = (static_cast<Self*>(this)->*(found->second))(call);
        } catch (const std::exception& failure) {
            // No page input may end the shell: whatever went wrong goes back as the reply.
            result = make_error(std::string(command) + " failed: " + failure.what());
        }
        send_result(call, std::move(result));
        return true;
    }
};

}  // namespace scribane::uskel
