#pragma once
// The "app" namespace: what the program is, and facility listeners over channels.
//
//   version, name, identifier, uskel_version  -> text
//   bundle_type                               -> text ("deb", "rpm", "appimage", ...) or null
//   supports_multiple_windows                 -> boolean
//   register_listener {event, handler: "__CHANNEL__:{id}"} -> null
//   remove_listener {event, channelId}        -> null (removing a listener that is not there is
//                                                no error)

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uskel/facilities/command_facility.hpp"
#include "uskel/facilities/page_sink.hpp"

namespace scribane::uskel {

// The shell's own version, as the "uskel_version" command reports it.
inline constexpr std::string_view uskel_version = "1.0.0";

struct AppInfo {
    std::string name;
    std::string version;
    std::string identifier;
    std::string uskel_version;
    std::optional<std::string> bundle_type;  // none when the program was not installed from a package
    bool supports_multiple_windows = true;
};

class AppFacility final : public CommandFacility<AppFacility> {
public:
    AppFacility(AppInfo info, std::shared_ptr<PageSink> sink) : info_(std::move(info)), sink_(std::move(sink)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return "app"; }
    [[nodiscard]] static const Table& command_table();

    // Sends `payload_json` to every listener of `event` ("back-button").
    void notify(std::string_view event, std::string_view payload_json);
    void forget_webview(std::string_view webview_label);
    // Drops the listeners of documents that are no longer shown.
    void forget_gone_documents();
    [[nodiscard]] std::size_t listener_count() const noexcept { return listeners_.size(); }

private:
    struct Listener {
        std::string event;
        std::shared_ptr<PageChannel> channel;
    };

    CommandResult version(CommandCall& call);
    CommandResult app_name(CommandCall& call);
    CommandResult identifier(CommandCall& call);
    CommandResult uskel_version(CommandCall& call);
    CommandResult bundle_type(CommandCall& call);
    CommandResult supports_multiple_windows(CommandCall& call);
    CommandResult register_listener(CommandCall& call);
    CommandResult remove_listener(CommandCall& call);

    AppInfo info_;
    std::shared_ptr<PageSink> sink_;
    std::vector<Listener> listeners_;
};

}  // namespace scribane::uskel
