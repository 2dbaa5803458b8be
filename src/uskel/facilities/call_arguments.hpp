#pragma once
// The named arguments of one facility command: the members of the payload's top-level JSON
// object. Errors read as the bridge's other argument errors:
//   "invalid args `{key}` for command `{command}`: {detail}"
// (missing key, wrong type with the found value described, bytes payload). Nested values are
// named by a dotted key ("options.text", "items.2").
//
// A required argument that is absent is "missing"; null where a value is required is a wrong
// type; an optional argument may be absent or null.

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "uskel/command_call.hpp"

namespace scribane::uskel {

using JsonElement = simdjson::dom::element;

// The error of a value of the wrong type: "... invalid type: {found}, expected {expected}".
[[nodiscard]] Error wrong_type(std::string_view command, std::string_view key, JsonElement found,
                               std::string_view expected);
// An argument that is well-typed but not acceptable: "invalid args `{key}` for command `{command}`: {detail}".
[[nodiscard]] Error invalid_argument(std::string_view command, std::string_view key, std::string_view detail);

// Element readers for nested values.
[[nodiscard]] Result<std::string> element_text(std::string_view command, std::string_view key, JsonElement value);
[[nodiscard]] Result<bool> element_boolean(std::string_view command, std::string_view key, JsonElement value);
[[nodiscard]] Result<double> element_number(std::string_view command, std::string_view key, JsonElement value);
// A whole number in [0, 2^32 - 1]: resource ids, callback ids, positions, pixel counts.
[[nodiscard]] Result<std::uint32_t> element_u32(std::string_view command, std::string_view key, JsonElement value);
// A list of whole numbers in [0, 255].
[[nodiscard]] Result<std::string> element_bytes(std::string_view command, std::string_view key, JsonElement value);
[[nodiscard]] Result<std::vector<std::string>> element_texts(std::string_view command, std::string_view key,
                                                             JsonElement value);
// The value as compact JSON text (for payloads passed on unchanged).
[[nodiscard]] std::string element_json(JsonElement value);
[[nodiscard]] inline bool is_null(JsonElement value) noexcept { return value.is_null(); }

class CallArguments {
public:
    CallArguments(std::string_view command, const InvokePayload& payload);
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    [[nodiscard]] const std::string& command() const noexcept { return command_; }

    // The member, null included; none when absent.
    [[nodiscard]] std::optional<JsonElement> find(std::string_view key) const;
    // The member, which must be present (null included).
    [[nodiscard]] Result<JsonElement> required(std::string_view key) const;
    // The member unless absent or null.
    [[nodiscard]] Result<std::optional<JsonElement>> optional(std::string_view key) const;

    [[nodiscard]] Result<std::string> text(std::string_view key) const;
    [[nodiscard]] Result<std::optional<std::string>> optional_text(std::string_view key) const;
    [[nodiscard]] Result<bool> boolean(std::string_view key) const;
    [[nodiscard]] Result<double> number(std::string_view key) const;
    [[nodiscard]] Result<std::uint32_t> u32(std::string_view key) const;
    [[nodiscard]] Result<std::string> bytes(std::string_view key) const;
    [[nodiscard]] Result<std::vector<std::string>> texts(std::string_view key) const;

private:
    std::string command_;
    bool raw_ = false;
    simdjson::dom::parser parser_;
    std::optional<simdjson::dom::object> object_;
};

}  // namespace scribane::uskel
