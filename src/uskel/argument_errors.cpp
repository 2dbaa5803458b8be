/*
 * Builds the error texts of argument decoding: describe_found names the JSON value that was found,
 * and each error maker composes its detail and hands it to invalid_argument, which adds the key
 * and the command. A number is named by first trying an exact 64-bit integer parse and otherwise
 * reading it as a double, whose text comes from floating_point_text.
 */
#include "uskel/argument_errors.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

#include "support/ascii.hpp"
#include "uskel/floating_point_text.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace {

// Only an optional leading '-' followed by at least one ASCII digit passes: "" and "-" fail, "+1",
// "1.0" and "1e3" take the double path, and leading zeros are kept ("007" later reads as 7).
[[nodiscard]] bool is_plain_integer(std::string_view token) noexcept {
    std::size_t i = (!token.empty() && token[0] == '-') ? 1 : 0;
    if (i == token.size()) {
        return false;
    }
    for (; i < token.size(); ++i) {
        if (!ascii::is_digit(token[i])) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] std::string describe_number(std::string_view token) {
    if (is_plain_integer(token)) {
        // The token is not empty here, because is_plain_integer rejects the empty one; the sign
        // picks the signed type, so positive values up to 2^64-1 still fit the unsigned one.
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
    // Integers that overflow 64 bits also land here: "18446744073709551616" fails the unsigned
    // parse and is described as a floating point.
    double value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond double range: the sign decides which infinity it rounds to.
        return std::string("floating point `") + (token.starts_with('-') ? "-inf" : "inf") + "`";
    }
    (void)end;
    return "floating point `" + floating_point_text(value) + "`";
}

}  // namespace

std::string describe_found(JsonKind kind, std::string_view token) {
    token = trim_json_space_end(token);
    switch (kind) {
    case JsonKind::Null: return "null";
    // Any boolean token other than "true" is reported as false.
    case JsonKind::Boolean: return std::string("boolean `") + (token == "true" ? "true" : "false") + "`";
    case JsonKind::Number: return describe_number(token);
    case JsonKind::String: return "string";
    case JsonKind::Array: return "sequence";
    case JsonKind::Object: return "map";
    }
    return "null";
}

Error invalid_argument(std::string_view command, std::string_view key, std::string_view detail) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(detail);
    return make_error(std::move(text));
}

Error bytes_payload(std::string_view command, std::string_view key) {
    std::string detail = "command ";
    detail.append(command).append(" expected a value for key ").append(key).append(" but the IPC call used a bytes payload");
    return invalid_argument(command, key, detail);
}

// The command and key appear twice: missing_key("open", "path") gives "invalid args `path` for
// command `open`: command open missing required key path".
Error missing_key(std::string_view command, std::string_view key) {
    std::string detail = "command ";
    detail.append(command).append(" missing required key ").append(key);
    return invalid_argument(command, key, detail);
}

Error wrong_type(std::string_view command, std::string_view key, std::string_view found, std::string_view expected) {
    std::string detail = "invalid type: ";
    detail.append(found).append(", expected ").append(expected);
    return invalid_argument(command, key, detail);
}

}  // namespace scribane::uskel
