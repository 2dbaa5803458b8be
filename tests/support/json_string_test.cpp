/*
 * Checks that json_string wraps bytes in double quotes and escapes only what a JSON string
 * requires, leaving every other byte as given, including non-ASCII UTF-8.
 */
#include "support/json_string.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/json_string_reference.hpp"

namespace scribane {
namespace {

using testing::every_byte_at_every_offset;
using testing::plain_json_string;

TEST(JsonString, EscapesQuotesBackslashAndControlsOnly) {
    // Only the quote and the backslash are escaped here; the slash and the 0x7f byte pass through
    // unchanged.
    EXPECT_EQ(json_string("a\"b\\c/d\x7f"), "\"a\\\"b\\\\c/d\x7f\"");
    EXPECT_EQ(json_string(std::string("\b\f\n\r\t\x01\x1f", 7)), "\"\\b\\f\\n\\r\\t\\u0001\\u001f\"");
    EXPECT_EQ(json_string("é — ✓"), "\"é — ✓\"");
}

TEST(JsonString, EscapesOnlyWhatJsonNeeds) {
    EXPECT_EQ(json_string(""), R"("")");
    EXPECT_EQ(json_string("a\"b\\c/d\x7F\xC3\xA9"), "\"a\\\"b\\\\c/d\x7F\xC3\xA9\"");
    EXPECT_EQ(json_string("\b\t\n\f\r"), R"("\b\t\n\f\r")");
    EXPECT_EQ(json_string(std::string("\0\x01\x1F\x0B", 4)), R"("\u0000\u0001\u001f\u000b")");
    // Every byte value at every offset of a word, against a byte-by-byte reference.
    const std::string all = every_byte_at_every_offset();
    EXPECT_EQ(json_string(all), plain_json_string(all));
}

}  // namespace
}  // namespace scribane
