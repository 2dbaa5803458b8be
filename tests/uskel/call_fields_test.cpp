/*
 * Checks three readers of call fields: the command taken from a request path, the call id from a
 * header text or a JSON number, and the payload kind from a media type, each answering nullopt
 * when the input does not fit.
 */
#include "uskel/call_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace scribane::uskel {
namespace {

TEST(CallFields, CommandFromRequestPath) {
    struct Case {
        std::string path;
        std::optional<std::string> command;
    };
    using namespace std::string_literals;
    // The path must start with "/", which is removed; the rest is percent-decoded once, with hex
    // in either case and every other byte kept. A "%" without two hex digits after it, or a NUL
    // either raw or decoded, makes the whole path unreadable.
    const std::vector<Case> cases{
        {"/pick_save_path", "pick_save_path"},
        {"/plugin%3Adialog%7Copen", "plugin:dialog|open"},
        {"/plugin:dialog|open", "plugin:dialog|open"},  // left as sent
        {"/%e2%82%ac%E2%82%AC", "\xe2\x82\xac\xe2\x82\xac"},
        {"/a%2Fb/c", "a/b/c"},
        {"/%25", "%"},                                   // decoded once only
        {"/%2541", "%41"},
        {"/+a b", "+a b"},                               // no form decoding
        {"/%ff%FE", "\xff\xfe"},                         // bytes, not necessarily UTF-8
        {"/", ""},
        {"//x", "/x"},
        {"", std::nullopt},
        {"pick_save_path", std::nullopt},
        {"/%", std::nullopt},
        {"/a%4", std::nullopt},
        {"/%4g", std::nullopt},
        {"/%g4", std::nullopt},
        {"/ok%2", std::nullopt},
        {"/a%00b", std::nullopt},                        // a NUL would cut the command short
        {"/a\0b"s, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(command_from_request_path(c.path), c.command) << c.path;
    }
}

TEST(CallFields, CallIdFromHeaderOrNumber) {
    struct HeaderCase {
        std::optional<std::string_view> text;
        std::optional<std::uint32_t> id;
    };
    // Only unsigned decimal digits are read, leading zeros allowed, up to 4294967295, the largest
    // uint32; signs, spaces, fractions, hex and exponents are refused.
    const std::vector<HeaderCase> headers{
        {"0", 0u}, {"7", 7u}, {"0042", 42u}, {"4294967295", 4294967295u},
        {"4294967296", std::nullopt}, {"99999999999999999999", std::nullopt},
        {std::nullopt, std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1.0", std::nullopt}, {"0x10", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const HeaderCase& c : headers) {
        EXPECT_EQ(parse_call_id(c.text), c.id) << (c.text ? *c.text : "<absent>");
    }

    struct NumberCase {
        double number;
        std::optional<std::uint32_t> id;
    };
    // The number must be a whole value from 0 to 4294967295; -0.0 counts as 0, while fractions,
    // negatives, NaN, infinities and 4294967296 are refused.
    const std::vector<NumberCase> numbers{
        {0.0, 0u}, {-0.0, 0u}, {12.0, 12u}, {4294967295.0, 4294967295u},
        {4294967296.0, std::nullopt}, {-1.0, std::nullopt}, {0.5, std::nullopt}, {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const NumberCase& c : numbers) {
        EXPECT_EQ(call_id_from_number(c.number), c.id) << c.number;
    }
}

TEST(CallFields, PayloadKindFromMediaType) {
    struct Case {
        std::optional<std::string_view> media_type;
        std::optional<InvokePayload::Kind> kind;
    };
    // An exact, case-sensitive match of the two media types with no trimming; a missing or any
    // other type gives no kind.
    const std::vector<Case> cases{
        {"application/json", InvokePayload::Kind::Json},
        {"application/octet-stream", InvokePayload::Kind::Raw},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"Application/JSON", std::nullopt},
        {"application/json ", std::nullopt},
        {"text/plain", std::nullopt},
        {"application/jsonx", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(payload_kind_for(c.media_type), c.kind) << (c.media_type ? *c.media_type : "<absent>");
    }
}

}  // namespace
}  // namespace scribane::uskel
