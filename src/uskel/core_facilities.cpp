/*
 * Dispatches facility commands through a name-to-handler table and builds the channel facility.
 * Its "fetch" command reads the channel id from the call's headers and sends back the response
 * stored under it in the shared ChannelStore. Taking the response removes it, so each id is
 * answered at most once.
 */
#include "uskel/core_facilities.hpp"

#include <algorithm>

#include "uskel/bridge.hpp"
#include "uskel/call_fields.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

bool CommandTableFacility::handle(std::string_view command, CommandCall& call) {
    const auto found = commands_.find(command);
    if (found == commands_.end()) return false;
    found->second(call);
    return true;
}

std::optional<InvokeResponse> ChannelStore::take(std::uint32_t id) {
    const auto found = bodies_.find(id);
    if (found == bodies_.end()) return std::nullopt;
    InvokeResponse body = std::move(found->second);
    bodies_.erase(found);
    return body;
}

namespace {

[[nodiscard]] bool is_channel_id_header(std::string_view name) noexcept {
    static constexpr std::string_view wanted = "uskel-channel-id";
    // Only ASCII capitals in the header name are folded, so "USKEL-Channel-ID" matches, and the
    // length must equal that of the wanted name.
    return std::ranges::equal(name, wanted, [](char c, char w) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == w; });
}

// The first "Uskel-Channel-Id" header decides; none when it is absent or malformed.
std::optional<std::uint32_t> channel_id(const Headers& headers) {
    for (const auto& [name, value] : headers) {
        // A malformed first match returns none at once; later headers of the same name are never
        // consulted.
        if (is_channel_id_header(name)) return parse_call_id(value);
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<Facility> make_channel_facility(std::shared_ptr<ChannelStore> store) {
    std::map<std::string, CommandTableFacility::Command, std::less<>> commands{
        {"fetch", [store = std::move(store)](CommandCall& call) {
             const std::optional<std::uint32_t> id = channel_id(call.message.headers);
             if (!id) {
                 call.reply.reject_json(json_string("missing or malformed Uskel-Channel-Id header"));
                 return;
             }
             std::optional<InvokeResponse> body = store->take(*id);
             if (!body) {
                 call.reply.reject_json(json_string("no channel data under id " + std::to_string(*id)));
                 return;
             }
             // The stored response is sent unchanged, so a stored reject reaches the page as a
             // rejection.
             call.reply.send(std::move(*body));
         }},
    };
    return std::make_shared<CommandTableFacility>(std::string(channel_facility_name), std::move(commands));
}

}  // namespace scribane::uskel
