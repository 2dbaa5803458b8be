/*
 * Serves the "app" commands: six of them answer from the AppInfo given at construction, and two
 * keep a list of listeners, each pairing an event name with a shared PageChannel.
 * register_listener parses the handler against the calling page and stores the listener only while
 * the sink reports that page as current. notify later sends a payload through the sink to each
 * stored listener of an event. forget_webview and forget_gone_documents prune the same list, by
 * webview label or by pages the sink no longer reports current.
 */
#include "uskel/facilities/app_facility.hpp"

#include "uskel/call_arguments.hpp"
#include "uskel/facilities/event_facility.hpp"
#include "uskel/facilities/json_writer.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

// Built once on first call as a function-local static; each entry maps the page's command name to
// the member that serves it, so "name" is served by app_name.
const AppFacility::Table& AppFacility::command_table() {
    static const Table table = {
        {"version", &AppFacility::version},
        {"name", &AppFacility::app_name},
        {"identifier", &AppFacility::identifier},
        {"uskel_version", &AppFacility::uskel_version},
        {"bundle_type", &AppFacility::bundle_type},
        {"supports_multiple_windows", &AppFacility::supports_multiple_windows},
        {"register_listener", &AppFacility::register_listener},
        {"remove_listener", &AppFacility::remove_listener},
    };
    return table;
}

CommandResult AppFacility::version(CommandCall&) { return Reply::json(json_string(info_.version)); }
CommandResult AppFacility::app_name(CommandCall&) { return Reply::json(json_string(info_.name)); }
CommandResult AppFacility::identifier(CommandCall&) { return Reply::json(json_string(info_.identifier)); }
CommandResult AppFacility::uskel_version(CommandCall&) { return Reply::json(json_string(info_.uskel_version)); }

CommandResult AppFacility::bundle_type(CommandCall&) {
    // A program with no bundle type answers JSON null rather than an empty string.
    return Reply::json(info_.bundle_type ? json_string(*info_.bundle_type) : std::string(json_null));
}

CommandResult AppFacility::supports_multiple_windows(CommandCall&) {
    return Reply::json(json_bool(info_.supports_multiple_windows));
}

CommandResult AppFacility::register_listener(CommandCall& call) {
    CallArguments arguments("register_listener", call.message.payload);
    SCRIBANE_TRY_ASSIGN(event, event_argument(arguments));
    SCRIBANE_TRY_ASSIGN(handler, arguments.text("handler"));
    // The handler is parsed together with the caller's page, so the stored channel belongs to the
    // page that registered it; a parse failure is reported against the "handler" key with the
    // parser's message.
    auto channel = PageChannel::parse(handler, caller_page(call));
    if (!channel) return invalid_argument("register_listener", "handler", channel.error().message);
    // Served after its document left: nobody is left to listen.
    if (!sink_->is_current(channel.value().page())) return Reply::null();
    // Nothing rejects a duplicate, so registering the same event and handler twice stores two
    // entries and notify then sends twice.
    listeners_.push_back({std::move(event), std::make_shared<PageChannel>(std::move(channel).value())});
    return Reply::null();
}

CommandResult AppFacility::remove_listener(CommandCall& call) {
    CallArguments arguments("remove_listener", call.message.payload);
    SCRIBANE_TRY_ASSIGN(event, event_argument(arguments));
    SCRIBANE_TRY_ASSIGN(channel_id, arguments.u32("channelId"));
    const PageTarget page = caller_page(call);
    // All three of event, channel id and the caller's page must match, so one page cannot drop
    // another page's listener that has the same id; matching nothing still answers null.
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.event == event && listener.channel->id() == channel_id && listener.channel->page() == page;
    });
    return Reply::null();
}

void AppFacility::notify(std::string_view event, std::string_view payload_json) {
    for (const auto& listener : listeners_) {
        // Listeners are visited in registration order, and each listener of the event gets the
        // same payload text.
        if (listener.event == event) listener.channel->send(*sink_, payload_json);
    }
}

void AppFacility::forget_webview(std::string_view webview_label) {
    // Drops the listener for every event at once, as long as its channel carries this webview
    // label.
    std::erase_if(listeners_, [&](const Listener& listener) { return listener.channel->webview_label() == webview_label; });
}

void AppFacility::forget_gone_documents() {
    // Applies the same is_current test that register_listener applies when it adds a listener.
    std::erase_if(listeners_, [&](const Listener& listener) { return !sink_->is_current(listener.channel->page()); });
}

}  // namespace scribane::uskel
