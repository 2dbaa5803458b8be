#pragma once
// Channel data waiting for the page to fetch it through the channel facility.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "uskel/command_call.hpp"

namespace scribane::uskel {

// Keyed by channel message id; each message is fetched once.
class ChannelStore {
public:
    void put(std::uint32_t id, Reply data) { data_[id] = std::move(data); }
    // Takes the data out.
    [[nodiscard]] std::optional<Reply> take(std::uint32_t id) {
        const auto found = data_.find(id);
        if (found == data_.end()) return std::nullopt;
        Reply data = std::move(found->second);
        data_.erase(found);
        return data;
    }

private:
    std::map<std::uint32_t, Reply> data_;
};

}  // namespace scribane::uskel
