#pragma once
// Named arguments of a page call: the members of the payload's top-level JSON object, looked up
// by exact, byte-for-byte name (the last one wins when a name repeats). A payload that is raw
// bytes, not an object or not readable JSON has no members.
//
// A failed decoding reads "invalid args `{key}` for command `{command}`: {detail}", the detail
// being one of
//   "command {command} expected a value for key {key} but the IPC call used a bytes payload"
//   "command {command} missing required key {key}"
//   "invalid type: {found}, expected a string"
// with {found} "null", "boolean `true`", "integer `5`", "floating point `1.5`", "sequence", "map".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include "support/result.hpp"

#include "uskel/command_call.hpp"

namespace scribane::uskel {

enum class JsonKind { Null, Boolean, Number, String, Array, Object };

// {found} for a JSON value of `kind` whose text is `token` (its text matters for booleans and
// numbers only). Numbers without fraction or exponent that fit 64 bits are integers; any other
// number is written in its shortest round-trip form, always with a decimal point.
[[nodiscard]] std::string describe_found(JsonKind kind, std::string_view token);

struct ArgumentError {
    std::string command;
    std::string key;
    std::string detail;

    [[nodiscard]] std::string text() const;

    [[nodiscard]] static ArgumentError bytes_payload(std::string_view command, std::string_view key);
    [[nodiscard]] static ArgumentError missing_key(std::string_view command, std::string_view key);
    [[nodiscard]] static ArgumentError wrong_type(std::string_view command, std::string_view key, std::string_view found,
                                                  std::string_view expected = "a string");
};

template <typename T>
using Decoded = Result<T, ArgumentError>;

class InvokeArguments {
public:
    // Reads `payload` in place (it may get padding room appended to its capacity, never to its
    // text); `payload` must outlive this object.
    explicit InvokeArguments(InvokePayload& payload);
    ~InvokeArguments();
    InvokeArguments(const InvokeArguments&) = delete;
    InvokeArguments& operator=(const InvokeArguments&) = delete;

    // A required text argument: a copy of the JSON string's text.
    [[nodiscard]] Decoded<std::string> text(std::string_view command, std::string_view key);

    // An optional text argument: none when absent or null.
    [[nodiscard]] Decoded<std::optional<std::string>> optional_text(std::string_view command, std::string_view key);

    // A required text argument decoded inside the payload's own buffer, without a copy: the
    // view lives as long as the payload. The last read of this object: the payload is no longer
    // JSON afterwards, so every later call finds nothing.
    [[nodiscard]] Decoded<std::string_view> take_text_in_place(std::string_view command, std::string_view key);

    [[nodiscard]] bool is_raw() const noexcept { return raw_; }

private:
    struct Reader;
    bool raw_;
    std::unique_ptr<Reader> reader_;
};

}  // namespace scribane::uskel
