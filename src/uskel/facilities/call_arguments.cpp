/*
 * Reads a facility command's named arguments from its payload. The constructor parses a JSON
 * payload once into the parser it owns and keeps only a top-level object. A raw byte payload is
 * only marked, so every lookup reports a bytes-payload error. The typed accessors go through
 * required or optional, then find, then an element_* reader. Each reader checks the JSON type and
 * words its errors through ArgumentError. Elements handed out point into parser_, so they stay
 * usable only while this CallArguments lives and is not moved or copied.
 */
#include "uskel/facilities/call_arguments.hpp"

#include <cmath>

#include "uskel/invoke_arguments.hpp"
#include "uskel/json_kind.hpp"

namespace scribane::uskel {

namespace {

namespace dom = simdjson::dom;

// Carries over only ArgumentError's text, as an Error.
[[nodiscard]] Error from(const ArgumentError& error) { return make_error(error.text()); }

}  // namespace

Error wrong_type(std::string_view command, std::string_view key, JsonElement found, std::string_view expected) {
    // The found value is shown as its JSON text next to a description of its kind.
    const std::string token = simdjson::to_string(found);
    return from(ArgumentError::wrong_type(command, key, describe_found(json_kind(found.type()), token), expected));
}

Error invalid_argument(std::string_view command, std::string_view key, std::string_view detail) {
    return from(ArgumentError{std::string(command), std::string(key), std::string(detail)});
}

Result<std::string> element_text(std::string_view command, std::string_view key, JsonElement value) {
    std::string_view text;
    // get_string fails for every non-string value, null included, which gives the wrong-type
    // error.
    if (value.get_string().get(text) != simdjson::SUCCESS) return wrong_type(command, key, value, "a string");
    return std::string(text);
}

Result<bool> element_boolean(std::string_view command, std::string_view key, JsonElement value) {
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS) return wrong_type(command, key, value, "a boolean");
    return flag;
}

Result<double> element_number(std::string_view command, std::string_view key, JsonElement value) {
    // Anything the kind check does not classify as a number is rejected before any conversion is
    // tried.
    if (json_kind(value.type()) != JsonKind::Number) return wrong_type(command, key, value, "a number");
    double number = 0;
    if (value.get_double().get(number) != simdjson::SUCCESS) return wrong_type(command, key, value, "a number");
    return number;
}

Result<std::uint32_t> element_u32(std::string_view command, std::string_view key, JsonElement value) {
    std::uint64_t whole = 0;
    // Integers from 0 to 4294967295 pass; 4294967296 fails the range test. A negative integer is
    // neither uint64 nor double and falls through to the error.
    if (value.is_uint64() && value.get_uint64().get(whole) == simdjson::SUCCESS) {
        if (whole <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(whole);
    } else if (value.is_double()) {
        // A page number written with a fraction part of zero ("3.0") is still a whole number.
        double number = 0;
        if (value.get_double().get(number) != simdjson::SUCCESS) return wrong_type(command, key, value, "u32");
        // 3.0 gives 3, while 3.5, -1.0 and 5e9 are rejected.
        if (number >= 0 && number <= 4294967295.0 && std::floor(number) == number) {
            return static_cast<std::uint32_t>(number);
        }
    }
    return wrong_type(command, key, value, "u32");
}

Result<std::string> element_bytes(std::string_view command, std::string_view key, JsonElement value) {
    dom::array list;
    if (value.get_array().get(list) != simdjson::SUCCESS) return wrong_type(command, key, value, "a sequence of bytes");
    std::string bytes;
    bytes.reserve(list.size());
    std::size_t at = 0;
    for (JsonElement item : list) {
        std::uint64_t byte = 0;
        // Each item must be an unsigned integer of at most 255, so 255.0 written as a double is
        // rejected; the error names the item, e.g. "data.3" for the fourth.
        if (!item.is_uint64() || item.get_uint64().get(byte) != simdjson::SUCCESS || byte > 255) {
            return wrong_type(command, std::string(key) + "." + std::to_string(at), item, "u8");
        }
        // 200 is stored as the single byte 0xC8 in the string.
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(byte)));
        ++at;
    }
    return bytes;
}

Result<std::vector<std::string>> element_texts(std::string_view command, std::string_view key, JsonElement value) {
    dom::array list;
    if (value.get_array().get(list) != simdjson::SUCCESS) return wrong_type(command, key, value, "a sequence");
    std::vector<std::string> texts;
    std::size_t at = 0;
    for (JsonElement item : list) {
        auto text = element_text(command, std::string(key) + "." + std::to_string(at), item);
        // The first item that is not a string stops the read, and its error names the item's
        // index, e.g. "names.2".
        if (!text) return std::move(text).error();
        texts.push_back(std::move(text).value());
        ++at;
    }
    return texts;
}

std::string element_json(JsonElement value) { return simdjson::to_string(value); }

CallArguments::CallArguments(std::string_view command, const InvokePayload& payload) : command_(command) {
    // A raw payload is never parsed; raw_ makes each later lookup fail with the bytes-payload
    // error.
    if (payload.kind == InvokePayload::Kind::Raw) {
        raw_ = true;
        return;
    }
    // A payload that is not a readable JSON object has no members.
    dom::element root;
    // Unparsable text leaves object_ empty, so every required key is then reported as missing
    // rather than as a parse error.
    if (parser_.parse(payload.data.data(), payload.data.size()).get(root) != simdjson::SUCCESS) return;
    dom::object object;
    // A root that parses but is not an object, such as an array or a number, also leaves no
    // members.
    if (root.get_object().get(object) == simdjson::SUCCESS) object_ = object;
}

std::optional<JsonElement> CallArguments::find(std::string_view key) const {
    if (!object_) return std::nullopt;
    // The last member of a repeated name wins, as the bridge's own reader has it.
    std::optional<JsonElement> found;
    // Each call scans every member from the start, and there is no index.
    for (auto field : *object_) {
        if (field.key == key) found = field.value;
    }
    return found;
}

Result<JsonElement> CallArguments::required(std::string_view key) const {
    // The raw check comes first, so a bytes payload never reports a missing key.
    if (raw_) return from(ArgumentError::bytes_payload(command_, key));
    auto found = find(key);
    if (!found) return from(ArgumentError::missing_key(command_, key));
    return *found;
}

Result<std::optional<JsonElement>> CallArguments::optional(std::string_view key) const {
    if (raw_) return from(ArgumentError::bytes_payload(command_, key));
    auto found = find(key);
    // Null and absence are both returned as an empty optional, with no error.
    if (!found || found->is_null()) return std::optional<JsonElement>{};
    return found;
}

Result<std::string> CallArguments::text(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::move(value).error();
    return element_text(command_, key, *value);
}

Result<std::optional<std::string>> CallArguments::optional_text(std::string_view key) const {
    auto value = optional(key);
    if (!value) return std::move(value).error();
    // An absent or null argument gives an empty optional; a present value that is not a string is
    // a wrong-type error.
    if (!*value) return std::optional<std::string>{};
    auto text = element_text(command_, key, **value);
    if (!text) return std::move(text).error();
    return std::optional<std::string>(std::move(text).value());
}

Result<bool> CallArguments::boolean(std::string_view key) const {
    // A required argument that is present but null reaches the reader and fails there as a wrong
    // type, not as missing.
    auto value = required(key);
    if (!value) return std::move(value).error();
    return element_boolean(command_, key, *value);
}

Result<double> CallArguments::number(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::move(value).error();
    return element_number(command_, key, *value);
}

Result<std::uint32_t> CallArguments::u32(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::move(value).error();
    return element_u32(command_, key, *value);
}

Result<std::string> CallArguments::bytes(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::move(value).error();
    return element_bytes(command_, key, *value);
}

Result<std::vector<std::string>> CallArguments::texts(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::move(value).error();
    return element_texts(command_, key, *value);
}

}  // namespace scribane::uskel
