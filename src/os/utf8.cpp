/*
 * Checks in one forward pass that bytes are well-formed UTF-8. Runs of ASCII are skipped a machine
 * word at a time. Each other sequence is judged by its lead byte, which fixes its length and the
 * narrowed range allowed for the second byte. Later bytes need only be continuation bytes.
 */
#include "os/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace scribane::os {

namespace {

[[nodiscard]] inline unsigned char byte_at(std::string_view bytes, std::size_t i) noexcept {
    return static_cast<unsigned char>(bytes[i]);
}

[[nodiscard]] inline bool is_continuation(unsigned char b) noexcept { return (b & 0xC0U) == 0x80U; }

}  // namespace

bool is_well_formed_utf8(std::string_view bytes) noexcept {
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Documents are mostly ASCII: skip it 32 bytes at a time, then eight.
        while (i + 32 <= size) {
            std::uint64_t words[4];
            // memcpy reads the unaligned bytes as words, and the mask picks out any byte of 0x80
            // or above.
            std::memcpy(words, bytes.data() + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0) {
                // A non-ASCII byte among these 32 drops to the eight-byte loop, which narrows its
                // place before the byte-wise check.
                break;
            }
            i += 32;
        }
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 8;
        }
        if (i >= size) {
            break;
        }
        const unsigned char lead = byte_at(bytes, i);
        if (lead < 0x80U) {
            ++i;
            continue;
        }
        std::size_t length;
        // Only the second byte's range depends on the lead. Example: E0 9F is refused as overlong,
        // and E0 A0 80 is accepted.
        unsigned char low = 0x80U;   // the range allowed for the second byte
        unsigned char high = 0xBFU;
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            if (lead == 0xE0U) {
                low = 0xA0U;         // no overlong three-byte forms
            } else if (lead == 0xEDU) {
                high = 0x9FU;        // no surrogates
            }
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            if (lead == 0xF0U) {
                low = 0x90U;         // no overlong four-byte forms
            } else if (lead == 0xF4U) {
                high = 0x8FU;        // nothing above U+10FFFF
            }
        } else {
            return false;            // C0, C1, F5..FF or a stray continuation byte
        }
        // Example: a lead E2 followed by just one more byte at the end of the input.
        if (size - i < length) {
            return false;
        }
        const unsigned char second = byte_at(bytes, i + 1);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (!is_continuation(byte_at(bytes, i + k))) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace scribane::os
