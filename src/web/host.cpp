#include "web/host.hpp"

#include <unicode/uidna.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/ascii.hpp"
#include "support/utf8.hpp"
#include "web/percent_encoding.hpp"

namespace scribane::web {

namespace {




bool starts_with_xn(std::string_view label) noexcept {
    return ascii::starts_with_lower(label, "xn--");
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
            if (!ascii::is_hex_digit(c)) return std::nullopt;
            digit = static_cast<unsigned>(ascii::hex_digit_value(c));
        } else {
            if (!ascii::is_digit(c)) return std::nullopt;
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

// UTS #46 with the URL Standard's options: nontransitional, CheckBidi and CheckJoiners on,
// UseSTD3ASCIIRules off (ICU's default). CheckHyphens and VerifyDnsLength are off too, which ICU
// has no options for: their error bits are dropped instead.
constexpr std::uint32_t uts46_options =
    UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;
constexpr std::uint32_t hyphen_errors = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
constexpr std::uint32_t dns_length_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// Opened once; uidna_* calls on a const UIDNA are thread-safe.
// NOTE: never closed, so a thread still parsing during exit cannot meet a closed object.
const UIDNA* uts46() noexcept {
    static const UIDNA* const idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(uts46_options, &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return idna;
}

std::string describe_idna_errors(std::uint32_t errors) {
    static constexpr std::pair<std::uint32_t, const char*> texts[] = {
        {UIDNA_ERROR_DISALLOWED, "disallowed code point"},
        {UIDNA_ERROR_PUNYCODE, "invalid Punycode in an \"xn--\" label"},
        {UIDNA_ERROR_INVALID_ACE_LABEL, "an \"xn--\" label that does not decode to a valid label"},
        {UIDNA_ERROR_LEADING_COMBINING_MARK, "a label starts with a combining mark"},
        {UIDNA_ERROR_BIDI, "a label breaks the right-to-left (Bidi) rules"},
        {UIDNA_ERROR_CONTEXTJ, "a zero-width joiner or non-joiner out of context"},
        {UIDNA_ERROR_LABEL_HAS_DOT, "a label holds a dot"},
    };
    for (const auto& [bit, text] : texts) {
        if ((errors & bit) != 0) return std::string("invalid international domain name: ") + text;
    }
    return "invalid international domain name";
}

// Runs one uidna_* conversion of a UTF-8 name, growing the output once if it does not fit.
template <typename Convert>
Result<std::string> run_uts46(Convert convert, std::string_view name, std::uint32_t& errors) {
    const UIDNA* idna = uts46();
    if (idna == nullptr) return make_error("international domain names are unavailable: ICU's UTS #46 data failed to load");
    if (name.size() > static_cast<std::size_t>(INT32_MAX) / 4) return make_error("host too long");
    std::string out(name.size() * 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = convert(idna, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<std::size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status)) return make_error(std::string("international domain name: ") + u_errorName(status));
        out.resize(static_cast<std::size_t>(length));
        errors = info.errors;
        return out;
    }
    return make_error("international domain name: output does not fit");
}

// UTS #46 ToASCII of the whole name (Bidi rules look across labels).
Result<std::string> uts46_to_ascii(std::string_view domain) {
    std::uint32_t errors = 0;
    auto ascii = run_uts46(uidna_nameToASCII_UTF8, domain, errors);
    if (!ascii) return ascii;
    if ((errors & ~(hyphen_errors | dns_length_errors)) != 0) return make_error(describe_idna_errors(errors));
    // With CheckHyphens off a label still must not begin with "xn--" once decoded ("xn--xn--…");
    // ICU reports that only as a third-and-fourth-hyphen error.
    if ((errors & UIDNA_ERROR_HYPHEN_3_4) != 0) {
        std::uint32_t unicode_errors = 0;
        auto unicode = run_uts46(uidna_nameToUnicodeUTF8, *ascii, unicode_errors);
        if (!unicode) return unicode;
        for (std::string_view label : split_on_dots(*unicode)) {
            if (starts_with_xn(label)) {
                return make_error("invalid international domain name: a decoded \"xn--\" label begins with \"xn--\"");
            }
        }
    }
    return ascii;
}

// ASCII with no label starting with "xn--": UTS #46 only lower-cases such a name.
bool needs_uts46(std::string_view domain) noexcept {
    if (!is_ascii(domain)) return true;
    for (std::size_t start = 0; start <= domain.size();) {
        const std::size_t dot = domain.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? domain.size() : dot;
        if (starts_with_xn(domain.substr(start, end - start))) return true;
        start = end + 1;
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
    // 1-2. UTS #46 ToASCII; a failure is a failure.
    std::string result;
    if (needs_uts46(domain)) {
        auto ascii = uts46_to_ascii(domain);
        if (!ascii) return ascii;
        result = std::move(ascii).value();
    } else {
        result.assign(domain);
        for (char& c : result) c = ascii::to_lower(c);
    }
    // 3.1. An empty result is a failure.
    if (result.empty()) return make_error("empty host");
    // 3.2. A forbidden domain code point is a failure.
    for (char c : result) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return make_error("forbidden domain code point in host");
        }
    }
    // 5. Return result.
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
        for (char c : last) digits = digits && ascii::is_digit(static_cast<unsigned char>(c));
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
    // 9-10. The last part, plus each earlier part in its own byte.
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
        while (length < 4 && at(pointer) != -1 && ascii::is_hex_digit(at(pointer))) {
            value = value * 0x10 + static_cast<unsigned>(ascii::hex_digit_value(at(pointer)));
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
                if (at(pointer) == -1 || !ascii::is_digit(static_cast<unsigned char>(at(pointer)))) {
                    return fail("bad IPv4 part");
                }
                while (at(pointer) != -1 && ascii::is_digit(static_cast<unsigned char>(at(pointer)))) {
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
                output += ascii::lower_hex_digit(digit);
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
        SCRIBANE_TRY_ASSIGN(address, parse_ipv6(input.substr(1, input.size() - 2)));
        return "[" + serialize_ipv6(address) + "]";
    }
    // 2. Non-special schemes keep an opaque host.
    if (kind == HostKind::Opaque) return parse_opaque_host(input);
    // 4. UTF-8 decode (without BOM) of the percent-decoded input.
    std::string domain = input.find('%') == std::string_view::npos ? std::string(input) : percent_decode(input);
    if (!is_ascii(domain)) domain = utf8::to_valid_utf8(domain);
    // 5-6. Domain to ASCII.
    auto ascii_domain = domain_to_ascii(domain);
    if (!ascii_domain) return ascii_domain;
    // 7. A domain ending in a number must be an IPv4 address.
    if (ends_in_a_number(*ascii_domain)) {
        SCRIBANE_TRY_ASSIGN(ipv4, parse_ipv4(*ascii_domain));
        return serialize_ipv4(ipv4);
    }
    // 8. Return asciiDomain.
    return ascii_domain;
}

}  // namespace scribane::web
