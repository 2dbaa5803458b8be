/*
 * Reads the arguments of a page call out of a parsed simdjson DOM, each read checking the JSON
 * kind and turning a mismatch into an error that names the command and the value's key.
 * ArgumentValue's typed readers return a Result, while its if_* readers return an empty optional
 * instead. ArgumentMap and ArgumentList wrap an object or an array and hand out child values whose
 * keys extend their own, so an error deep inside names its whole path.
 */
#include "uskel/argument_value.hpp"

#include <cmath>

namespace scribane::uskel {

namespace dom = simdjson::dom;

namespace {

// The item's key is the list's key plus its zero-based position: key "items" with index 2 gives
// "items.2".
[[nodiscard]] std::string item_key(std::string_view key, std::size_t index) {
    return std::string(key) + "." + std::to_string(index);
}

}  // namespace

// All three simdjson number types collapse into one Number kind, so the kind never tells an
// integer from a double; NULL_VALUE falls through to Null.
JsonKind json_kind(dom::element_type type) noexcept {
    using dom::element_type;
    switch (type) {
    case element_type::ARRAY: return JsonKind::Array;
    case element_type::OBJECT: return JsonKind::Object;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return JsonKind::Number;
    case element_type::STRING: return JsonKind::String;
    case element_type::BOOL: return JsonKind::Boolean;
    case element_type::NULL_VALUE: break;
    }
    return JsonKind::Null;
}

Error ArgumentValue::invalid(std::string_view detail) const { return invalid_argument(command_, key_, detail); }

Error ArgumentValue::wrong_type(std::string_view expected) const {
    // The found side is described from the value's kind and its own compact JSON text.
    return uskel::wrong_type(command_, key_, describe_found(kind(), simdjson::to_string(element_)), expected);
}

Result<std::string> ArgumentValue::text() const {
    const auto found = if_text();
    if (!found) return wrong_type("a string");
    return std::string(*found);
}

Result<bool> ArgumentValue::boolean() const {
    bool flag = false;
    // get_bool succeeds only on a JSON boolean, so the string "true" or the number 1 is a wrong
    // type.
    if (element_.get_bool().get(flag) != simdjson::SUCCESS) return wrong_type("a boolean");
    return flag;
}

Result<double> ArgumentValue::number() const {
    double number = 0;
    // The kind test admits integers as well as doubles, so 3 reads as 3.0.
    if (kind() != JsonKind::Number || element_.get_double().get(number) != simdjson::SUCCESS) return wrong_type("a number");
    return number;
}

Result<std::uint32_t> ArgumentValue::u32() const {
    std::uint64_t whole = 0;
    if (element_.is_uint64() && element_.get_uint64().get(whole) == simdjson::SUCCESS) {
        // A whole number above the range, such as 4294967296, falls through to the wrong-type
        // error at the end.
        if (whole <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(whole);
    } else if (element_.is_double()) {
        // A page number written with a fraction part of zero ("3.0") is still a whole number.
        double number = 0;
        if (element_.get_double().get(number) != simdjson::SUCCESS) return wrong_type("u32");
        // Only a whole value within range passes: 3.0 gives 3, while 3.5 and -1.0 get the "u32"
        // error.
        if (number >= 0 && number <= 4294967295.0 && std::floor(number) == number) {
            return static_cast<std::uint32_t>(number);
        }
    }
    return wrong_type("u32");
}

Result<std::string> ArgumentValue::bytes() const {
    // A value that is not an array fails here with the expected text "a sequence of bytes".
    SCRIBANE_TRY_ASSIGN(list, this->list("a sequence of bytes"));
    std::string bytes;
    bytes.reserve(list.size());
    for (const ArgumentValue& item : list.items()) {
        std::uint64_t byte = 0;
        // The error names the offending item by its own key, such as "data.4" for the fifth
        // element; 256, -1 and 1.5 all fail.
        if (!item.element_.is_uint64() || item.element_.get_uint64().get(byte) != simdjson::SUCCESS || byte > 255) {
            return item.wrong_type("u8");
        }
        // Each value is stored as one raw byte of the string, so 255 becomes the byte 0xFF.
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(byte)));
    }
    return bytes;
}

Result<std::vector<std::string>> ArgumentValue::texts() const {
    SCRIBANE_TRY_ASSIGN(list, this->list("a sequence"));
    std::vector<std::string> texts;
    for (const ArgumentValue& item : list.items()) {
        // The first item that is not a string ends the read with that item's error, and no partial
        // list is returned.
        SCRIBANE_TRY_ASSIGN(text, item.text());
        texts.push_back(std::move(text));
    }
    return texts;
}

Result<ArgumentMap> ArgumentValue::map(std::string_view expected) const {
    auto found = if_map();
    if (!found) return wrong_type(expected);
    return std::move(*found);
}

Result<ArgumentList> ArgumentValue::list(std::string_view expected) const {
    auto found = if_list();
    if (!found) return wrong_type(expected);
    return std::move(*found);
}

std::optional<std::string_view> ArgumentValue::if_text() const {
    std::string_view text;
    if (element_.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
    return text;
}

std::optional<ArgumentMap> ArgumentValue::if_map() const {
    dom::object object;
    if (element_.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    // The map keeps this value's key, so its members are named "{key}.{name}".
    return ArgumentMap(command_, key_, object);
}

std::optional<ArgumentList> ArgumentValue::if_list() const {
    dom::array array;
    if (element_.get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
    return ArgumentList(command_, key_, array);
}

std::string ArgumentValue::json() const { return simdjson::to_string(element_); }

std::optional<ArgumentValue> ArgumentMap::find(std::string_view name) const {
    dom::element value;
    // A missing name yields nothing, while a JSON null is still returned as a value.
    if (object_[name].get(value) != simdjson::SUCCESS) return std::nullopt;
    return ArgumentValue(command_, member_key(name), value);
}

std::optional<ArgumentValue> ArgumentMap::member(std::string_view name) const {
    auto found = find(name);
    // Unlike find, a null member counts as absent here.
    if (found && found->is_null()) return std::nullopt;
    return found;
}

std::vector<std::pair<std::string_view, ArgumentValue>> ArgumentMap::members() const {
    std::vector<std::pair<std::string_view, ArgumentValue>> members;
    members.reserve(object_.size());
    for (const dom::key_value_pair field : object_) {
        members.emplace_back(field.key, ArgumentValue(command_, member_key(field.key), field.value));
    }
    return members;
}

Error ArgumentMap::invalid_member(std::string_view name, std::string_view detail) const {
    return invalid_argument(command_, member_key(name), detail);
}

// For example, key "options" with name "icon" gives "options.icon".
std::string ArgumentMap::member_key(std::string_view name) const { return key_ + "." + std::string(name); }

std::vector<ArgumentValue> ArgumentList::items() const {
    std::vector<ArgumentValue> items;
    items.reserve(array_.size());
    std::size_t index = 0;
    for (const dom::element item : array_) {
        items.emplace_back(command_, item_key(key_, index++), item);
    }
    return items;
}

}  // namespace scribane::uskel
