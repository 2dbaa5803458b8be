#include "uskel/core_facilities.hpp"

#include <charconv>

#include "uskel/bridge.hpp"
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

std::optional<std::uint32_t> channel_id(const Headers& headers) {
    for (const auto& [name, value] : headers) {
        if (name.size() != 16) continue;
        bool same = true;
        static constexpr std::string_view wanted = "uskel-channel-id";
        for (std::size_t i = 0; i < wanted.size() && same; ++i) {
            const char c = name[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == wanted[i];
        }
        if (!same) continue;
        std::uint32_t id = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), id);
        if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
        return id;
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
             call.reply.send(std::move(*body));
         }},
    };
    return std::make_shared<CommandTableFacility>(std::string(channel_facility_name), std::move(commands));
}

}  // namespace scribane::uskel
