/*
 * Percent-encodes and percent-decodes URL bytes. A 256-entry table, built once at compile time,
 * holds for each byte a bitmask of the encode sets that contain it, so a membership test is one
 * lookup and one AND. The encoders copy each byte outside the chosen set and write each byte
 * inside it as "%" plus two upper-case hex digits. The lenient decoder keeps malformed escapes as
 * text, while the strict decoder rejects them and any refused byte.
 */
#include "web/percent_encoding.hpp"

#include <array>
#include <cstdint>

#include "support/ascii.hpp"

namespace scribane::web {

namespace {

// One bit per encode set, indexed by EncodeSet.
constexpr std::uint8_t bit(EncodeSet set) { return static_cast<std::uint8_t>(1U << static_cast<unsigned>(set)); }

// Marks a byte as belonging to every set, which is how C0 controls and bytes 0x7F to 0xFF are
// entered.
constexpr std::uint8_t all_sets = 0x7F;
// The sets nest, so a byte added for Query is also added to each wider set; Fragment is outside
// the chain and gets its bytes only by name.
constexpr std::uint8_t from_query = bit(EncodeSet::Query) | bit(EncodeSet::SpecialQuery) | bit(EncodeSet::Path) |
                                    bit(EncodeSet::Userinfo) | bit(EncodeSet::Component);
constexpr std::uint8_t from_path = bit(EncodeSet::Path) | bit(EncodeSet::Userinfo) | bit(EncodeSet::Component);
constexpr std::uint8_t from_userinfo = bit(EncodeSet::Userinfo) | bit(EncodeSet::Component);

// Bits accumulate with OR, so a byte listed under several sets keeps all of them; backtick 0x60,
// for example, ends up with Fragment plus the Path, Userinfo and Component bits.
constexpr std::array<std::uint8_t, 256> make_table() {
    std::array<std::uint8_t, 256> t{};
    const auto add = [&t](unsigned c, std::uint8_t sets) { t[c] = static_cast<std::uint8_t>(t[c] | sets); };
    // C0 control percent-encode set: C0 controls and everything above U+007E.
    for (unsigned c = 0; c < 0x20; ++c) add(c, all_sets);
    for (unsigned c = 0x7F; c < 0x100; ++c) add(c, all_sets);
    // Fragment: space " < > `
    for (unsigned c : {0x20U, 0x22U, 0x3CU, 0x3EU, 0x60U}) add(c, bit(EncodeSet::Fragment));
    // Query: space " # < >
    for (unsigned c : {0x20U, 0x22U, 0x23U, 0x3CU, 0x3EU}) add(c, from_query);
    // Special-query: query and '
    add(0x27U, bit(EncodeSet::SpecialQuery));
    // Path: query and ? ^ ` { }
    for (unsigned c : {0x3FU, 0x5EU, 0x60U, 0x7BU, 0x7DU}) add(c, from_path);
    // Userinfo: path and / : ; = @ [ \ ] |
    for (unsigned c : {0x2FU, 0x3AU, 0x3BU, 0x3DU, 0x40U, 0x5BU, 0x5CU, 0x5DU, 0x7CU}) add(c, from_userinfo);
    // Component: userinfo and $ % & + ,
    for (unsigned c : {0x24U, 0x25U, 0x26U, 0x2BU, 0x2CU}) add(c, bit(EncodeSet::Component));
    return t;
}

constexpr std::array<std::uint8_t, 256> encode_table = make_table();

}  // namespace

// Example: space 0x20 is in every set except C0Control, so encoding it with the C0 control set
// leaves it as is.
bool in_encode_set(unsigned char c, EncodeSet set) noexcept { return (encode_table[c] & bit(set)) != 0; }

void append_percent_encoded(std::string& out, unsigned char c, EncodeSet set) {
    if (in_encode_set(c, set)) {
        out += '%';
        out += ascii::upper_hex_digit(c >> 4);
        out += ascii::upper_hex_digit(c);
    } else {
        out += static_cast<char>(c);
    }
}

void append_percent_encoded(std::string& out, std::string_view input, EncodeSet set) {
    // Copy runs of bytes outside the set in one go.
    std::size_t run = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (!in_encode_set(c, set)) continue;
        // Flushes the unencoded bytes since the last encoded one before writing the escape, so the
        // output keeps the input order.
        out.append(input.substr(run, i - run));
        append_percent_encoded(out, c, set);
        run = i + 1;
    }
    out.append(input.substr(run));
}

std::string percent_encode(std::string_view input, EncodeSet set) {
    std::string out;
    out.reserve(input.size());
    append_percent_encoded(out, input, set);
    return out;
}

std::string percent_decode(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A "%" not followed by two hex digits, such as "%4G" or a "%" near the end, is copied
        // unchanged.
        if (input[i] == '%' && i + 2 < input.size()) {
            const int hi = ascii::hex_digit_value(input[i + 1]);
            const int lo = ascii::hex_digit_value(input[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += input[i];
    }
    return out;
}

std::optional<std::string> percent_decode_strict(std::string_view input, std::string_view refused) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] != '%') {
            out += input[i];
            continue;
        }
        const int high = i + 2 < input.size() ? ascii::hex_digit_value(input[i + 1]) : -1;
        const int low = i + 2 < input.size() ? ascii::hex_digit_value(input[i + 2]) : -1;
        // Unlike percent_decode, a malformed escape fails the whole decode.
        if (high < 0 || low < 0) return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        // A decoded byte found in `refused` also fails, even though the same byte written
        // literally is accepted.
        if (refused.find(byte) != std::string_view::npos) return std::nullopt;
        out += byte;
        i += 2;
    }
    return out;
}

}  // namespace scribane::web
