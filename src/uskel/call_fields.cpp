/*
 * Turns the raw fields a transport receives into bridge values: the command from a request path, a
 * call id from header text or a posted number, and the payload kind from a media type. Each
 * malformed input yields none rather than an error.
 */
#include "uskel/call_fields.hpp"

#include <charconv>
#include <cmath>

#include "web/percent_encoding.hpp"

namespace scribane::uskel {

std::optional<std::string> command_from_request_path(std::string_view path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    std::optional<std::string> command = web::percent_decode_strict(path.substr(1));
    // A NUL would cut the command short wherever it is handled as a C string.
    if (!command || command->find('\0') != std::string::npos) return std::nullopt;
    return command;
}

std::optional<std::uint32_t> parse_call_id(std::optional<std::string_view> text) noexcept {
    if (!text) return std::nullopt;
    const char* end = text->data() + text->size();
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    // from_chars stops at the first non-digit and fails on overflow, so "12x" (stop short of end),
    // "4294967296" (out of range) and an empty text are all rejected.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> call_id_from_number(double number) noexcept {
    // The negated range test also turns NaN away, since every comparison with NaN is false.
    if (!(number >= 0 && number <= 4294967295.0) || std::floor(number) != number) return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

std::optional<InvokePayload::Kind> payload_kind_for(std::optional<std::string_view> media_type) noexcept {
    if (media_type == "application/json") return InvokePayload::Kind::Json;
    if (media_type == "application/octet-stream") return InvokePayload::Kind::Raw;
    return std::nullopt;
}

}  // namespace scribane::uskel
