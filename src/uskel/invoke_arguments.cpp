/*
 * Decodes the named arguments of a page call from a JSON payload. The constructor pads the
 * payload's own buffer and starts a simdjson on-demand parse over it. Each accessor then asks
 * Reader::find to rescan the top-level object for its key. find returns a string's text, or a
 * {found} description from describe_found for any other value, and the accessors turn absence or a
 * wrong kind into ArgumentError values. take_text_in_place instead decodes the string's escapes
 * inside the payload buffer and marks the document unreadable, so it must be the last read;
 * raw-bytes payloads are never parsed and every accessor answers them with bytes_payload.
 */
#include "uskel/invoke_arguments.hpp"

#include <simdjson.h>

#include <charconv>
#include <cstring>
#include <cstdint>
#include <system_error>

#include "support/utf8.hpp"

namespace scribane::uskel {

namespace {

namespace od = simdjson::ondemand;

// Only the end is trimmed: a token begins at its value but may carry the whitespace that follows
// it before the next structural character.
[[nodiscard]] std::string_view trim_token(std::string_view token) noexcept {
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r')) {
        token.remove_suffix(1);
    }
    return token;
}

// An optional leading minus, then at least one digit and nothing else; "" and "-" are rejected,
// and "1.0" or "1e3" are not plain, so they take the floating-point path.
[[nodiscard]] bool is_plain_integer(std::string_view token) noexcept {
    std::size_t i = (!token.empty() && token[0] == '-') ? 1 : 0;
    if (i == token.size()) {
        return false;
    }
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') {
            return false;
        }
    }
    return true;
}

// The fewest significant digits that read back to `value`, always with a decimal point:
// positional for exponents -5 to 15 ("100.0", "0.0001"), else "1.25e-7", "1.0e300".
[[nodiscard]] std::string format_floating_point(double value) {
    char buffer[64];
    // With no precision given, scientific to_chars writes the shortest digits that read back to
    // the same double, e.g. 100.0 becomes "1e+02" and 0.0001 becomes "1e-04".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) {
        return "0.0";
    }
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    // The exponent text looks like "+02" or "-04"; from_chars rejects a leading plus, so it is
    // stepped over, while leading zeros parse as usual.
    const std::string_view exponent_text = scientific.substr(e + 1);
    (void)std::from_chars(exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0),
                          exponent_text.data() + exponent_text.size(), exponent);
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    // Example: 1e300 gives digits "1" and exponent 300, so a "0" is added after the point to keep
    // one: "1.0e300"; 1.25e-7 gives "1.25e-7".
    if (exponent < -5 || exponent >= 16) {
        std::string out = sign + digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
        return out + "e" + std::to_string(exponent);
    }
    if (exponent < 0) {
        // Example: 0.0001 has exponent -4, so three zeros follow "0." before the digits "1":
        // "0.0001".
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // Exponent e means e+1 digits before the point: "1e+02" has digits "1" and integral 3, padded
    // to "100.0"; "1.25e+01" has digits "125" and integral 2, split as "12.5"; zero ("0e+00")
    // becomes "0.0".
    const auto integral = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integral) {
        return sign + digits + std::string(integral - digits.size(), '0') + ".0";
    }
    return sign + digits.substr(0, integral) + "." + digits.substr(integral);
}

// Negative integers must fit int64 and others uint64; one that does not, such as
// 18446744073709551616, falls through and is shown as a double ("1.8446744073709552e19").
[[nodiscard]] std::string describe_number(std::string_view token) {
    if (is_plain_integer(token)) {
        if (token[0] == '-') {
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
            if (ec == std::errc() && end == token.data() + token.size()) {
                return "integer `" + std::to_string(value) + "`";
            }
        } else {
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
            if (ec == std::errc() && end == token.data() + token.size()) {
                return "integer `" + std::to_string(value) + "`";
            }
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond double range: the sign decides which infinity it rounds to.
        return std::string("floating point `") + (token.starts_with('-') ? "-inf" : "inf") + "`";
    }
    (void)end;
    return "floating point `" + format_floating_point(value) + "`";
}

// Null and any type not listed above both map to Null.
[[nodiscard]] JsonKind kind_of(od::json_type type) noexcept {
    switch (type) {
    case od::json_type::array: return JsonKind::Array;
    case od::json_type::object: return JsonKind::Object;
    case od::json_type::number: return JsonKind::Number;
    case od::json_type::string: return JsonKind::String;
    case od::json_type::boolean: return JsonKind::Boolean;
    case od::json_type::null: break;
    }
    return JsonKind::Null;
}

}  // namespace

// Booleans are reported by their token text, so any token other than exactly "true" shows as
// false; strings and containers are named without their content.
std::string describe_found(JsonKind kind, std::string_view token) {
    token = trim_token(token);
    switch (kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Boolean: return std::string("boolean `") + (token == "true" ? "true" : "false") + "`";
    case JsonKind::Number: return describe_number(token);
    case JsonKind::String: return "string";
    case JsonKind::Array: return "sequence";
    case JsonKind::Object: return "map";
    }
    return "null";
}

std::string ArgumentError::text() const {
    return "invalid args `" + key + "` for command `" + command + "`: " + detail;
}

ArgumentError ArgumentError::bytes_payload(std::string_view command, std::string_view key) {
    std::string detail = "command ";
    detail.append(command).append(" expected a value for key ").append(key).append(" but the IPC call used a bytes payload");
    return {std::string(command), std::string(key), std::move(detail)};
}

ArgumentError ArgumentError::missing_key(std::string_view command, std::string_view key) {
    std::string detail = "command ";
    detail.append(command).append(" missing required key ").append(key);
    return {std::string(command), std::string(key), std::move(detail)};
}

ArgumentError ArgumentError::wrong_type(std::string_view command, std::string_view key, std::string_view found,
                                        std::string_view expected) {
    std::string detail = "invalid type: ";
    detail.append(found).append(", expected ").append(expected);
    return {std::string(command), std::string(key), std::move(detail)};
}

namespace {

// What one look-up found for a key.
struct Found {
    // Absent also covers a document that is or becomes unreadable; Other means a non-string value
    // whose {found} text is in `text`.
    enum class State { Absent, Text, Other } state = State::Absent;
    std::string text;   // the string's text, or {found} of another value
    JsonKind kind = JsonKind::Null;
    // Set only by a keep_raw look-up; it points into the payload's buffer, not into the parser.
    const char* raw_string = nullptr;  // a string's first byte after its opening quote
};

[[nodiscard]] int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Big-endian accumulation: "00e9" gives 0x00E9. The pointer advances past every digit read, and
// stops just past a bad one.
[[nodiscard]] bool read_hex4(const char*& p, unsigned& value) noexcept {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hex_digit(*p++);
        if (digit < 0) {
            return false;
        }
        value = value << 4 | static_cast<unsigned>(digit);
    }
    return true;
}

// SWAR test of eight bytes at once: XOR with a repeated quote or backslash zeroes exactly the
// matching bytes for has_zero, and subtracting 0x20 from each byte flags bytes below 0x20. A true
// result only sends the caller to the exact byte loop, so a borrow-caused false alarm costs only
// speed.
[[nodiscard]] inline bool word_needs_care(std::uint64_t word) noexcept {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    auto has_zero = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    const bool control = ((word - ones * 0x20) & ~word & highs) != 0;
    return control || has_zero(word ^ (ones * '"')) || has_zero(word ^ (ones * '\\'));
}

// Decodes the JSON string starting at `start` (after its opening quote) onto itself: the decoded
// text is never longer than its escaped form. None for a malformed string (a bad escape, an
// unpaired surrogate, a raw control character).
[[nodiscard]] std::optional<std::string_view> unescape_in_place(char* start) noexcept {
    const char* in = start;
    char* out = start;
    for (;;) {
        // Whole words without a quote, backslash or control character move as they are. The
        // payload keeps padding room after the text, so a word may reach past the string's end.
        for (;;) {
            std::uint64_t word;
            std::memcpy(&word, in, sizeof word);
            if (word_needs_care(word)) {
                break;
            }
            std::memcpy(out, &word, sizeof word);
            in += 8;
            out += 8;
        }
        // Copy the plain run up to the next quote, backslash or control character.
        const char* run = in;
        while (static_cast<unsigned char>(*in) >= 0x20 && *in != '"' && *in != '\\') {
            ++in;
        }
        const auto length = static_cast<std::size_t>(in - run);
        // The regions may overlap once out trails in, so memmove is used; it is skipped while
        // nothing has been shortened yet and out still equals in.
        if (out != run && length > 0) {
            std::memmove(out, run, length);
        }
        out += length;
        // The stopping byte decides: a quote ends the string, a backslash starts an escape, and
        // anything else is a raw control character.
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
            unsigned cp = 0;
            if (!read_hex4(in, cp)) {
                return std::nullopt;
            }
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned low = 0;
                if (in[0] != '\\' || in[1] != 'u') {
                    return std::nullopt;
                }
                in += 2;
                if (!read_hex4(in, low) || low < 0xDC00 || low > 0xDFFF) {
                    return std::nullopt;
                }
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                // A low surrogate with no high one before it is malformed.
                return std::nullopt;
            }
            out = utf8::encode(out, static_cast<char32_t>(cp));
            break;
        }
        default: return std::nullopt;
        }
    }
}

}  // namespace

// Owns the parser and its document; readable is false when the parse failed at construction, after
// any failure in find, or after take_text_in_place.
struct InvokeArguments::Reader {
    od::parser parser;
    od::document document;
    bool readable = false;

    // A document found malformed part-way is not readable JSON: it has no members, now or on any
    // later look-up (the parser gives up on it, and rewinding it then would touch no buffer).
    Found unreadable() {
        readable = false;
        return {};
    }

    // Scans every top-level member, keeping the last one named `key`.
    Found find(std::string_view key, bool keep_raw = false) {
        Found found;
        if (!readable) {
            return found;
        }
        // On-demand iteration only moves forward, so each look-up rewinds and rescans the whole
        // object.
        document.rewind();
        od::object object;
        if (document.get_object().get(object) != simdjson::SUCCESS) {
            return unreadable();
        }
        // The loop does not stop at a match, so a later member with the same name overwrites an
        // earlier one: the last wins.
        for (auto field_result : object) {
            od::field field;
            if (std::move(field_result).get(field) != simdjson::SUCCESS) {
                return unreadable();
            }
            std::string_view name;
            if (field.unescaped_key().get(name) != simdjson::SUCCESS) {
                return unreadable();
            }
            if (name != key) {
                continue;
            }
            od::value value = field.value();
            od::json_type type;
            if (value.type().get(type) != simdjson::SUCCESS) {
                return unreadable();
            }
            found.kind = kind_of(type);
            if (type == od::json_type::string) {
                std::string_view text;
                // With keep_raw the string is not decoded by simdjson, leaving its escaped bytes
                // in the buffer for unescape_in_place.
                if (!keep_raw && value.get_string().get(text) != simdjson::SUCCESS) {
                    return unreadable();
                }
                found.state = Found::State::Text;
                if (keep_raw) {
                    od::raw_json_string raw;
                    if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS) {
                        return unreadable();
                    }
                    found.raw_string = raw.raw();
                    // Keeps scanning, so a later duplicate replaces this raw pointer too.
                    continue;
                }
                found.text.assign(text);
            } else {
                // Only scalars' text matters for {found}; a container's token is its bracket.
                found.state = Found::State::Other;
                found.text = describe_found(found.kind, value.raw_json_token());
            }
        }
        return found;
    }
};

InvokeArguments::InvokeArguments(InvokePayload& payload)
    : raw_(payload.kind == InvokePayload::Kind::Raw), reader_(std::make_unique<Reader>()) {
    if (raw_) {
        return;
    }
    std::string& text = payload.data;
    const std::size_t size = text.size();
    // simdjson reads up to SIMDJSON_PADDING bytes past the text, and the word loop in
    // unescape_in_place relies on that room too; the reserve may reallocate, so it comes before
    // any pointer into the text is taken.
    text.reserve(size + simdjson::SIMDJSON_PADDING);
    // A failed start of the parse leaves readable false, so every later look-up finds the key
    // absent.
    reader_->readable = reader_->parser.iterate(simdjson::padded_string_view(text.data(), size, text.capacity()))
                            .get(reader_->document) == simdjson::SUCCESS;
}

InvokeArguments::~InvokeArguments() = default;

Decoded<std::string> InvokeArguments::text(std::string_view command, std::string_view key) {
    if (raw_) {
        return ArgumentError::bytes_payload(command, key);
    }
    Found found = reader_->find(key);
    switch (found.state) {
    case Found::State::Absent: return ArgumentError::missing_key(command, key);
    case Found::State::Text: return std::move(found.text);
    case Found::State::Other: break;
    }
    // A null value lands here as "invalid type: null, expected a string".
    return ArgumentError::wrong_type(command, key, found.text);
}

Decoded<std::optional<std::string>> InvokeArguments::optional_text(std::string_view command, std::string_view key) {
    if (raw_) {
        return ArgumentError::bytes_payload(command, key);
    }
    Found found = reader_->find(key);
    switch (found.state) {
    case Found::State::Absent: return std::optional<std::string>();
    case Found::State::Text: return std::optional<std::string>(std::move(found.text));
    case Found::State::Other: break;
    }
    // Unlike text, an explicit null counts the same as an absent key.
    if (found.kind == JsonKind::Null) {
        return std::optional<std::string>();
    }
    return ArgumentError::wrong_type(command, key, found.text);
}

Decoded<std::string_view> InvokeArguments::take_text_in_place(std::string_view command, std::string_view key) {
    if (raw_) {
        return ArgumentError::bytes_payload(command, key);
    }
    Found found = reader_->find(key, true);
    switch (found.state) {
    case Found::State::Absent: return ArgumentError::missing_key(command, key);
    case Found::State::Other: return ArgumentError::wrong_type(command, key, found.text);
    case Found::State::Text: break;
    }
    // Cleared before decoding, so even a failed decode leaves the document unreadable: escapes
    // rewritten in place no longer form the parsed JSON.
    reader_->readable = false;
    // The parser only read the buffer, which the payload owns; writing into it is ours to do.
    auto text = unescape_in_place(const_cast<char*>(found.raw_string));
    if (!text) {
        // A malformed string is reported as a missing key, not a wrong type.
        return ArgumentError::missing_key(command, key);
    }
    return *text;
}

}  // namespace scribane::uskel
