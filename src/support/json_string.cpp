#include "support/json_string.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "support/ascii.hpp"
#include "support/utf8.hpp"

namespace scribane {

namespace {

// For each byte, the length of its escaped form minus one (0: the byte stands for itself).
constexpr std::array<unsigned char, 256> make_extra_table() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[static_cast<std::size_t>(c)] = 5;
    }
    for (const char c : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) {
        table[static_cast<unsigned char>(c)] = 1;
    }
    return table;
}

constexpr auto extra_bytes = make_extra_table();

[[nodiscard]] inline unsigned char extra_of(char c) noexcept { return extra_bytes[static_cast<unsigned char>(c)]; }

[[nodiscard]] char short_escape(char c) noexcept {
    switch (c) {
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return c;  // '"' and '\'
    }
}

// Writes the escaped form of `c` ending just before `end`; returns its start.
char* put_escape_before(char* end, char c) noexcept {
    if (extra_of(c) == 1) {
        end[-1] = short_escape(c);
        end[-2] = '\\';
        return end - 2;
    }
    const auto byte = static_cast<unsigned char>(c);
    end[-1] = ascii::lower_hex_digit(byte & 0x0Fu);
    end[-2] = ascii::lower_hex_digit(byte >> 4);
    end[-3] = '0';
    end[-4] = '0';
    end[-5] = 'u';
    end[-6] = '\\';
    return end - 6;
}

// Eight bytes at a time: the high bit of each byte of the mask is set exactly where the word
// holds a byte below 0x20, a '"' or a '\\'.
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;

[[nodiscard]] inline std::uint64_t equal_bytes(std::uint64_t word, unsigned char c) noexcept {
    const std::uint64_t y = word ^ (ones * c);
    return ~(((y & lows) + lows) | y) & highs;
}

[[nodiscard]] inline std::uint64_t escape_mask(std::uint64_t word) noexcept {
    const std::uint64_t below_space = ~(((word & lows) + ones * 0x60) | word) & highs;
    return below_space | equal_bytes(word, '"') | equal_bytes(word, '\\');
}

[[nodiscard]] inline std::uint64_t load_word(const char* at) noexcept {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Four hex digits, if `end` leaves room for them.
[[nodiscard]] std::optional<unsigned> read_hex4(const char*& at, const char* end) noexcept {
    if (end - at < 4) return std::nullopt;
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = ascii::hex_digit_value(*at++);
        if (digit < 0) return std::nullopt;
        unit = unit << 4 | static_cast<unsigned>(digit);
    }
    return unit;
}

}  // namespace

std::size_t json_string_growth(std::string_view text) noexcept {
    std::size_t extra = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        for (std::uint64_t mask = escape_mask(load_word(text.data() + i)); mask != 0; mask &= mask - 1) {
            extra += extra_of(text[i + static_cast<std::size_t>(__builtin_ctzll(mask) / 8)]);
        }
    }
    for (; i < text.size(); ++i) {
        extra += extra_of(text[i]);
    }
    return extra;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (extra_of(c) == 0) {
            continue;
        }
        out.append(text.data() + run, i - run);
        char escape[6];
        char* start = put_escape_before(escape + 6, c);
        out.append(start, static_cast<std::size_t>(escape + 6 - start));
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + json_string_growth(text) + 2);
    append_json_string(out, text);
    return out;
}

void escape_json_string_in_place(std::string& buffer, std::size_t growth) {
    const std::size_t size = buffer.size();
    if (growth == 0) {
        buffer += '"';
        return;
    }
    buffer.resize(size + growth + 1);
    // Walk back from the end so that nothing is overwritten before it is read.
    char* base = buffer.data();
    char* out = base + size + growth;
    *out = '"';
    const char* in = base + size;  // one past the last text byte
    const char* first = base + 1;
    // Whole words that need nothing move as they are; a word is read before anything is
    // written over it, and `out` never falls behind `in`.
    while (in - first >= 8) {
        const std::uint64_t word = load_word(in - 8);
        if (escape_mask(word) != 0) {
            for (int k = 0; k < 8; ++k) {
                --in;
                if (extra_of(*in) == 0) {
                    *--out = *in;
                } else {
                    out = put_escape_before(out, *in);
                }
            }
            continue;
        }
        in -= 8;
        out -= 8;
        std::memcpy(out, &word, sizeof word);
    }
    while (in > first) {
        const char* run_end = in;
        while (in > first && extra_of(in[-1]) == 0) {
            --in;
        }
        const auto length = static_cast<std::size_t>(run_end - in);
        out -= length;
        if (out != in && length > 0) {
            std::memmove(out, in, length);
        }
        if (in == first) {
            break;
        }
        --in;
        out = put_escape_before(out, *in);
    }
}

std::optional<char32_t> read_unicode_escape(const char*& at, const char* end) noexcept {
    const std::optional<unsigned> unit = read_hex4(at, end);
    if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return std::nullopt;  // a low surrogate alone
    if (*unit < 0xD800 || *unit > 0xDBFF) return static_cast<char32_t>(*unit);
    if (end - at < 2 || at[0] != '\\' || at[1] != 'u') return std::nullopt;
    at += 2;
    const std::optional<unsigned> low = read_hex4(at, end);
    if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
    return static_cast<char32_t>(0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
}

std::optional<std::string_view> unescape_json_string_in_place(char* start, const char* end) noexcept {
    const char* in = start;
    char* out = start;
    for (;;) {
        // Whole words without a quote, backslash or control character move as they are; a word
        // may reach past the string's end, into the room the caller keeps there.
        for (std::uint64_t word = load_word(in); escape_mask(word) == 0; word = load_word(in)) {
            std::memcpy(out, &word, sizeof word);
            in += 8;
            out += 8;
        }
        // Copy the plain run up to the next quote, backslash or control character.
        const char* run = in;
        while (extra_of(*in) == 0) {
            ++in;
        }
        const auto length = static_cast<std::size_t>(in - run);
        if (out != run && length > 0) {
            std::memmove(out, run, length);
        }
        out += length;
        const char c = *in++;
        if (c == '"') {
            return std::string_view(start, static_cast<std::size_t>(out - start));
        }
        if (c != '\\') {
            return std::nullopt;
        }
        switch (*in++) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '/': *out++ = '/'; break;
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 'r': *out++ = '\r'; break;
        case 't': *out++ = '\t'; break;
        case 'u': {
            const std::optional<char32_t> code_point = read_unicode_escape(in, end);
            if (!code_point) {
                return std::nullopt;
            }
            out = utf8::encode(out, *code_point);
            break;
        }
        default: return std::nullopt;
        }
    }
}

}  // namespace scribane
