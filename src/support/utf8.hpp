#pragma once
// UTF-8 as the Unicode standard defines it (table 3-7): shortest forms only, no encoded
// surrogates (ED A0..BF), nothing above U+10FFFF, no stray continuation byte, no sequence cut
// short (also at the end). Bytes C0, C1 and F5..FF never occur.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace scribane::utf8 {

// One decoded character. A malformed sequence is not valid: its code point is its first byte
// and its length that of its maximal subpart (the bytes a decoder replaces with one U+FFFD).
struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool valid;
};

// Decodes the character starting at text[at], which must exist.
[[nodiscard]] constexpr Decoded decode(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80U) return {lead, 1, true};
    // The length, and the range of the second byte that keeps out overlong forms, surrogates
    // and values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    char32_t value = 0;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2; value = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3; value = lead & 0x0FU;
        if (lead == 0xE0U) low = 0xA0U;
        if (lead == 0xEDU) high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4; value = lead & 0x07U;
        if (lead == 0xF0U) low = 0x90U;
        if (lead == 0xF4U) high = 0x8FU;
    } else {
        return {lead, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {lead, i, false};
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80U) || next > (i == 1 ? high : 0xBFU)) return {lead, i, false};
        value = (value << 6U) | (next & 0x3FU);
    }
    return {value, length, true};
}

// Writes the code point (at most U+10FFFF, no surrogate) at `out`; returns the end.
inline char* encode(char* out, char32_t code_point) noexcept {
    const auto byte = [](char32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); };
    if (code_point < 0x80U) {
        *out++ = byte(code_point);
    } else if (code_point < 0x800U) {
        *out++ = byte(0xC0U | code_point >> 6U);
        *out++ = byte(0x80U | (code_point & 0x3FU));
    } else if (code_point < 0x10000U) {
        *out++ = byte(0xE0U | code_point >> 12U);
        *out++ = byte(0x80U | (code_point >> 6U & 0x3FU));
        *out++ = byte(0x80U | (code_point & 0x3FU));
    } else {
        *out++ = byte(0xF0U | code_point >> 18U);
        *out++ = byte(0x80U | (code_point >> 12U & 0x3FU));
        *out++ = byte(0x80U | (code_point >> 6U & 0x3FU));
        *out++ = byte(0x80U | (code_point & 0x3FU));
    }
    return out;
}

inline void append(std::string& out, char32_t code_point) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(encode(bytes, code_point) - bytes));
}

// Whether the bytes are well-formed UTF-8 as a whole.
[[nodiscard]] inline bool is_well_formed(std::string_view bytes) noexcept {
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Documents are mostly ASCII: skip it 32 bytes at a time, then eight.
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        while (i + 32 <= size) {
            std::uint64_t words[4];
            std::memcpy(words, bytes.data() + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & highs) != 0) break;
            i += 32;
        }
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & highs) != 0) break;
            i += 8;
        }
        if (i >= size) break;
        const Decoded decoded = decode(bytes, i);
        if (!decoded.valid) return false;
        i += decoded.length;
    }
    return true;
}

// The bytes with every ill-formed sequence replaced by U+FFFD, as a UTF-8 decode does: each
// maximal subpart of a malformed sequence becomes one U+FFFD.
[[nodiscard]] inline std::string to_valid_utf8(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded decoded = decode(bytes, i);
        if (decoded.valid) out.append(bytes.substr(i, decoded.length));
        else out += replacement;
        i += decoded.length;
    }
    return out;
}

}  // namespace scribane::utf8
