#pragma once
// The channel facility: its one command "fetch" answers the data stored under the id in the
// call's "Uskel-Channel-Id" header. It is listed in no table and never refused.

#include <memory>
#include <string_view>

#include "uskel/bridge.hpp"
#include "uskel/channel_store.hpp"
#include "uskel/facilities/command_facility.hpp"
#include "uskel/shell_state.hpp"

namespace scribane::uskel {

class ChannelFacility final : public CommandFacility<ChannelFacility> {
public:
    explicit ChannelFacility(std::shared_ptr<ChannelStore> store) : store_(std::move(store)) {}

    [[nodiscard]] std::string_view name() const noexcept override { return channel_facility_name; }
    [[nodiscard]] static const Table& command_table();

    CommandResult fetch(CommandCall& call);

private:
    std::shared_ptr<ChannelStore> store_;
};

// Registers the channel facility over the state's channel store.
void add_channel_facility(ShellState& state);

}  // namespace scribane::uskel
