// The document commands' argument decoding against a second reading through simdjson's DOM, and
// the JSON string form writers against a byte-by-byte one.
//
// Input: a first line naming how the payload is read ("pick_save_path", "write_text_file",
// "read_text_file", "optional <key>", "raw <command>"; any other line picks one of these by its
// length), then the payload bytes.
//   ./fuzz_document_arguments -max_total_time=600 WORK_DIR ../../fuzz/corpus/fuzz_document_arguments
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "commands/json_string_in_place.hpp"
#include "fixtures/json_string_reference.hpp"
#include "independent_json.hpp"
#include "support/json_string.hpp"
#include "uskel/call_arguments.hpp"

namespace {

using scribane::fuzzing::check;
using scribane::fuzzing::DomArgument;
using scribane::uskel::CallArguments;
using scribane::uskel::InvokePayload;
using scribane::uskel::JsonKind;

// Both writers of the string form, the in-place one with a few different spare capacities.
void check_string_form(std::string_view text, std::size_t spare) {
    const std::string expected = scribane::testing::plain_json_string(text);
    check(scribane::json_string(text) == expected, "json_string differs from the plain writer");
    for (const std::size_t room : {std::size_t{0}, spare, text.size() / 8 + 64, text.size() * 6 + 2}) {
        std::string buffer;
        buffer.reserve(1 + text.size() + room);
        buffer += '"';
        buffer.append(text);
        check(scribane::commands::finish_json_string_in_place(buffer), "finish_json_string_in_place refused a small text");
        check(buffer == expected, "finish_json_string_in_place differs from the plain writer");
    }
}

// {found} for what the DOM found. A double is matched by value, as its shortest form is the
// reader's to choose; "-0" (no fraction or exponent, fits 64 bits) is an integer.
bool found_matches(const DomArgument& dom, std::string_view found) {
    switch (dom.kind) {
    case JsonKind::Null: return found == "null";
    case JsonKind::Boolean: return found == "boolean `" + dom.found + "`";
    case JsonKind::Array: return found == "sequence";
    case JsonKind::Object: return found == "map";
    case JsonKind::String: return false;
    case JsonKind::Number: break;
    }
    const bool integral = dom.found.find_first_of(".eE") == std::string::npos;
    if (integral && found == "integer `" + dom.found + "`") return true;
    if (dom.found == "-0" && found == "integer `0`") return true;
    constexpr std::string_view prefix = "floating point `";
    if (!found.starts_with(prefix) || !found.ends_with('`')) return false;
    const std::string shown(found.substr(prefix.size(), found.size() - prefix.size() - 1));
    if (shown != "inf" && shown != "-inf" && shown.find('.') == std::string::npos) return false;
    const double expected = std::strtod(dom.found.c_str(), nullptr);
    const double read_back = shown == "inf" ? HUGE_VAL : shown == "-inf" ? -HUGE_VAL : std::strtod(shown.c_str(), nullptr);
    return read_back == expected && std::signbit(read_back) == std::signbit(expected);
}

// The detail of an argument error that names `command` and `key`; none for another text.
std::optional<std::string_view> error_detail(const scribane::Error& error, std::string_view command, std::string_view key) {
    const std::string prefix = "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
    if (!error.message.starts_with(prefix)) return std::nullopt;
    return std::string_view(error.message).substr(prefix.size());
}

struct Reading {
    bool raw = false;
    bool dom_readable = false;  // the DOM parsed the payload; else only the absence of faults is checked
};

// A required text: the string's value, or the error naming what was found instead.
template <typename Text>
void check_required(const scribane::Result<Text>& got, const DomArgument& dom, const Reading& reading,
                    std::string_view command, std::string_view key) {
    if (reading.raw) {
        check(got.error().message == scribane::uskel::bytes_payload(command, key).message, "bytes payload text");
        return;
    }
    if (!reading.dom_readable) return;
    switch (dom.state) {
    case DomArgument::State::NoObject:
    case DomArgument::State::Absent:
        check(!got.ok() &&
                  got.error().message == scribane::uskel::missing_key(command, key).message,
              "a missing key is reported as missing");
        return;
    case DomArgument::State::Text:
        check(got.ok(), "a string argument decodes");
        check(std::string_view(got.value()) == dom.text, "the decoded text is the string's value");
        return;
    case DomArgument::State::Other: break;
    }
    check(!got.ok(), "a value of another type is refused");
    const std::optional<std::string_view> detail = error_detail(got.error(), command, key);
    constexpr std::string_view head = "invalid type: ";
    constexpr std::string_view tail = ", expected a string";
    check(detail.has_value(), "the error names the command and the key");
    check(detail->starts_with(head) && detail->ends_with(tail), "wrong type detail form");
    check(found_matches(dom, detail->substr(head.size(), detail->size() - head.size() - tail.size())),
          "the error names what was found");
}

void check_optional(const scribane::Result<std::optional<std::string>>& got, const DomArgument& dom,
                    const Reading& reading, std::string_view command, std::string_view key) {
    if (reading.raw) {
        check(!got.ok(), "bytes payload refused");
        return;
    }
    if (!reading.dom_readable) return;
    const bool none = dom.state == DomArgument::State::NoObject || dom.state == DomArgument::State::Absent ||
                      (dom.state == DomArgument::State::Other && dom.kind == JsonKind::Null);
    if (none) {
        check(got.ok() && !got.value().has_value(),
              "an absent or null optional text is none");
        return;
    }
    if (dom.state == DomArgument::State::Text) {
        check(got.ok() && got.value() == dom.text,
              "an optional text is the string's value");
        return;
    }
    check(!got.ok(), "an optional text of another type is refused");
    const std::optional<std::string_view> detail = error_detail(got.error(), command, key);
    check(detail.has_value(), "the error names the command and the key");
    check(detail->starts_with("invalid type: ") && detail->ends_with(", expected a string"), "wrong type detail form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    std::string_view mode = input.substr(0, line_end);
    const std::string_view payload_bytes = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

    // The writers take any bytes.
    check_string_form(payload_bytes, size % 97);

    std::string key = "filename";
    std::string command = "pick_save_path";
    InvokePayload payload{InvokePayload::Kind::Json, std::string(payload_bytes)};
    if (mode.starts_with("optional ")) {
        key = std::string(mode.substr(9));
        mode = "optional";
    } else if (mode.starts_with("raw ")) {
        command = std::string(mode.substr(4));
        payload.kind = InvokePayload::Kind::Raw;
        mode = "pick_save_path";
    } else if (mode != "pick_save_path" && mode != "write_text_file" && mode != "read_text_file") {
        static constexpr std::string_view modes[] = {"pick_save_path", "write_text_file", "read_text_file", "optional"};
        mode = modes[mode.size() % 4];
    }
    if (mode != "pick_save_path" && mode != "optional") command = std::string(mode);
    if (mode == "write_text_file" || mode == "read_text_file") key = "path";

    const DomArgument first = scribane::fuzzing::dom_argument(payload.data, key);
    const Reading reading{payload.kind == InvokePayload::Kind::Raw, payload.kind == InvokePayload::Kind::Json && first.parsed};

    CallArguments arguments(command, payload);
    if (mode == "optional") {
        check_optional(arguments.optional_text(key), first, reading, command, key);
        return 0;
    }
    const auto text = arguments.text(key);
    check_required(text, first, reading, command, key);
    if (text.ok()) check_string_form(text.value(), text.value().size() % 13);
    // The same argument read twice reads the same.
    const auto again = arguments.text(key);
    check(again.ok() == text.ok() && (!again.ok() || again.value() == text.value()),
          "a second reading differs");
    if (mode != "write_text_file" || !text.ok()) return 0;

    // write_text_file: then its content, decoded in place; the payload is spent afterwards.
    const DomArgument content = scribane::fuzzing::dom_argument(std::string_view(payload.data), "content");
    const auto taken = arguments.take_text_in_place("content");
    check_required(taken, content, reading, command, "content");
    if (taken.ok()) {
        const std::string_view* view = &taken.value();
        check(view->data() >= payload.data.data() && view->data() + view->size() <= payload.data.data() + payload.data.size(),
              "the content lies inside the payload");
        check_string_form(*view, view->size() % 7);
        const auto after = arguments.text(key);
        check(!after.ok(), "nothing is found after the in-place read");
    }
    return 0;
}
