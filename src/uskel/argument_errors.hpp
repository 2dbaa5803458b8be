#pragma once
// The texts of a failed argument decoding: "invalid args `{key}` for command `{command}`:
// {detail}", the detail being one of
//   "command {command} expected a value for key {key} but the IPC call used a bytes payload"
//   "command {command} missing required key {key}"
//   "invalid type: {found}, expected {expected}"
// or a command's own. {found} is "null", "boolean `true`", "integer `5`", "floating point
// `1.5`", "string", "sequence" or "map". Nested values are named by a dotted key
// ("options.text", "items.2").

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

enum class JsonKind { Null, Boolean, Number, String, Array, Object };

// {found} for a JSON value of `kind` whose text is `token` (its text matters for booleans and
// numbers only). Numbers without fraction or exponent that fit 64 bits are integers; any other
// number is written in its shortest round-trip form, always with a decimal point.
[[nodiscard]] std::string describe_found(JsonKind kind, std::string_view token);

// The error of an argument that is well-typed but not acceptable, or of any other `detail`.
[[nodiscard]] Error invalid_argument(std::string_view command, std::string_view key, std::string_view detail);
[[nodiscard]] Error bytes_payload(std::string_view command, std::string_view key);
[[nodiscard]] Error missing_key(std::string_view command, std::string_view key);
// The error of a value of the wrong type, which `found` names.
[[nodiscard]] Error wrong_type(std::string_view command, std::string_view key, std::string_view found,
                               std::string_view expected);

}  // namespace scribane::uskel
