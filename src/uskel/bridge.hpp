#pragma once
// The command bridge: every page call passes the key test, the authority's decision and the
// routing here, and gets at most one reply. No browser engine in here: a transport turns a
// request or a posted message into an IncomingCall and carries the reply back.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/access_authority.hpp"
#include "uskel/bridge_key.hpp"
#include "uskel/command_call.hpp"
#include "uskel/facility_list.hpp"

namespace scribane::uskel {

// The command of the channel facility that fetches channel data; the authority never refuses it.
inline constexpr std::string_view channel_facility_name = "__USKEL_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "plugin:__USKEL_CHANNEL__|fetch";

struct IncomingCall {
    std::shared_ptr<WebviewHandle> webview;  // gives the window and webview labels
    std::string command;                     // exactly as the page sent it
    InvokePayload payload;
    Headers headers;
    std::string key;                         // the bridge key the call carried
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string page_address;                // the calling page's address, or its origin
    std::uint64_t document = 0;              // the sending document's id; 0 when unknown
};

// What the authority is asked about one call.
struct CallSubject {
    std::string_view command;
    std::string_view window_label;
    std::string_view webview_label;
    const config::PageOrigin& origin;
    config::CallKind kind;
};
using CallDecider = std::function<config::AccessDecision(const CallSubject&)>;

// Where the bridge writes its one line about a dropped call.
using DiagnosticSink = std::function<void(std::string_view line)>;

// How much may wait behind a running handler (a dialog's nested main loop): enough for a
// document save of some hundred MiB, not for a page that floods the bridge meanwhile.
struct QueueBounds {
    std::size_t calls = 256;
    std::size_t bytes = std::size_t{320} << 20;
};

class Bridge {
public:
    Bridge(BridgeKey key, config::OwnPages own_pages, CallDecider decider,
           std::shared_ptr<const FacilityList> facilities, CommandHandler handler, DiagnosticSink diagnostics,
           QueueBounds bounds = {});

    [[nodiscard]] const BridgeKey& key() const noexcept { return key_; }

    // The key test, for a transport that can run it before it reads the rest of a call: false
    // means the call is dropped (and the bridge has written its one line about it).
    [[nodiscard]] bool accepts_key(std::string_view offered) const;
    // Drops a call that does not name its document as its transport must: no reply, one line.
    void drop_undocumented() const;

    // Tests the call at once (key, origin, authority) and answers a refusal at once; an
    // admitted call is served, or queued while another call's handler runs (a handler may spin
    // a nested main loop, from which further calls arrive). A call over the queue's bounds is
    // refused at once. Main thread only.
    void submit(IncomingCall call, ReplySlot::Sender sender);

    [[nodiscard]] std::size_t queued_calls() const noexcept { return queue_.size(); }

private:
    struct Admitted {
        IncomingCall call;
        ReplyHandle reply;
        std::vector<config::CommandRule> rules;
    };
    void route(IncomingCall call, ReplyHandle reply, std::vector<config::CommandRule> rules);

    BridgeKey key_;
    config::OwnPages own_pages_;
    CallDecider decider_;
    std::shared_ptr<const FacilityList> facilities_;
    CommandHandler handler_;
    DiagnosticSink diagnostics_;
    QueueBounds bounds_;
    std::deque<Admitted> queue_;
    std::size_t queued_bytes_ = 0;
    bool serving_ = false;
};

// "Command {command} not allowed by ACL" and the bridge's other texts.
[[nodiscard]] std::string not_allowed_text(std::string_view command);
[[nodiscard]] std::string not_found_text(std::string_view command);
[[nodiscard]] std::string facility_not_found_text(std::string_view name);
[[nodiscard]] std::string queue_full_text(std::string_view command);

}  // namespace scribane::uskel
