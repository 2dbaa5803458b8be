/*
 * Draws the run's bridge key from getrandom, writes it as hex text, and compares offered keys
 * without stopping at the first differing byte.
 */
#include "uskel/bridge_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "support/ascii.hpp"

namespace scribane::uskel {

Result<BridgeKey> BridgeKey::draw() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    // getrandom may return fewer bytes than requested, so the loop continues until all 16 are
    // filled; EINTR is retried and any other error ends the draw.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return make_error(std::string("cannot draw the bridge key: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // The high nibble is written first, so each byte gives two digits.
        text += ascii::lower_hex_digit(byte >> 4);
        text += ascii::lower_hex_digit(byte);
    }
    return BridgeKey(std::move(text));
}

bool BridgeKey::matches(std::string_view offered) const noexcept {
    // Only the length can end the test early; a drawn key is always 32 characters long.
    if (offered.size() != text_.size()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // Every byte difference is ORed in, so the loop runs to the end wherever a mismatch lies.
        difference |= static_cast<unsigned>(static_cast<unsigned char>(offered[i]) ^ static_cast<unsigned char>(text_[i]));
    }
    return difference == 0;
}

}  // namespace scribane::uskel
