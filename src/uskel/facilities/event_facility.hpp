#pragma once
// The "event" namespace: page listeners, page emits and the shell's own events.
//
//   listen {event, target, handler}  -> the listener's event id (a number); `handler` is the
//                                       page callback that receives {event, id, payload}
//   unlisten {event, eventId}        -> null (an id that is not listening is no error)
//   emit {event, payload?}           -> null; reaches every listener of the event
//   emit_to {target, event, payload?} -> null; reaches the listeners whose target matches
//
// Event names hold only alphanumeric characters, "-", "/", ":" and "_".
//
// Targets: {kind: "Any"}, {kind: "AnyLabel", label}, {kind: "Window" | "Webview" |
// "WebviewWindow", label}. An emission target matches a listener's target when either is Any;
// when either is AnyLabel, by label alone; otherwise by label and kind, a WebviewWindow
// matching a Window or a Webview of its label.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "uskel/call_arguments.hpp"
#include "uskel/facilities/command_facility.hpp"
#include "uskel/facilities/page_sink.hpp"

namespace scribane::uskel {

struct EventTarget {
    enum class Kind { Any, AnyLabel, Window, Webview, WebviewWindow };
    Kind kind = Kind::Any;
    std::string label;

    [[nodiscard]] static EventTarget any() { return {}; }
    [[nodiscard]] static EventTarget window(std::string label) { return {Kind::Window, std::move(label)}; }
    [[nodiscard]] static EventTarget webview(std::string label) { return {Kind::Webview, std::move(label)}; }

    // From the page's form; a text stands for AnyLabel.
    [[nodiscard]] static Result<EventTarget> from_argument(const ArgumentValue& value);
};

[[nodiscard]] bool target_matches(const EventTarget& emitted, const EventTarget& listening) noexcept;
[[nodiscard]] Status check_event_name(std::string_view name);
// The call's `event` argument, a checked event name.
[[nodiscard]] Result<std::string> event_argument(const CallArguments& arguments);

class EventFacility final : public CommandFacility<EventFacility> {
public:
    explicit EventFacility(std::shared_ptr<PageSink> sink) : sink_(std::move(sink)) {}

    [[nodiscard]] std::string_view name() const noexcept override { return "event"; }
    [[nodiscard]] static const Table& command_table();

    // Emits one of the shell's own events ("uskel://resize", ...) with a JSON payload.
    Status emit(std::string_view event, const EventTarget& target, std::string_view payload_json);
    // Drops every listener of a webview whose document went away (a reload, a navigation, closing).
    void forget_webview(std::string_view webview_label);
    // Drops the listeners of documents that are no longer shown.
    void forget_gone_documents();
    [[nodiscard]] std::size_t listener_count() const noexcept { return listeners_.size(); }

private:
    struct Listener {
        std::uint32_t id;
        std::string event;
        EventTarget target;
        PageTarget page;  // the document that listens
        std::uint32_t handler;
    };

    CommandResult listen(CommandCall& call);
    CommandResult unlisten(CommandCall& call);
    CommandResult emit_command(CommandCall& call);
    CommandResult emit_to(CommandCall& call);
    void deliver(std::string_view event, const EventTarget* target, std::string_view payload_json);

    std::shared_ptr<PageSink> sink_;
    std::vector<Listener> listeners_;
    std::uint32_t next_id_ = 1;
};

}  // namespace scribane::uskel
