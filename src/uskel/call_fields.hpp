#pragma once
// The fields of a bridge call as the transports read them from what the engine hands over,
// without the engine:
//   request path   "/" followed by the percent-encoded command; every "%" must start "%XX" (hex,
//                  either case), and a command holding a NUL byte is malformed
//   id header      decimal digits only (leading zeros allowed; no sign, space or fraction),
//                  at most 4294967295
//   id number      a posted message's callback or error: a whole number from 0 to 4294967295
//   media type     "application/json" (a JSON payload) or "application/octet-stream" (raw bytes),
//                  compared exactly; anything else is not a payload the bridge reads
// Every header of a request is handed on, the transport's own "Uskel-" ones included: the page
// script strips page-given "Uskel-" headers, and the channel facility reads its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "uskel/command_call.hpp"

namespace scribane::uskel {

// The command named by an ipc:// request path, or none when the path cannot name one.
[[nodiscard]] std::optional<std::string> command_from_request_path(std::string_view path);

// A "Uskel-Callback" or "Uskel-Error" header value; none for an absent or malformed one.
[[nodiscard]] std::optional<std::uint32_t> parse_call_id(std::optional<std::string_view> text) noexcept;

// A posted message's "callback" or "error" number; none unless a whole number in range.
[[nodiscard]] std::optional<std::uint32_t> call_id_from_number(double number) noexcept;

// The payload kind for a request's media type (its Content-Type without parameters).
[[nodiscard]] std::optional<InvokePayload::Kind> payload_kind_for(std::optional<std::string_view> media_type) noexcept;

}  // namespace scribane::uskel
