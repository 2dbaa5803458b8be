/*
 * Checks Glob::compile and Glob::matches. A match always covers the whole string. "?" takes one
 * UTF-8 code point, or one byte where the bytes are not valid UTF-8. "*" takes any run including
 * "/", and "**" is allowed only as a whole path component. Malformed patterns must fail with a
 * message that names both the fault and the pattern, and literal text is compared byte for byte.
 * Patterns with many stars must also finish on long inputs that would explode under naive
 * backtracking.
 */
#include "web/glob.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scribane::web {
namespace {

// One row holds a pattern, the strings it must match and the strings it must not. An empty other
// list means the row only checks that matching strings succeed.
struct MatchCase {
    const char* pattern;
    std::vector<std::string> matching;
    std::vector<std::string> other;
};

// One row per line of the grammar in glob.hpp.
const MatchCase match_cases[] = {
    // A pattern without wildcards names one string exactly.
    {"main", {"main"}, {"Main", "MAIN", "main ", " main", "mainx", "mai", ""}},
    {"", {""}, {"a", " "}},
    // ? is one character, a whole UTF-8 code point.
    {"?", {"a", "/", ".", "é", "€", "😀"}, {"", "ab", "é\x80"}},
    {"a?c", {"abc", "a/c", "aéc"}, {"ac", "abbc", "abC"}},
    // * is any run, possibly empty, across "/" and a leading ".".
    {"*", {"", "a", "a/b/c", ".hidden"}, {}},
    {"a*b", {"ab", "axb", "a/x/b", "abab"}, {"a", "ba", "abc"}},
    {"*.md", {".md", "notes.md", "dir/notes.md"}, {"notes.mdx", "notes.MD"}},
    {"window-*", {"window-", "window-1", "window-main"}, {"window", "Window-1"}},
    // ** as a whole component.
    {"**", {"", "a", "a/b/c"}, {}},
    {"a/**/b", {"a/b", "a/x/b", "a/x/y/b"}, {"ab", "a/xb", "a/x/bc", "b"}},
    {"**/b", {"b", "x/b", "x/y/b"}, {"xb", "b/x"}},
    {"a/**", {"a/", "a/x", "a/x/y"}, {"a", "ax"}},
    {"**/**", {"", "a", "a/b"}, {}},
    {"a/**/", {"a/", "a/x/", "a/x/y/"}, {"a/x", "a"}},
    // Sets, ranges, negation, "-" and "]".
    {"[abc]", {"a", "b", "c"}, {"", "d", "A", "ab"}},
    {"[a-z]x", {"ax", "mx", "zx"}, {"Ax", "0x", "x"}},
    {"[!a-c]", {"d", "é", "/"}, {"a", "b", "c", ""}},
    {"[^a-c]", {"d"}, {"b"}},
    {"[-a]", {"-", "a"}, {"b"}},
    {"[a-]", {"-", "a"}, {"b"}},
    {"[\\]]", {"]"}, {"\\"}},
    {"[é-ë]", {"é", "ê", "ë"}, {"e", "ì"}},
    {"[!é]", {"e", "\xC3"}, {"é", "e\xCC\x81", ""}},  // a stray lead byte is not "é"
    // Escapes.
    {"\\*", {"*"}, {"a", "\\*"}},
    {"a\\?b", {"a?b"}, {"axb"}},
    {"\\[a]", {"[a]"}, {"a"}},
    {"\\\\", {"\\"}, {"\\\\"}},
    // Mixed.
    {"w?n*-[0-9]", {"win-1", "window-9", "wan--0"}, {"win-x", "wn-1"}},
};

TEST(GlobTest, MatchesWholeStringsAsTheGrammarSays) {
    for (const auto& row : match_cases) {
        auto glob = Glob::compile(row.pattern);
        ASSERT_TRUE(glob.ok()) << row.pattern << ": " << glob.error().message;
        EXPECT_EQ(glob->pattern(), row.pattern);
        // Failures print both the pattern and the text so the exact pair is visible.
        for (const auto& text : row.matching) EXPECT_TRUE(glob->matches(text)) << row.pattern << " vs " << text;
        for (const auto& text : row.other) EXPECT_FALSE(glob->matches(text)) << row.pattern << " vs " << text;
    }
}

// Each message must contain its reason phrase. "***" has its own message, separate from the "not a
// whole path component" one that "a**" or "?**" gets.
TEST(GlobTest, RejectsMalformedPatterns) {
    struct Row {
        const char* pattern;
        const char* reason;
    };
    const Row rows[] = {
        {"[abc", "unclosed \"[\""},     {"a[", "unclosed \"[\""},       {"[\\", "unclosed \"[\""},
        {"[]", "empty set"},            {"[!]", "empty set"},           {"[^]", "empty set"},
        {"[z-a]", "reversed range"},    {"a\\", "trailing \"\\\""},     {"***", "\"***\""},
        {"a/***/b", "\"***\""},         {"a**", "not a whole path component"},
        {"**a", "not a whole path component"}, {"a/**b", "not a whole path component"},
        {"[a]**", "not a whole path component"}, {"?**", "not a whole path component"},
    };
    for (const auto& row : rows) {
        auto glob = Glob::compile(row.pattern);
        ASSERT_FALSE(glob.ok()) << row.pattern;
        EXPECT_NE(glob.error().message.find(row.reason), std::string::npos)
            << row.pattern << ": " << glob.error().message;
        EXPECT_NE(glob.error().message.find(row.pattern), std::string::npos) << glob.error().message;
    }
}

TEST(GlobTest, LiteralComparesRawBytes) {
    // Not valid UTF-8 and holds a NUL: still compared byte for byte.
    const std::string bytes("a\xFF\0b", 4);
    auto glob = Glob::compile(bytes);
    ASSERT_TRUE(glob.ok());
    EXPECT_TRUE(glob->matches(bytes));
    // A two-byte prefix of the pattern's bytes must not match, so literal comparison covers the
    // whole length, NUL included.
    EXPECT_FALSE(glob->matches(std::string("a\xFF", 2)));
    EXPECT_FALSE(glob->matches("a"));
}

TEST(GlobTest, InvalidUtf8BytesAreOneCharacterEach) {
    auto glob = Glob::compile("a??");
    ASSERT_TRUE(glob.ok());
    // Each invalid byte is taken as one character here, so two such bytes satisfy the two "?".
    EXPECT_TRUE(glob->matches("a\xFF\xFE"));
    EXPECT_TRUE(glob->matches("a\xC3\xA9\x80"));   // "é" then a stray continuation byte
    EXPECT_FALSE(glob->matches("a\xC3\xA9"));      // one character only
    EXPECT_FALSE(glob->matches("a\xE0\x80\x80"));  // an overlong form is three characters
}

// There is no timer: a backtracking regression shows up as a test that runs far too long. The
// input has 10000 "a" and no "b", against seven stars.
TEST(GlobTest, StarsDoNotBacktrackExponentially) {
    const std::string as(10000, 'a');
    auto glob = Glob::compile("a*a*a*a*a*a*a*b");
    ASSERT_TRUE(glob.ok());
    EXPECT_FALSE(glob->matches(as));
    EXPECT_TRUE(glob->matches(as + "b"));

    std::string slashes;
    // 5000 repetitions of "a/" give a 10000-byte input with many ways to split it among the four
    // "**". The last component must be "b", which only the second input supplies.
    for (int i = 0; i < 5000; ++i) slashes += "a/";
    auto components = Glob::compile("**/a/**/a/**/a/**/b");
    ASSERT_TRUE(components.ok());
    EXPECT_FALSE(components->matches(slashes));
    EXPECT_TRUE(components->matches(slashes + "b"));
}

}  // namespace
}  // namespace scribane::web
