/*
 * Checks utf8::is_well_formed against a table of byte strings, each marked as well-formed or not.
 */
#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace scribane {
namespace {

TEST(Utf8, AcceptsOnlyWellFormedSequences) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // An embedded NUL and a leading byte-order mark are accepted; the refused cases include
    // truncated sequences, stray continuation bytes, overlong forms, encoded surrogates and values
    // above the Unicode maximum.
    const Case cases[] = {
        {"", true}, {"plain ascii, long enough for the word loop", true}, {"\xEF\xBB\xBFtext", true},
        {std::string("a\0b", 3), true}, {"\xC3\xA9t\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, {"\xED\x9F\xBF", true},
        {"\xFF\xFE" "a\0", false}, {"caf\xE9", false}, {"ends mid \xE2\x82", false}, {"\xED\xA0\x80", false},
        {"\xC0\xAF", false}, {"\xC1\xBF", false}, {"\xE0\x9F\xBF", false}, {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false}, {"\x80", false}, {"ab\xC3", false},
        {"12345678\xC3\x28", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::is_well_formed(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace scribane
