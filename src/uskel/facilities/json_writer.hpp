#pragma once
// A small streaming JSON writer for facility replies. Strings are written as the shell's other
// replies are (only '"', '\\' and control characters escaped); numbers in their shortest form;
// a non-finite number is written as null, the only JSON value that can stand for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scribane::uskel {

class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view text);
    JsonWriter& integer(std::int64_t value);
    JsonWriter& unsigned_integer(std::uint64_t value);
    JsonWriter& number(double value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // A value that is already JSON text.
    JsonWriter& raw(std::string_view json);

    [[nodiscard]] std::string take() { return std::move(out_); }

private:
    void before_value();
    std::string out_;
    std::vector<bool> first_;  // one per open container: no member written yet
    bool after_key_ = false;
};

// One-value shorthands.
[[nodiscard]] std::string json_number(double value);
[[nodiscard]] inline std::string json_bool(bool value) { return value ? "true" : "false"; }
inline constexpr std::string_view json_null = "null";

}  // namespace scribane::uskel
