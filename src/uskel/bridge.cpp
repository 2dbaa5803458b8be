#include "uskel/bridge.hpp"

#include <cstdio>
#include <optional>

#include "uskel/command_name.hpp"
#include "uskel/json_text.hpp"
#include "web/url.hpp"

namespace scribane::uskel {

std::string not_allowed_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}
std::string not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}
std::string facility_not_found_text(std::string_view name) {
    return "plugin " + std::string(name) + " not found";
}
std::string queue_full_text(std::string_view command) {
    return "Command " + std::string(command) + " refused: too many calls are waiting for the one being served";
}

Bridge::Bridge(BridgeKey key, config::OwnPages own_pages, CallDecider decider,
               std::shared_ptr<const FacilityList> facilities, CommandHandler handler, DiagnosticSink diagnostics,
               QueueBounds bounds)
    : key_(std::move(key)),
      own_pages_(std::move(own_pages)),
      decider_(std::move(decider)),
      facilities_(std::move(facilities)),
      handler_(std::move(handler)),
      diagnostics_(std::move(diagnostics)),
      bounds_(bounds) {
    if (!diagnostics_) {
        diagnostics_ = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    }
}

bool Bridge::accepts_key(std::string_view offered) const {
    if (key_.matches(offered)) return true;
    diagnostics_("uskel: dropped a page call that did not carry this run's bridge key");
    return false;
}

void Bridge::drop_undocumented() const {
    diagnostics_("uskel: dropped a page call that did not name a live document of its webview");
}

void Bridge::submit(IncomingCall call, ReplySlot::Sender sender) {
    // Key test. NOTE: done before the origin is worked out (which has no effect of its own), so
    // that a call without the key gets no reply whatever its origin.
    if (!accepts_key(call.key)) return;  // the sender is released unused: no reply at all

    auto slot = std::make_shared<ReplySlot>(std::move(sender));
    ReplyHandle reply(slot, call.command, call.callback, call.error);

    // Origin of the call. An address that does not parse (an opaque origin such as "null")
    // can match no rule: the call is refused like any other call no rule admits.
    const Result<web::Url> address = web::parse_url(call.page_address);
    if (!address) {
        reply.reject_json(json_string(not_allowed_text(call.command)));
        return;
    }
    const config::PageOrigin origin = config::classify_page_origin(address.value(), own_pages_);

    // The authority's decision, taken as the call arrives: nothing that decides it changes while
    // a call waits, and a refused call holds nothing.
    const std::string window_label = call.webview->window_label();
    const std::string webview_label = call.webview->label();
    config::AccessDecision decision = decider_(CallSubject{
        call.command, window_label, webview_label, origin, call.command == channel_fetch_command ? config::CallKind::ChannelDataFetch : config::CallKind::Ordinary});
    if (decision.decision == config::Decision::Refused) {
        reply.reject_json(json_string(decision.refusal.empty() ? not_allowed_text(call.command) : decision.refusal));
        return;
    }

    if (serving_) {
        // The running handler returns to the serve loop below, which takes the queue in order.
        const std::size_t size = call.payload.data.size();
        if (queue_.size() >= bounds_.calls || size > bounds_.bytes - queued_bytes_) {
            reply.reject_json(json_string(queue_full_text(call.command)));
            return;
        }
        queued_bytes_ += size;
        queue_.push_back({std::move(call), std::move(reply), std::move(decision.rules)});
        return;
    }
    serving_ = true;
    route(std::move(call), std::move(reply), std::move(decision.rules));
    while (!queue_.empty()) {
        Admitted next = std::move(queue_.front());
        queue_.pop_front();
        queued_bytes_ -= next.call.payload.data.size();
        route(std::move(next.call), std::move(next.reply), std::move(next.rules));
    }
    serving_ = false;
}

void Bridge::route(IncomingCall call, ReplyHandle reply, std::vector<config::CommandRule> rules) {
    // The bridge keeps its own copy of the reply handle for the "not found" answers.
    ReplyHandle own_copy = reply;
    CommandCall command_call{
        CallMessage{call.webview, call.command, std::move(call.payload), std::move(call.headers), call.document},
        std::move(reply),
        rules.empty() ? std::nullopt : std::optional<std::vector<config::CommandRule>>(std::move(rules)),
    };

    if (const std::optional<FacilityCommand> target = split_facility_command(call.command)) {
        const std::shared_ptr<Facility> facility = facilities_->find(target->facility);
        if (!facility) {
            own_copy.reject_json(json_string(facility_not_found_text(target->facility)));
            return;
        }
        // `target` views call.command, which lives until the end of this call.
        if (!facility->handle(target->command, command_call)) {
            own_copy.reject_json(json_string(not_found_text(target->command)));
        }
        return;
    }

    if (!handler_(std::move(command_call))) {
        own_copy.reject_json(json_string(not_found_text(call.command)));
    }
}

}  // namespace scribane::uskel
