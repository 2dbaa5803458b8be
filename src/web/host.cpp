#include "web/host.hpp"

#include <idn2.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "web/percent_encoding.hpp"

namespace scribane::web {

namespace {

bool is_ascii_digit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }

bool is_ascii_hex_digit(unsigned char c) noexcept {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_digit_value(unsigned char c) noexcept {
    if (is_ascii_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10U;
    return c - 'A' + 10U;
}

char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool starts_with_xn(std::string_view label) noexcept {
    return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' &&
           label[3] == '-';
}

bool is_ascii(std::string_view s) noexcept {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Values above this are failures anyway; saturating keeps long digit strings from overflowing.
constexpr std::uint64_t ipv4_number_cap = std::uint64_t{1} << 33;

// The IPv4 number parser. Returns nullopt on failure.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) noexcept {
    // 1. Empty input is a failure.
    if (input.empty()) return std::nullopt;
    // 2. The radix prefix: "0x"/"0X" hex, a leading "0" octal.
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    // 3. Nothing left: zero.
    if (input.empty()) return 0;
    // 4-5. Every remaining code point must be a digit of the radix.
    std::uint64_t value = 0;
    for (char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned digit = 0;
        if (radix == 16) {
            if (!is_ascii_hex_digit(c)) return std::nullopt;
            digit = hex_digit_value(c);
        } else {
            if (!is_ascii_digit(c)) return std::nullopt;
            digit = static_cast<unsigned>(c - '0');
            if (digit >= radix) return std::nullopt;
        }
        value = value * radix + digit;
        if (value > ipv4_number_cap) value = ipv4_number_cap;
    }
    return value;
}

// Splits on '.' keeping empty items.
std::vector<std::string_view> split_on_dots(std::string_view input) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = input.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, dot - start));
        start = dot + 1;
    }
}

// The opaque-host parser.
Result<std::string> parse_opaque_host(std::string_view input) {
    // 1. A forbidden host code point is a failure.
    for (char c : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return make_error("forbidden host code point in host");
        }
    }
    // 2-3. Keep it, percent-encoded with the C0 control set.
    return percent_encode(input, EncodeSet::C0Control);
}

// UTS #46 ToASCII of one label holding non-ASCII or starting with "xn--".
Result<std::string> label_to_ascii(const std::string& label) {
    // Non-transitional processing, no STD3 rules (the flag stays off), NFC on input.
    char* out = nullptr;
    const int rc = idn2_to_ascii_8z(label.c_str(), &out, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (rc != IDN2_OK) {
        return make_error(std::string("invalid international domain name: ") + idn2_strerror(rc));
    }
    std::string result(out);
    idn2_free(out);
    return result;
}

bool is_label_separator(std::string_view s, std::size_t i, std::size_t& length) noexcept {
    // U+002E, and the three dots UTS #46 maps to it: U+3002, U+FF0E, U+FF61.
    if (s[i] == '.') {
        length = 1;
        return true;
    }
    if (i + 2 < s.size()) {
        const std::string_view three = s.substr(i, 3);
        if (three == "\xE3\x80\x82" || three == "\xEF\xBC\x8E" || three == "\xEF\xBD\xA1") {
            length = 3;
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_forbidden_host_code_point(unsigned char c) noexcept {
    switch (c) {
        case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<':
        case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
            return true;
        default:
            return false;
    }
}

bool is_forbidden_domain_code_point(unsigned char c) noexcept {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

Result<std::string> domain_to_ascii(std::string_view domain) {
    std::string result;
    result.reserve(domain.size());
    // 1. UTS #46 ToASCII. An ASCII label not starting with "xn--" only needs lower-casing; the
    // others go to libidn2 one label at a time.
    // NOTE: label by label, so an ASCII label keeps code points (such as "_") that IDNA2008
    // lookup would refuse but UTS #46 without STD3 rules allows.
    std::size_t start = 0;
    std::size_t i = 0;
    const auto flush = [&](std::size_t end) -> Status {
        const std::string_view label = domain.substr(start, end - start);
        if (is_ascii(label) && !starts_with_xn(label)) {
            for (char c : label) result += ascii_lower(c);
            return ok_status();
        }
        auto ascii = label_to_ascii(std::string(label));
        if (!ascii) return std::move(ascii).error();
        result += *ascii;
        return ok_status();
    };
    while (i < domain.size()) {
        std::size_t length = 0;
        if (is_label_separator(domain, i, length)) {
            if (auto st = flush(i); !st) return std::move(st).error();
            result += '.';
            i += length;
            start = i;
        } else {
            ++i;
        }
    }
    if (auto st = flush(domain.size()); !st) return std::move(st).error();
    // An empty result is a failure.
    if (result.empty()) return make_error("empty host");
    // 2. A forbidden domain code point is a failure.
    for (char c : result) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return make_error("forbidden domain code point in host");
        }
    }
    // 3.
    return result;
}

bool ends_in_a_number(std::string_view input) noexcept {
    // 1. Split on '.'; a trailing empty part is dropped (unless it is the only one).
    if (input.empty()) return false;
    std::string_view rest = input;
    if (rest.back() == '.') {
        rest.remove_suffix(1);
        if (rest.empty()) return false;
    }
    const std::size_t dot = rest.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
    // 4. All ASCII digits.
    if (!last.empty()) {
        bool digits = true;
        for (char c : last) digits = digits && is_ascii_digit(static_cast<unsigned char>(c));
        if (digits) return true;
    }
    // 5. Parses as an IPv4 number (that is, "0x…").
    return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view input) {
    // 1. Split on '.'.
    std::vector<std::string_view> parts = split_on_dots(input);
    // 2. A trailing empty part is dropped.
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    // 3. More than four parts is a failure.
    if (parts.size() > 4) return make_error("invalid IPv4 address: too many parts");
    // 4-5. Parse every part.
    std::vector<std::uint64_t> numbers;
    numbers.reserve(parts.size());
    for (std::string_view part : parts) {
        const auto n = parse_ipv4_number(part);
        if (!n) return make_error("invalid IPv4 address: bad number");
        numbers.push_back(*n);
    }
    // 7. Only the last part may exceed 255.
    for (std::size_t k = 0; k + 1 < numbers.size(); ++k) {
        if (numbers[k] > 255) return make_error("invalid IPv4 address: part out of range");
    }
    // 8. The last part fills the remaining bytes.
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return make_error("invalid IPv4 address: out of range");
    // 9-10.
    std::uint64_t ipv4 = numbers.back();
    for (std::size_t k = 0; k + 1 < numbers.size(); ++k) ipv4 += numbers[k] << (8 * (3 - k));
    return static_cast<std::uint32_t>(ipv4);
}

Result<Ipv6Address> parse_ipv6(std::string_view input) {
    Ipv6Address address{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    const std::size_t n = input.size();
    const auto at = [&](std::size_t p) -> int { return p < n ? static_cast<unsigned char>(input[p]) : -1; };
    const auto fail = [](const char* why) { return make_error(std::string("invalid IPv6 address: ") + why); };

    // A leading "::".
    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':') return fail("lone leading ':'");
        pointer += 2;
        ++piece_index;
        compress = piece_index;
    }
    while (at(pointer) != -1) {
        if (piece_index == 8) return fail("too many pieces");
        if (at(pointer) == ':') {
            if (compress) return fail("more than one '::'");
            ++pointer;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && at(pointer) != -1 && is_ascii_hex_digit(static_cast<unsigned char>(at(pointer)))) {
            value = value * 0x10 + hex_digit_value(static_cast<unsigned char>(at(pointer)));
            ++pointer;
            ++length;
        }
        if (at(pointer) == '.') {
            // An embedded IPv4 address fills the last two pieces.
            if (length == 0) return fail("empty IPv4 part");
            pointer -= length;
            if (piece_index > 6) return fail("IPv4 part too late");
            int numbers_seen = 0;
            while (at(pointer) != -1) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(pointer) == '.' && numbers_seen < 4) {
                        ++pointer;
                    } else {
                        return fail("bad IPv4 part");
                    }
                }
                if (at(pointer) == -1 || !is_ascii_digit(static_cast<unsigned char>(at(pointer)))) {
                    return fail("bad IPv4 part");
                }
                while (at(pointer) != -1 && is_ascii_digit(static_cast<unsigned char>(at(pointer)))) {
                    const int number = at(pointer) - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        return fail("leading zero in IPv4 part");
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return fail("IPv4 part out of range");
                    ++pointer;
                }
                address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            if (numbers_seen != 4) return fail("IPv4 part too short");
            break;
        }
        if (at(pointer) == ':') {
            ++pointer;
            if (at(pointer) == -1) return fail("trailing ':'");
        } else if (at(pointer) != -1) {
            return fail("unexpected code point");
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress) {
        // Move the pieces after "::" to the end.
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return fail("too few pieces");
    }
    return address;
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string output;
    for (int k = 3; k >= 0; --k) {
        output += std::to_string((address >> (8 * k)) & 0xFF);
        if (k != 0) output += '.';
    }
    return output;
}

std::string serialize_ipv6(const Ipv6Address& address) {
    // The first longest run of two or more zero pieces is compressed to "::".
    std::optional<std::size_t> compress;
    std::size_t best = 1;
    for (std::size_t k = 0; k < 8;) {
        if (address[k] != 0) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < 8 && address[end] == 0) ++end;
        if (end - k > best) {
            best = end - k;
            compress = k;
        }
        k = end;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string output;
    bool ignore0 = false;
    for (std::size_t k = 0; k < 8; ++k) {
        if (ignore0 && address[k] == 0) continue;
        ignore0 = false;
        if (compress == k) {
            output += k == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        const unsigned piece = address[k];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (piece >> shift) & 0xF;
            if (digit != 0 || started || shift == 0) {
                output += hex[digit];
                started = true;
            }
        }
        if (k != 7) output += ':';
    }
    return output;
}

Result<std::string> parse_host(std::string_view input, HostKind kind) {
    // 1. "[…]" is an IPv6 address.
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2) return make_error("unterminated IPv6 address");
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::move(address).error();
        return "[" + serialize_ipv6(*address) + "]";
    }
    // 2. Non-special schemes keep an opaque host.
    if (kind == HostKind::Opaque) return parse_opaque_host(input);
    // 4. UTF-8 decode (without BOM) of the percent-decoded input.
    std::string domain = input.find('%') == std::string_view::npos ? std::string(input) : percent_decode(input);
    if (!is_ascii(domain)) domain = to_valid_utf8(domain);
    // 5-6. Domain to ASCII.
    auto ascii_domain = domain_to_ascii(domain);
    if (!ascii_domain) return ascii_domain;
    // 7. A domain ending in a number must be an IPv4 address.
    if (ends_in_a_number(*ascii_domain)) {
        auto ipv4 = parse_ipv4(*ascii_domain);
        if (!ipv4) return std::move(ipv4).error();
        return serialize_ipv4(*ipv4);
    }
    // 8.
    return ascii_domain;
}

}  // namespace scribane::web
