#pragma once
// The named arguments of one page command: the members of the payload's top-level JSON object,
// looked up by exact, byte-for-byte name (the last one wins when a name repeats). A payload that
// is raw bytes, not an object or not readable JSON has no members. A failed decoding gives the
// texts of argument_errors.hpp; a member read as a value is read further as argument_value.hpp
// says.
//
// A required argument that is absent is "missing"; null where a value is required is a wrong
// type; an optional argument may be absent or null.
//
// The top-level object is read in place, inside the payload's own buffer; a member that is read
// as a JSON value (a number, a list, an object) is parsed on its own, so a large text member is
// never copied into a parsed tree.

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "uskel/argument_errors.hpp"
#include "uskel/argument_value.hpp"
#include "uskel/command_call.hpp"

namespace scribane::uskel {

class CallArguments {
public:
    // Reads `payload` in place (it may get padding room appended to its capacity, never to its
    // text); `payload` must outlive this object, and this object every value it hands out.
    CallArguments(std::string_view command, InvokePayload& payload);
    ~CallArguments();
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    [[nodiscard]] const std::string& command() const noexcept { return command_; }
    [[nodiscard]] bool is_raw() const noexcept { return raw_; }

    // The member, null included; none when absent.
    [[nodiscard]] std::optional<ArgumentValue> find(std::string_view key) const;
    // The member, which must be present (null included).
    [[nodiscard]] Result<ArgumentValue> required(std::string_view key) const;
    // The member unless absent or null.
    [[nodiscard]] Result<std::optional<ArgumentValue>> optional(std::string_view key) const;

    // A required text argument: a copy of the JSON string's text.
    [[nodiscard]] Result<std::string> text(std::string_view key) const;
    // An optional text argument: none when absent or null.
    [[nodiscard]] Result<std::optional<std::string>> optional_text(std::string_view key) const;
    [[nodiscard]] Result<bool> boolean(std::string_view key) const;
    [[nodiscard]] Result<double> number(std::string_view key) const;
    [[nodiscard]] Result<std::uint32_t> u32(std::string_view key) const;
    [[nodiscard]] Result<std::string> bytes(std::string_view key) const;
    [[nodiscard]] Result<std::vector<std::string>> texts(std::string_view key) const;

    // A required text argument decoded inside the payload's own buffer, without a copy: the
    // view lives as long as the payload. The last read of this object: the payload is no longer
    // JSON afterwards, so every later look-up finds nothing.
    [[nodiscard]] Result<std::string_view> take_text_in_place(std::string_view key);

private:
    struct Reader;
    std::string command_;
    bool raw_;
    std::unique_ptr<Reader> reader_;
};

}  // namespace scribane::uskel
