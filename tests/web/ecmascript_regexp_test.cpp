// The ECMAScript ("v" flag) regexp front of URL Pattern components: which patterns are taken,
// and what the taken ones match once PCRE2 runs them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "web/ecmascript_regexp.hpp"
#include "web/url_pattern_regexp.hpp"

namespace scribane::web {
namespace {

// The three outcomes a syntax row can expect. Accept means the pattern compiles. Unsupported means
// the pattern is valid ECMAScript that has no PCRE2 form or cannot be run. Refuse means any other
// compile error.
enum class Verdict { Accept, Refuse, Unsupported };

// Compiles through the same PatternRegexp::compile that URL Pattern components use, with case
// sensitivity unless told otherwise. A failure is sorted by its message text alone.
Verdict verdict_of(const char* pattern, IgnoreCase ignore_case = IgnoreCase::No) {
    const Result<PatternRegexp> regexp = PatternRegexp::compile(pattern, ignore_case);
    if (regexp) return Verdict::Accept;
    const std::string& message = regexp.error().message;
    // The test depends on these two phrases staying in the compiler's messages. If they are
    // reworded, every Unsupported row turns into a Refuse and fails.
    const bool unsupported = message.find("valid ECMAScript") != std::string::npos ||
                             message.find("cannot be run here") != std::string::npos;
    return unsupported ? Verdict::Unsupported : Verdict::Refuse;
}

TEST(EcmascriptRegexp, Syntax) {
    struct Row {
        const char* pattern;
        Verdict verdict;
    };
    // One-letter aliases keep each row of the table to a pattern and a single token.
    constexpr Verdict A = Verdict::Accept;
    constexpr Verdict R = Verdict::Refuse;
    constexpr Verdict U = Verdict::Unsupported;
    // Some rows check numbering against the whole pattern. "\\2(a)(b)" is accepted because group 2
    // exists later in the pattern, but "(a)\\2" is refused with only one group. Duplicate names
    // are refused even in separate alternatives. "a{65535}" is accepted, while "a{65536}" and
    // "a{1,65536}" are Unsupported. A negated class may hold only single characters, so
    // "[^\\q{a|b}]" passes and "[^\\q{ab}]" does not.
    const Row rows[] = {
        // PCRE2's own syntax
        {"(*ACCEPT)", R}, {"h(*ACCEPT)ost", R}, {"(*FAIL)", R}, {"(*UTF)a", R}, {"a(?i)b", R}, {"(?i:a)", R},
        {"(?R)", R}, {"(?1)(a)", R}, {"(?>a)", R}, {"(?|a)", R}, {"(?#c)", R}, {"(?P<n>a)", R}, {"(?'n'a)", R},
        {"(?(1)a|b)(a)", R}, {"(?C1)", R}, {"a++", R}, {"a*+", R}, {"a{,2}", R}, {"\\x{41}", R}, {"\\Qa\\E", R},
        {"\\K", R}, {"\\h", R}, {"\\R", R}, {"\\A", R}, {"\\z", R}, {"\\Z", R}, {"\\G", R}, {"\\X", R}, {"\\C", R},
        {"\\N", R}, {"\\e", R}, {"\\a", R}, {"\\g1(a)", R}, {"\\o{101}", R}, {"[[:alpha:]]", A},
        // identity escapes: syntax characters and "/" only
        {"@\\~+", R}, {"\\#d+", R}, {"\\-", R}, {"\\ ", R}, {"\\/\\^\\$\\\\\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|", A},
        // other escapes
        {"\\cJ\\ca", A}, {"\\c1", R}, {"\\c", R}, {"\\0", A}, {"\\00", R}, {"\\08", R}, {"\\x4", R}, {"\\x41", A},
        {"\\u004", R}, {"\\u0041\\u{1F600}\\u{000000041}", A}, {"\\u{110000}", R}, {"\\u{}", R}, {"\\uD83D", A},
        {"\\", R}, {"\\k", R}, {"\\k<a>", R}, {"\\1", R}, {"(a)\\1\\k<n>(?<n>b)", A}, {"\\2(a)(b)", A},
        {"(a)\\2", R}, {"\\101", R},
        // quantifiers, braces and brackets
        {"a{2}b{2,}c{2,3}d*?e+?f??g{1}?", A}, {"a{3,2}", R}, {"a{99999999999999999999,1}", R}, {"{", R}, {"a{", R},
        {"a{1", R}, {"a{1,", R}, {"}", R}, {"]", R}, {"a**", R}, {"*a", R}, {"a|*", R}, {"^*", R}, {"$+", R},
        {"\\b*", R}, {"(?=a)*", R}, {"(?!a){2}", R}, {"(?<=a)?", R}, {"(", R}, {")", R}, {"(a))", R}, {"()", A},
        {"(?:)", A}, {"|", A}, {"", A},
        // groups and names
        {"(?<a>x)(?<b>y)", A}, {"(?<a>x)(?<a>y)", R}, {"(?<a>x)|(?<a>y)", R}, {"(?<>x)", R}, {"(?<1a>x)", R},
        {"(?<$_a1\\u0062\\u{63}>x)", A}, {"(?<\u00e9t\u00e9>x)", A}, {"(?<a-b>x)", R}, {"(?<a", R},
        {"(?<a>x)\\k<a>", A}, {"(?<a>x)\\k<b>", R}, {"\\k<a>(?<a>x)", A}, {"(?", R}, {"(?x)", R},
        // classes in "v" mode
        {"[a-z]", A}, {"[z-a]", R}, {"[a-]", R}, {"[-a]", R}, {"[\\-a]", A}, {"[a-\\d]", R}, {"[\\d-z]", R},
        {"[(]", R}, {"[)]", R}, {"[[]", R}, {"[{]", R}, {"[}]", R}, {"[/]", R}, {"[|]", R}, {"[\\(\\/\\|]", A},
        {"[a&&b]", A}, {"[a--b]", A}, {"[a--z]", A}, {"[[a-z]--[aeiou]]", A}, {"[a-z--b]", R}, {"[a-z&&b]", R},
        {"[ab--c]", R}, {"[a--bc]", R}, {"[a&&b--c]", R}, {"[a&&&b]", R}, {"[&&a]", R}, {"[a&&]", R},
        {"[a--]", R}, {"[&]", A}, {"[a&b]", A}, {"[!!]", R}, {"[##]", R}, {"[a~~]", R}, {"[..]", R}, {"[!#]", A},
        {"[\\&\\&]", A}, {"[\\q{abc|d|}]", A}, {"[\\q{a]", R}, {"\\q{a}", R}, {"[^\\q{ab}]", R}, {"[^\\q{a|b}]", A},
        {"[^\\q{}]", R}, {"[^[\\q{ab}]]", R}, {"[^\\q{ab}--\\q{ab}]", R}, {"[^a&&\\q{ab}]", A}, {"[^[^\\q{ab}]]", R},
        {"[\\b\\B]", R}, {"[\\b]", A}, {"[^]", A}, {"[]", A}, {"[^[]]", A}, {"[[[a]]]", A}, {"[[a]", R},
        {"[\\p{L}--\\p{Lu}]", A}, {"[\\d&&[0-4]]", A}, {"[\\w--\\d]", A},
        // properties
        {"\\p{Lu}\\p{Uppercase_Letter}\\p{gc=Lu}\\p{General_Category=Lu}\\p{LC}\\p{punct}", A},
        {"\\p{sc=Grek}\\p{Script=Greek}\\p{scx=Latn}\\p{Script_Extensions=Latin}\\p{sc=Zyyy}", A},
        {"\\p{Alpha}\\p{ASCII}\\p{Any}\\p{Assigned}\\p{ID_Start}\\p{Emoji}\\P{White_Space}", A},
        {"\\p{lu}", R}, {"\\p{Latin}", R}, {"\\p{sc=latin}", R}, {"\\p{Script}", R}, {"\\p{L&}", R},
        {"\\p{gc=Alpha}", R}, {"\\p{Alpha=Yes}", R}, {"\\p{Lu", R}, {"\\p", R}, {"\\pL", R}, {"\\p{}", R},
        {"\\P{RGI_Emoji}", R}, {"[^\\p{RGI_Emoji}]", R},
        // valid, but without a PCRE2 form
        {"\\p{RGI_Emoji}", U}, {"[\\p{Basic_Emoji}]", U}, {"\\p{Changes_When_NFKC_Casefolded}", U},
        {"\\p{sc=Kawi}", U}, {"a{65536}", U}, {"a{1,65536}", U}, {"a{65535}", A}, {"(?<=a+)b", U},
        {"(?<=(a)\\1)b", U}, {"(?:(a)|b)+\\1", U}, {"(?:(a)?b)+\\1", U}, {"(?:(a)\\1)+", U}, {"(a\\1)+", U},
        {"(a)+\\1", A}, {"(?:(a)b)+\\1", A}, {"(?<=ab|c)d", A}, {"(?<=a(b))\\1", A},
    };
    // The pattern is streamed into the failure so a wrong verdict names its row.
    for (const Row& row : rows) {
        EXPECT_EQ(verdict_of(row.pattern), row.verdict) << row.pattern;
    }
    // Not UTF-8.
    EXPECT_EQ(verdict_of("a\xff"), Verdict::Refuse);
    // Deep nesting ends in an error, not in a deep recursion.
    const auto nested = [](std::string_view open, std::string_view close, std::size_t depth) {
        std::string text;
        // Builds depth copies of open, then "a", then depth copies of close. For example,
        // nested("(?:", ")", 2) gives "(?:(?:a))".
        for (std::size_t i = 0; i < depth; ++i) text += open;
        text += 'a';
        for (std::size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    // At depth 100 the pattern still compiles. At depth 100000 it must end in an Unsupported error
    // rather than a Refuse or a stack overflow.
    EXPECT_EQ(verdict_of(nested("(?:", ")", 100).c_str()), Verdict::Accept);
    EXPECT_EQ(verdict_of(nested("(?:", ")", 100000).c_str()), Verdict::Unsupported);
    EXPECT_EQ(verdict_of(nested("[", "]", 100000).c_str()), Verdict::Unsupported);
    // Here the 100000 "(" are never closed, yet the expected verdict is Unsupported, not Refuse.
    // The depth limit must therefore be reported before the missing ")" would be.
    EXPECT_EQ(verdict_of(nested("(", "", 100000).c_str()), Verdict::Unsupported);
}

TEST(EcmascriptRegexp, ErrorsSayWhatAndWhere) {
    // Calls the translator directly, since its Result<std::string> carries the same message
    // without a PatternRegexp.
    const Result<std::string> bad = translate_ecmascript_regexp("ab(*ACCEPT)", RegexpCase::Sensitive);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "nothing to repeat at code point 3");
    const Result<std::string> escape = translate_ecmascript_regexp("\u00e9\\x{41}", RegexpCase::Sensitive);
    ASSERT_FALSE(escape.ok());
    EXPECT_EQ(escape.error().message, "\"\\x\" must be followed by two hex digits at code point 3");
}

// Each row compiles with its own case option and is searched as RegExp.prototype.test() searches,
// anywhere in the input. Rows that mean a whole-string match therefore anchor with "^" and "$".
TEST(EcmascriptRegexp, Matching) {
    struct Row {
        const char* pattern;
        IgnoreCase ignore_case;
        const char* input;
        bool matched;  // RegExp.prototype.test(): anywhere in the input
    };
    constexpr IgnoreCase S = IgnoreCase::No;
    constexpr IgnoreCase I = IgnoreCase::Yes;
    const Row rows[] = {
        // "." and the line terminators; a non-BMP char is one code point
        {"^.$", S, "\t", true}, {"^.$", S, "\xc2\x85", true}, {"^.$", S, "\n", false}, {"^.$", S, "\r", false},
        {"^.$", S, "\u2028", false}, {"^.$", S, "\u2029", false}, {"^.$", S, "\U0001F600", true},
        // "^" and "$" only at the ends
        {"^b", S, "a\nb", false}, {"a$", S, "a\n", false}, {"^a\\nb$", S, "a\nb", true},
        // \d \w \s \b are ECMAScript's
        {"\\d", S, "\u0663", false}, {"\\w", S, "\u00e9", false}, {"\\w", S, "\u017f", false}, {"\\w", I, "\u017f", true},
        {"\\w", I, "\u212a", true}, {"\\W", I, "\u017f", false}, {"\\W", S, "\u017f", true}, {"a\\b", S, "a\u017f", true},
        {"a\\b", I, "a\u017f", false}, {"a\\B", I, "a\u212a", true}, {"\\s", S, "\u00a0", true}, {"\\s", S, "\ufeff", true},
        {"\\s", S, "\u3000", true}, {"\\s", S, "\v", true}, {"\\s", S, "\xc2\x85", false}, {"\\s", S, "\u180e", false},
        {"^\\S$", S, "\xc2\x85", true},
        // escapes
        {"^\\cJ$", S, "\n", true}, {"^\\ca$", S, "\x01", true}, {"^\\x41\\u0042\\u{43}$", S, "ABC", true},
        {"^\\u{1F600}$", S, "\U0001F600", true}, {"^\\uD83D\\uDE00$", S, "\U0001F600", true},
        {"\\uD83D", S, "\U0001F600", false}, {"[\\uD83D]", S, "\U0001F600", false}, {"^[^\\uD83D]$", S, "a", true},
        {"^[\\uD000-\\uE000]$", S, "\ue000", true}, {"^[\\uD000-\\uE000]$", S, "\ud7ff", true},
        // properties
        {"^\\p{Lu}$", S, "A", true}, {"^\\p{Lu}$", S, "a", false}, {"^\\p{Lu}$", I, "a", true},
        {"^\\P{Lu}$", I, "a", false}, {"^\\P{Lu}$", I, "1", true}, {"^\\p{Lowercase}$", I, "A", true},
        {"^\\p{sc=Greek}$", S, "\u03b1", true}, {"^\\p{sc=Greek}$", S, "\u0342", false},
        {"^\\p{scx=Greek}$", S, "\u0342", true}, {"^\\p{Assigned}$", S, "\u0378", false},
        {"^\\p{Assigned}$", S, "a", true}, {"^\\p{Any}$", S, "\U0010FFFF", true}, {"[\\P{Any}]", S, "a", false},
        {"^\\p{ASCII}$", I, "\u212a", true}, {"^\\P{ASCII}$", I, "\u212a", false},
        {"^[^\\P{ASCII}]$", I, "s", true}, {"^[\\p{Lu}--[A-Z]]$", I, "b", false},
        // classes: set operations, nesting, strings
        {"^[[a-z]--[aeiou]]$", S, "b", true}, {"^[[a-z]--[aeiou]]$", S, "a", false},
        {"[[a-z]--[aeiou]]", S, "[--", false}, {"[a&&b]", S, "a", false}, {"[a&&b]", S, "&", false},
        {"^[a--z]+$", S, "aa", true}, {"^[a--z]+$", S, "z", false}, {"^[\\d&&[0-4]]$", S, "3", true},
        {"^[\\d&&[0-4]]$", S, "5", false}, {"^[^[a-c]--b]$", S, "b", true}, {"^[^[a-c]--b]$", S, "a", false},
        {"^[^]{2}$", S, "b", false}, {"^[^]{2}$", S, "bb", true}, {"^[]$", S, "", false}, {"^[^[]]$", S, "x", true},
        {"^[\\q{abc|d}x]$", S, "abc", true}, {"^[\\q{abc|d}x]$", S, "ab", false}, {"^[\\q{abc|d}x]$", S, "x", true},
        {"^[\\q{a|ab}]b$", S, "ab", true}, {"^[\\q{}]$", S, "", true}, {"^[^\\q{a}]$", S, "b", true},
        {"^[\\q{abc}--\\q{abc}]$", S, "abc", false}, {"^[\\q{ABC}--\\q{abc}]$", S, "ABC", true},
        {"^[\\q{ABC}--\\q{abc}]$", I, "abc", false}, {"^[\\q{abc|x}&&\\q{ABC}]$", I, "Abc", true},
        {"^[\\w--\\q{i|a}]$", S, "a", false}, {"^[\\w--\\q{i|a}]$", S, "b", true}, {"^[^[]&&\\q{}]$", S, "x", true},
        {"^[[:alpha:]]$", S, ":", true}, {"^[[:alpha:]]$", S, "b", false},
        {"^[\\p{L}--\\p{Lu}]$", S, "a", true}, {"^[\\p{L}--\\p{Lu}]$", S, "A", false},
        // case folding: simple folding, as "v" mode with "i" has it
        {"^[[a-z]--[aeiou]]$", I, "B", true}, {"^[[a-z]--[aeiou]]$", I, "E", false}, {"^[^S--x]$", I, "s", false},
        {"^[^S--x]$", I, "S", false}, {"^[^S--x]$", I, "t", true}, {"^[[a-s]--I]$", I, "i", false},
        {"^k$", I, "\u212a", true}, {"^s$", I, "\u017f", true}, {"^i$", I, "\u0130", false}, {"^i$", I, "\u0131", false},
        {"^\u00df$", I, "\u1e9e", true}, {"^\u03c3$", I, "\u03c2", true}, {"^\u03a3$", I, "\u03c2", true},
        {"^ss$", I, "\u00df", false}, {"^[a-z]$", I, "\u212a", true}, {"^[^a-z]$", I, "\u212a", false},
        // groups and backreferences: an unset group matches empty, numbering counts named groups
        {"^(a)?\\1b$", S, "b", true}, {"^\\k<n>(?<n>a)$", S, "a", true}, {"^(a)\\1$", I, "aA", true},
        {"^(?<x>a)(b)\\2$", S, "abb", true}, {"^(a)+\\1$", S, "aaa", true}, {"^(?:(a)b)+\\1$", S, "ababa", true},
        {"(a)|\\1{1,3}", S, "x", true},
        // quantifiers, lookarounds
        {"^a{2,3}$", S, "aaaa", false}, {"^a{2,}$", S, "aaaa", true}, {"^(?:a|b){0}c$", S, "c", true},
        {"(?=(?:a|b){0}c)", S, "c", true}, {"(?:a|)b*^", S, "ab", true}, {"(?<=a)b", S, "ab", true},
        {"(?<!a)b", S, "ab", false}, {"(?<=ab|c)d", S, "cd", true}, {"^(?!a)\\w", S, "b", true},
    };
    for (const Row& row : rows) {
        // Both traces are kept so a failure names the pattern and the input of its row.
        SCOPED_TRACE(row.pattern);
        SCOPED_TRACE(row.input);
        const Result<PatternRegexp> regexp = PatternRegexp::compile(row.pattern, row.ignore_case);
        // An ASSERT inside the loop ends the whole test at the first row that fails to compile.
        // Rows after it are not run.
        ASSERT_TRUE(regexp.ok()) << regexp.error().message;
        EXPECT_EQ(regexp->matches(row.input), row.matched);
        // The interpreter and the JIT agree.
        const Result<PatternRegexp> interpreted = PatternRegexp::compile(row.pattern, row.ignore_case, RegexpJit::Off);
        ASSERT_TRUE(interpreted.ok());
        EXPECT_EQ(interpreted->matches(row.input), row.matched);
    }
}

}  // namespace
}  // namespace scribane::web
