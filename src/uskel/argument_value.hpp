#pragma once
// One argument value as the page sent it, at any depth, named in errors by its key: "options",
// "items.2", "options.items.0.icon". Reading it as a type gives the value or that argument's
// error; a value that may take several forms is probed with the if_* readers, which fail quietly.
// Maps and lists name their members "{key}.{name}" and their items "{key}.{index}". A value
// points into the arguments it came from, which must outlive it.

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.hpp"
#include "uskel/argument_errors.hpp"

namespace scribane::uskel {

[[nodiscard]] JsonKind json_kind(simdjson::dom::element_type type) noexcept;

class ArgumentMap;
class ArgumentList;

class ArgumentValue {
public:
    ArgumentValue(std::string_view command, std::string key, simdjson::dom::element element)
        : command_(command), key_(std::move(key)), element_(element) {}

    [[nodiscard]] std::string_view command() const noexcept { return command_; }
    [[nodiscard]] const std::string& key() const noexcept { return key_; }
    [[nodiscard]] JsonKind kind() const noexcept { return json_kind(element_.type()); }
    [[nodiscard]] bool is_null() const noexcept { return kind() == JsonKind::Null; }
    // The same value, named in errors by `key`.
    [[nodiscard]] ArgumentValue named(std::string key) const { return {command_, std::move(key), element_}; }

    // The error of this value when it is well-typed but not acceptable.
    [[nodiscard]] Error invalid(std::string_view detail) const;
    // "... invalid type: {found}, expected {expected}", {found} naming this value.
    [[nodiscard]] Error wrong_type(std::string_view expected) const;

    [[nodiscard]] Result<std::string> text() const;
    [[nodiscard]] Result<bool> boolean() const;
    [[nodiscard]] Result<double> number() const;
    // A whole number in [0, 2^32 - 1]: resource ids, callback ids, positions, pixel counts.
    [[nodiscard]] Result<std::uint32_t> u32() const;
    // A list of whole numbers in [0, 255].
    [[nodiscard]] Result<std::string> bytes() const;
    [[nodiscard]] Result<std::vector<std::string>> texts() const;
    // A map or a list; `expected` names it in the type error.
    [[nodiscard]] Result<ArgumentMap> map(std::string_view expected) const;
    [[nodiscard]] Result<ArgumentList> list(std::string_view expected) const;

    [[nodiscard]] std::optional<std::string_view> if_text() const;
    [[nodiscard]] std::optional<ArgumentMap> if_map() const;
    [[nodiscard]] std::optional<ArgumentList> if_list() const;

    // The value as compact JSON text (for payloads passed on unchanged).
    [[nodiscard]] std::string json() const;

private:
    std::string_view command_;
    std::string key_;
    simdjson::dom::element element_;
};

class ArgumentMap {
public:
    ArgumentMap(std::string_view command, std::string key, simdjson::dom::object object)
        : command_(command), key_(std::move(key)), object_(object) {}

    [[nodiscard]] std::size_t size() const noexcept { return object_.size(); }
    // The first member of that name, null included; none when absent.
    [[nodiscard]] std::optional<ArgumentValue> find(std::string_view name) const;
    // The first member of that name unless absent or null.
    [[nodiscard]] std::optional<ArgumentValue> member(std::string_view name) const;
    // Every member with its name, in the page's order.
    [[nodiscard]] std::vector<std::pair<std::string_view, ArgumentValue>> members() const;
    // The error of a member, present or not, that is not acceptable.
    [[nodiscard]] Error invalid_member(std::string_view name, std::string_view detail) const;

private:
    [[nodiscard]] std::string member_key(std::string_view name) const;

    std::string_view command_;
    std::string key_;
    simdjson::dom::object object_;
};

class ArgumentList {
public:
    ArgumentList(std::string_view command, std::string key, simdjson::dom::array array)
        : command_(command), key_(std::move(key)), array_(array) {}

    [[nodiscard]] std::size_t size() const noexcept { return array_.size(); }
    [[nodiscard]] std::vector<ArgumentValue> items() const;

private:
    std::string_view command_;
    std::string key_;
    simdjson::dom::array array_;
};

}  // namespace scribane::uskel
