#pragma once
// Channel data waiting for the page to fetch it through the channel facility.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "uskel/command_call.hpp"
#include "uskel/facilities/page_sink.hpp"

namespace scribane::uskel {

// Keyed by channel message id; each message belongs to the document whose channel it was sent
// on and is fetched once, by that document only.
class ChannelStore {
public:
    void put(std::uint32_t id, PageTarget owner, Reply data) {
        data_.insert_or_assign(id, Entry{std::move(owner), std::move(data)});
    }
    // Takes the data out; none when there is none under `id` for the document `caller`, whose
    // failed try leaves the owner's data in place.
    [[nodiscard]] std::optional<Reply> take(std::uint32_t id, const PageTarget& caller) {
        const auto found = data_.find(id);
        if (found == data_.end() || !(found->second.owner == caller)) return std::nullopt;
        Reply data = std::move(found->second.data);
        data_.erase(found);
        return data;
    }

private:
    struct Entry {
        PageTarget owner;
        Reply data;
    };
    std::map<std::uint32_t, Entry> data_;
};

}  // namespace scribane::uskel
