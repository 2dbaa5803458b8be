#include "uskel/call_fields.hpp"

#include <charconv>
#include <cmath>

namespace scribane::uskel {

namespace {

[[nodiscard]] int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> command_from_request_path(std::string_view path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    path.remove_prefix(1);
    std::string command;
    command.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            const int high = i + 2 < path.size() ? hex_value(path[i + 1]) : -1;
            const int low = i + 2 < path.size() ? hex_value(path[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(static_cast<unsigned char>(high << 4 | low));
            i += 2;
        }
        // A NUL would cut the command short wherever it is handled as a C string.
        if (c == '\0') return std::nullopt;
        command += c;
    }
    return command;
}

std::optional<std::uint32_t> parse_call_id(std::optional<std::string_view> text) noexcept {
    if (!text) return std::nullopt;
    const char* end = text->data() + text->size();
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> call_id_from_number(double number) noexcept {
    if (!(number >= 0 && number <= 4294967295.0) || std::floor(number) != number) return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

std::optional<InvokePayload::Kind> payload_kind_for(std::optional<std::string_view> media_type) noexcept {
    if (media_type == "application/json") return InvokePayload::Kind::Json;
    if (media_type == "application/octet-stream") return InvokePayload::Kind::Raw;
    return std::nullopt;
}

}  // namespace scribane::uskel
