/*
 * Keeps the page's listeners for named events and delivers emissions to them as page callbacks.
 * listen checks the name and the target and takes a fresh id from a counter that starts at 1. It
 * then tells the page script which callback serves that id and records the listener with the
 * calling document. unlisten, forget_webview and forget_gone_documents remove records. The page's
 * emit and emit_to and the shell's own emit all go through deliver. deliver picks listeners by
 * event name and, when a target is given, by target_matches, then runs each one's callback in its
 * document with {event, id, payload}.
 */
#include "uskel/facilities/event_facility.hpp"

#include "support/ascii.hpp"
#include "uskel/facilities/json_writer.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace {

// Only Any carries no label; every other kind, AnyLabel included, is compared by label.
[[nodiscard]] bool has_label(EventTarget::Kind kind) noexcept { return kind != EventTarget::Kind::Any; }

// The relation is symmetric: Window against WebviewWindow matches, while Window against Webview
// does not.
[[nodiscard]] bool kinds_match(EventTarget::Kind a, EventTarget::Kind b) noexcept {
    using Kind = EventTarget::Kind;
    if (a == b) return true;
    // A webview window is both a window and a webview.
    return (a == Kind::WebviewWindow && (b == Kind::Window || b == Kind::Webview)) ||
           (b == Kind::WebviewWindow && (a == Kind::Window || a == Kind::Webview));
}

// The payload as JSON text: null when absent.
[[nodiscard]] std::string payload_argument(const CallArguments& arguments) {
    // The payload's JSON text is spliced raw into the delivered object; an absent payload becomes
    // null, so the object always has a "payload" key.
    auto found = arguments.find("payload");
    return found ? found->json() : std::string(json_null);
}

}  // namespace

Result<EventTarget> EventTarget::from_argument(const ArgumentValue& value) {
    // A bare text such as "main" means AnyLabel "main".
    if (const auto text = value.if_text()) return EventTarget{Kind::AnyLabel, std::string(*text)};
    const auto object = value.if_map();
    if (!object) {
        return value.wrong_type("an event target {kind, label}");
    }
    const auto kind_value = object->find("kind");
    if (!kind_value) {
        return value.invalid("an event target needs a `kind`");
    }
    SCRIBANE_TRY_ASSIGN(kind_text, kind_value->text());
    EventTarget target;
    // Any returns the default target with an empty label; a label field sent with it is ignored.
    if (kind_text == "Any") return target;
    if (kind_text == "AnyLabel") target.kind = Kind::AnyLabel;
    else if (kind_text == "Window") target.kind = Kind::Window;
    else if (kind_text == "Webview") target.kind = Kind::Webview;
    else if (kind_text == "WebviewWindow") target.kind = Kind::WebviewWindow;
    else {
        return kind_value->invalid("unknown event target kind `" + kind_text +
                                   "`, expected one of `Any`, `AnyLabel`, `Window`, `Webview`, `WebviewWindow`");
    }
    // Every other kind needs a text label; a missing one gets an error that names the kind.
    const auto label_value = object->find("label");
    if (!label_value) {
        return value.invalid("an event target of kind `" + kind_text + "` needs a `label`");
    }
    SCRIBANE_TRY_ASSIGN(label, label_value->text());
    target.label = std::move(label);
    return target;
}

// Example: an emitted Window "main" against a listening WebviewWindow "main" is neither Any nor
// AnyLabel, the labels are equal, and kinds_match gives true. Window "main" against Webview "main"
// gives false.
bool target_matches(const EventTarget& emitted, const EventTarget& listening) noexcept {
    using Kind = EventTarget::Kind;
    if (emitted.kind == Kind::Any || listening.kind == Kind::Any) return true;
    // A label difference rejects the match before the kinds are looked at.
    if (!has_label(emitted.kind) || !has_label(listening.kind) || emitted.label != listening.label) return false;
    if (emitted.kind == Kind::AnyLabel || listening.kind == Kind::AnyLabel) return true;
    return kinds_match(emitted.kind, listening.kind);
}

Result<std::string> event_argument(const CallArguments& arguments) {
    // An error from reading the text passes through unchanged; a failed name check is rewrapped so
    // it names the command and the "event" argument.
    auto event = arguments.text("event");
    if (!event) return event;
    if (auto checked = check_event_name(*event); !checked) {
        return invalid_argument(arguments.command(), "event", checked.error().message);
    }
    return event;
}

Status check_event_name(std::string_view name) {
    if (name.empty()) return make_error("an event name cannot be empty");
    for (const char c : name) {
        const bool allowed = ascii::is_alphanumeric(c) || c == '-' || c == '/' || c == ':' || c == '_';
        if (!allowed) {
            return make_error("invalid event name `" + std::string(name) +
                              "`: only alphanumeric characters, `-`, `/`, `:` and `_` are allowed");
        }
    }
    return ok_status();
}

// The page command "emit" maps to emit_command, because emit is the name of the method the shell
// calls.
const EventFacility::Table& EventFacility::command_table() {
    static const Table table = {
        {"listen", &EventFacility::listen},
        {"unlisten", &EventFacility::unlisten},
        {"emit", &EventFacility::emit_command},
        {"emit_to", &EventFacility::emit_to},
    };
    return table;
}

CommandResult EventFacility::listen(CommandCall& call) {
    CallArguments arguments("listen", call.message.payload);
    SCRIBANE_TRY_ASSIGN(event, event_argument(arguments));
    // Without a target the listener keeps the default Any and so receives every emission of its
    // event name.
    SCRIBANE_TRY_ASSIGN(target_value, arguments.optional("target"));
    EventTarget target;
    if (target_value) {
        SCRIBANE_TRY_ASSIGN(parsed, EventTarget::from_argument(*target_value));
        target = std::move(parsed);
    }
    // The handler is the page callback number that run_callback later invokes.
    SCRIBANE_TRY_ASSIGN(handler, arguments.u32("handler"));

    // The id is used up even when the document turns out to be gone, so ids are never handed out
    // twice by one facility.
    const std::uint32_t id = next_id_++;
    PageTarget page = caller_page(call);
    // Served after its document left (held behind a dialog, say): nobody is left to listen.
    if (!sink_->is_current(page)) return Reply::json(std::to_string(id));
    // The page side learns which callback serves the listener, so that unlistening drops it.
    sink_->evaluate(page, "(function(){var e=window.__USKEL_EVENT_PLUGIN_INTERNALS__;if(e&&typeof e.registerListener===\"function\")e.registerListener(" +
                                 json_string(event) + "," + std::to_string(id) + "," + std::to_string(handler) + ");})();");
    // The document is kept with the listener so delivery reaches that document only and unlisten
    // can check who owns it.
    listeners_.push_back({id, std::move(event), std::move(target), std::move(page), handler});
    return Reply::json(std::to_string(id));
}

CommandResult EventFacility::unlisten(CommandCall& call) {
    CallArguments arguments("unlisten", call.message.payload);
    SCRIBANE_TRY_ASSIGN(event, event_argument(arguments));
    // Only a record that matches id, event and calling document is removed; anything else removes
    // nothing and still answers null.
    SCRIBANE_TRY_ASSIGN(id, arguments.u32("eventId"));
    const PageTarget page = caller_page(call);
    // A document removes only its own listeners.
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.id == id && listener.event == event && listener.page == page;
    });
    return Reply::null();
}

CommandResult EventFacility::emit_command(CommandCall& call) {
    CallArguments arguments("emit", call.message.payload);
    SCRIBANE_TRY_ASSIGN(event, event_argument(arguments));
    // A null target turns off target filtering, so every listener of the name is reached.
    deliver(event, nullptr, payload_argument(arguments));
    return Reply::null();
}

CommandResult EventFacility::emit_to(CommandCall& call) {
    CallArguments arguments("emit_to", call.message.payload);
    // Unlike listen, emit_to requires a target.
    SCRIBANE_TRY_ASSIGN(target_value, arguments.required("target"));
    SCRIBANE_TRY_ASSIGN(target, EventTarget::from_argument(target_value));
    SCRIBANE_TRY_ASSIGN(event, event_argument(arguments));
    deliver(event, &target, payload_argument(arguments));
    return Reply::null();
}

Status EventFacility::emit(std::string_view event, const EventTarget& target, std::string_view payload_json) {
    // The shell's names do not pass through event_argument, so the same name rule is checked here.
    SCRIBANE_TRY(check_event_name(event));
    deliver(event, &target, payload_json);
    return ok_status();
}

void EventFacility::forget_webview(std::string_view webview_label) {
    // This removes by webview label alone, whatever document inside that webview registered the
    // listener.
    std::erase_if(listeners_, [&](const Listener& listener) { return listener.page.webview == webview_label; });
}

void EventFacility::forget_gone_documents() {
    // The sink is asked about each listener's document, and every answer that it is no longer
    // current drops that listener.
    std::erase_if(listeners_, [&](const Listener& listener) { return !sink_->is_current(listener.page); });
}

void EventFacility::deliver(std::string_view event, const EventTarget* target, std::string_view payload_json) {
    // A listener's handler may unlisten or listen again: deliver to the listeners of this moment.
    std::vector<Listener> matching;
    // Matches are copied first, so a handler that changes listeners_ cannot disturb this loop.
    for (const auto& listener : listeners_) {
        if (listener.event == event && (!target || target_matches(*target, listener.target))) matching.push_back(listener);
    }
    for (const auto& listener : matching) {
        JsonWriter value;
        // Builds, for example, {"event":"x","id":3,"payload":...} with the payload text inserted
        // as it was given.
        value.begin_object().key("event").string(event).key("id").unsigned_integer(listener.id).key("payload").raw(payload_json).end_object();
        run_callback(*sink_, listener.page, listener.handler, value.take());
    }
}

}  // namespace scribane::uskel
