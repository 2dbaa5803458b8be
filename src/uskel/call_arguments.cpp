#include "uskel/call_arguments.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "support/json_string.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace dom = simdjson::dom;
namespace od = simdjson::ondemand;

namespace {

[[nodiscard]] JsonKind kind_of(od::json_type type) noexcept {
    switch (type) {
    case od::json_type::array: return JsonKind::Array;
    case od::json_type::object: return JsonKind::Object;
    case od::json_type::number: return JsonKind::Number;
    case od::json_type::string: return JsonKind::String;
    case od::json_type::boolean: return JsonKind::Boolean;
    case od::json_type::null: break;
    }
    return JsonKind::Null;
}

}  // namespace

// What one look-up of the top-level object found for a key.
struct Found {
    enum class State { Absent, Text, Other } state = State::Absent;
    JsonKind kind = JsonKind::Null;
    std::string text;                  // Read::Text: the string's text; Other: {found}
    const char* raw_string = nullptr;  // Read::InPlace: a string's first byte after its opening quote
    std::string_view json;             // Read::Json: the value's own JSON text, inside the payload
};

struct CallArguments::Reader {
    // What a look-up keeps of the member it finds.
    enum class Read { Text, InPlace, Json };

    od::parser parser;
    od::document document;
    bool readable = false;
    const char* end = nullptr;  // one past the payload's text
    // Members read as JSON values, each parsed on its own; the elements handed out point into
    // these documents, which never move.
    dom::parser value_parser;
    std::deque<dom::document> values;
    std::map<std::string, std::optional<dom::element>, std::less<>> parsed;

    // A document found malformed part-way is not readable JSON: it has no members, now or on any
    // later look-up (the parser gives up on it, and rewinding it then would touch no buffer).
    Found unreadable() {
        readable = false;
        return {};
    }

    // Scans every top-level member, keeping the last one named `key`.
    Found find(std::string_view key, Read read) {
        Found found;
        if (!readable) return found;
        document.rewind();
        od::object object;
        if (document.get_object().get(object) != simdjson::SUCCESS) return unreadable();
        for (auto field_result : object) {
            od::field field;
            if (std::move(field_result).get(field) != simdjson::SUCCESS) return unreadable();
            std::string_view name;
            if (field.unescaped_key().get(name) != simdjson::SUCCESS) return unreadable();
            if (name != key) continue;
            od::value value = field.value();
            od::json_type type;
            if (value.type().get(type) != simdjson::SUCCESS) return unreadable();
            found = Found{};
            found.kind = kind_of(type);
            found.state = type == od::json_type::string ? Found::State::Text : Found::State::Other;
            if (!keep(value, type, read, found)) return unreadable();
        }
        return found;
    }

    [[nodiscard]] static bool keep(od::value& value, od::json_type type, Read read, Found& found) {
        switch (read) {
        case Read::Json: return value_json(value, type).get(found.json) == simdjson::SUCCESS;
        case Read::InPlace:
            if (type == od::json_type::string) {
                od::raw_json_string raw;
                if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS) return false;
                found.raw_string = raw.raw();
                return true;
            }
            break;
        case Read::Text:
            if (type == od::json_type::string) {
                std::string_view text;
                if (value.get_string().get(text) != simdjson::SUCCESS) return false;
                found.text.assign(text);
                return true;
            }
            break;
        }
        // Only scalars' text matters for {found}; a container's token is its bracket.
        found.text = describe_found(found.kind, value.raw_json_token());
        return true;
    }

    // The whole JSON text of a member's value.
    [[nodiscard]] static simdjson::simdjson_result<std::string_view> value_json(od::value& value, od::json_type type) {
        if (type == od::json_type::object) {
            od::object object;
            if (auto error = value.get_object().get(object)) return error;
            return object.raw_json();
        }
        if (type == od::json_type::array) {
            od::array array;
            if (auto error = value.get_array().get(array)) return error;
            return array.raw_json();
        }
        return trim_json_space_end(value.raw_json_token());
    }

    // The member as a parsed value, null included; none when absent (or when the value alone
    // cannot be parsed, e.g. nested deeper than the parser goes).
    std::optional<dom::element> element(std::string_view key) {
        if (const auto known = parsed.find(key); known != parsed.end()) return known->second;
        std::optional<dom::element> element;
        const Found found = find(key, Read::Json);
        if (found.state != Found::State::Absent) {
            dom::element root;
            if (value_parser.parse_into_document(values.emplace_back(), found.json.data(), found.json.size())
                    .get(root) == simdjson::SUCCESS) {
                element = root;
            }
        }
        parsed.emplace(std::string(key), element);
        return element;
    }
};

CallArguments::CallArguments(std::string_view command, InvokePayload& payload)
    : command_(command), raw_(payload.kind == InvokePayload::Kind::Raw), reader_(std::make_unique<Reader>()) {
    if (raw_) return;
    std::string& text = payload.data;
    const std::size_t size = text.size();
    text.reserve(size + simdjson::SIMDJSON_PADDING);
    reader_->end = text.data() + size;
    reader_->readable = reader_->parser.iterate(simdjson::padded_string_view(text.data(), size, text.capacity()))
                            .get(reader_->document) == simdjson::SUCCESS;
}

CallArguments::~CallArguments() = default;

std::optional<ArgumentValue> CallArguments::find(std::string_view key) const {
    if (raw_) return std::nullopt;
    const std::optional<dom::element> element = reader_->element(key);
    if (!element) return std::nullopt;
    return ArgumentValue(command_, std::string(key), *element);
}

Result<ArgumentValue> CallArguments::required(std::string_view key) const {
    if (raw_) return bytes_payload(command_, key);
    auto found = find(key);
    if (!found) return missing_key(command_, key);
    return *found;
}

Result<std::optional<ArgumentValue>> CallArguments::optional(std::string_view key) const {
    if (raw_) return bytes_payload(command_, key);
    auto found = find(key);
    if (!found || found->is_null()) return std::optional<ArgumentValue>{};
    return found;
}

Result<std::string> CallArguments::text(std::string_view key) const {
    if (raw_) return bytes_payload(command_, key);
    Found found = reader_->find(key, Reader::Read::Text);
    switch (found.state) {
    case Found::State::Absent: return missing_key(command_, key);
    case Found::State::Text: return std::move(found.text);
    case Found::State::Other: break;
    }
    return wrong_type(command_, key, found.text, "a string");
}

Result<std::optional<std::string>> CallArguments::optional_text(std::string_view key) const {
    if (raw_) return bytes_payload(command_, key);
    Found found = reader_->find(key, Reader::Read::Text);
    switch (found.state) {
    case Found::State::Absent: return std::optional<std::string>();
    case Found::State::Text: return std::optional<std::string>(std::move(found.text));
    case Found::State::Other: break;
    }
    if (found.kind == JsonKind::Null) return std::optional<std::string>();
    return wrong_type(command_, key, found.text, "a string");
}

Result<bool> CallArguments::boolean(std::string_view key) const {
    SCRIBANE_TRY_ASSIGN(value, required(key));
    return value.boolean();
}

Result<double> CallArguments::number(std::string_view key) const {
    SCRIBANE_TRY_ASSIGN(value, required(key));
    return value.number();
}

Result<std::uint32_t> CallArguments::u32(std::string_view key) const {
    SCRIBANE_TRY_ASSIGN(value, required(key));
    return value.u32();
}

Result<std::string> CallArguments::bytes(std::string_view key) const {
    SCRIBANE_TRY_ASSIGN(value, required(key));
    return value.bytes();
}

Result<std::vector<std::string>> CallArguments::texts(std::string_view key) const {
    SCRIBANE_TRY_ASSIGN(value, required(key));
    return value.texts();
}

Result<std::string_view> CallArguments::take_text_in_place(std::string_view key) {
    if (raw_) return bytes_payload(command_, key);
    Found found = reader_->find(key, Reader::Read::InPlace);
    switch (found.state) {
    case Found::State::Absent: return missing_key(command_, key);
    case Found::State::Other: return wrong_type(command_, key, found.text, "a string");
    case Found::State::Text: break;
    }
    reader_->readable = false;
    // The parser only read the buffer, which the payload owns; writing into it is ours to do.
    auto text = unescape_json_string_in_place(const_cast<char*>(found.raw_string), reader_->end);
    if (!text) return missing_key(command_, key);
    return *text;
}

}  // namespace scribane::uskel
