/*
 * Checks the UTF-8 and UTF-16 converters. Each direction returns an empty optional for ill-formed
 * input instead of substituting characters. Well-formed text must survive the round trip
 * unchanged, embedded NULs included.
 */
#include "os/windows_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace scribane::os {
namespace {

TEST(WindowsText, RoundTripsEveryPlaneAndKeepsNuls) {
    // The explicit length 3 keeps the NUL between 'a' and 'b', which a plain literal would end at.
    const std::string text = std::string("a\0b", 3) + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF";
    const auto utf16 = utf8_to_utf16(text);
    ASSERT_TRUE(utf16.has_value());
    // The expected units include two surrogate pairs, the last being the highest pair, and the
    // unit 0xFFFF. This shows that every plane converts, not just the first.
    EXPECT_EQ(*utf16, (std::u16string{u'a', u'\0', u'b', u'\u00E9', u'\u20AC', 0xD83D, 0xDE00, 0xFFFF, 0xDBFF, 0xDFFF}));
    EXPECT_EQ(utf16_to_utf8(*utf16), text);
}

TEST(WindowsText, RefusesIllFormedUtf8) {
    const char* cases[] = {
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF5\x80\x80\x80",  // never a lead byte
        "\x80",              // stray continuation
        "\xE2\x82",          // cut short
        "a\xC3",             // cut short at the end
    };
    for (const char* c : cases) {
        // Each case is read as a C string up to its first NUL, so the bytes shown are all that is
        // converted.
        EXPECT_FALSE(utf8_to_utf16(c).has_value()) << c;
    }
}

TEST(WindowsText, RefusesUnpairedSurrogates) {
    // A high surrogate with nothing after it, a low surrogate with no high one before it, and two
    // highs in a row are each refused.
    EXPECT_FALSE(utf16_to_utf8(std::u16string{u'a', 0xD800}).has_value());
    EXPECT_FALSE(utf16_to_utf8(std::u16string{0xDC00, u'a'}).has_value());
    EXPECT_FALSE(utf16_to_utf8(std::u16string{0xD800, 0xD800}).has_value());
}

}  // namespace
}  // namespace scribane::os
