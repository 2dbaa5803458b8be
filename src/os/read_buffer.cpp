/*
 * Sizes a whole-file read buffer without throwing. make_read_room asks for a known content plus as
 * much of a spare as can be had, while grow_read_room enlarges the buffer by at least doubling it.
 */
#include "os/read_buffer.hpp"

#include <algorithm>

#include "os/fallible_allocation.hpp"

namespace scribane::os {

namespace {

constexpr std::size_t minimum_growth = 8192;

}  // namespace

bool make_read_room(std::string& buffer, std::size_t content, std::size_t spare) noexcept {
    const std::size_t held = buffer.size();
    // Checked before adding, so held + content cannot wrap.
    if (content > buffer.max_size() - held) {
        return false;
    }
    const std::size_t needed = held + content;
    spare = std::min(spare, buffer.max_size() - needed);
    for (;;) {
        if (try_reserve(buffer, needed + spare)) {
            buffer.resize(needed);  // within the capacity just reserved: no allocation
            return true;
        }
        if (spare == 0) {
            return false;
        }
        // Example: a refused spare of 10000 is tried again as 5000, 2500 and so on down to 1, then
        // 0, where only the content itself is asked for.
        spare /= 2;
    }
}

bool grow_read_room(std::string& buffer, std::size_t at_least) noexcept {
    // Example: size 3000 with at_least 4000 gives max(6000, 4000, 8192) = 8192.
    const std::size_t size = std::max({buffer.size() * 2, at_least, minimum_growth});
    if (!try_reserve(buffer, size)) {
        return false;
    }
    buffer.resize(size);
    return true;
}

}  // namespace scribane::os
