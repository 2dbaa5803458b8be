#include "uskel/facilities/channel_facility.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "support/ascii.hpp"
#include "uskel/call_fields.hpp"

namespace scribane::uskel {

namespace {

// The first "Uskel-Channel-Id" header decides; none when it is absent or malformed.
std::optional<std::uint32_t> channel_id(const Headers& headers) {
    for (const auto& [name, value] : headers) {
        if (ascii::equals_lower(name, "uskel-channel-id")) return parse_call_id(value);
    }
    return std::nullopt;
}

}  // namespace

const ChannelFacility::Table& ChannelFacility::command_table() {
    static const Table table{{"fetch", &ChannelFacility::fetch}};
    return table;
}

CommandResult ChannelFacility::fetch(CommandCall& call) {
    const std::optional<std::uint32_t> id = channel_id(call.message.headers);
    if (!id) return make_error("missing or malformed Uskel-Channel-Id header");
    // Only the document that owns the channel may fetch its data; to any other it is not there.
    std::optional<Reply> data = store_->take(*id, caller_page(call));
    if (!data) return make_error("no channel data under id " + std::to_string(*id));
    return std::move(*data);
}

void add_channel_facility(ShellState& state) {
    state.facilities->add(std::make_shared<ChannelFacility>(state.channels));
}

}  // namespace scribane::uskel
