/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, giving none at the first
 * ill-formed sequence; utf8::decode does the UTF-8 checking and utf8::append the UTF-8 encoding.
 */
#include "os/windows_text.hpp"

#include <cstddef>

#include "support/utf8.hpp"

namespace scribane::os {

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
    std::u16string out;
    // Each UTF-8 sequence yields at most as many UTF-16 units as it has bytes, so this reserve
    // covers the whole output.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        if (!decoded.valid) return std::nullopt;
        char32_t c = decoded.code_point;
        // A code point past U+FFFF becomes a surrogate pair: U+1F600 leaves 0xF600, which gives
        // 0xD83D and then 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FFu)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += decoded.length;
    }
    return out;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate must be followed by a low one; a low surrogate reached on its own is
        // unpaired and rejected.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        utf8::append(out, c);
    }
    return out;
}

}  // namespace scribane::os
