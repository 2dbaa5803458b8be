#include "uskel/facilities/channel_facility.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "uskel/call_fields.hpp"

namespace scribane::uskel {

namespace {

[[nodiscard]] bool is_channel_id_header(std::string_view name) noexcept {
    static constexpr std::string_view wanted = "uskel-channel-id";
    return std::ranges::equal(name, wanted, [](char c, char w) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == w; });
}

// The first "Uskel-Channel-Id" header decides; none when it is absent or malformed.
std::optional<std::uint32_t> channel_id(const Headers& headers) {
    for (const auto& [name, value] : headers) {
        if (is_channel_id_header(name)) return parse_call_id(value);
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
    std::optional<Reply> data = store_->take(*id);
    if (!data) return make_error("no channel data under id " + std::to_string(*id));
    return std::move(*data);
}

void add_channel_facility(ShellState& state) {
    state.facilities->add(std::make_shared<ChannelFacility>(state.channels));
}

}  // namespace scribane::uskel
