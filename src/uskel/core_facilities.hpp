#pragma once
// Facilities answering a fixed table of commands, and the channel facility.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uskel/facility.hpp"

namespace scribane::uskel {

// The shell's own version, as the "uskel_version" command reports it.
inline constexpr std::string_view uskel_version = "1.0.0";

// A facility answering a fixed table of commands; any other command is not handled.
class CommandTableFacility final : public Facility {
public:
    using Command = std::function<void(CommandCall&)>;
    CommandTableFacility(std::string name, std::map<std::string, Command, std::less<>> commands)
        : name_(std::move(name)), commands_(std::move(commands)) {}

    [[nodiscard]] std::string_view name() const noexcept override { return name_; }
    bool handle(std::string_view command, CommandCall& call) override;

private:
    std::string name_;
    std::map<std::string, Command, std::less<>> commands_;
};

// Channel data waiting for the page to fetch it, keyed by channel message id.
class ChannelStore {
public:
    void put(std::uint32_t id, InvokeResponse body) { bodies_[id] = std::move(body); }
    // Takes the data out: each message is fetched once.
    [[nodiscard]] std::optional<InvokeResponse> take(std::uint32_t id);

private:
    std::map<std::uint32_t, InvokeResponse> bodies_;
};

// The channel facility: its one command "fetch" answers the data stored under the id in the
// call's "Uskel-Channel-Id" header.
[[nodiscard]] std::shared_ptr<Facility> make_channel_facility(std::shared_ptr<ChannelStore> store);

}  // namespace scribane::uskel
