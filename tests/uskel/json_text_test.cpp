/*
 * Checks is_json_text, which accepts a body only when the whole of it, apart from surrounding
 * whitespace, is exactly one well-formed JSON text in well-formed UTF-8.
 */
#include "uskel/json_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace scribane::uskel {
namespace {

struct Case {
    std::string text;
    bool json;
};

TEST(JsonText, TellsJsonTextsFromOtherBodies) {
    // Accepted: any value at top level and every escape, including a paired surrogate; refused:
    // trailing data, trailing commas, leading zeros, bare signs or points, NaN, single quotes, raw
    // controls, lone or unpaired surrogate escapes and bytes that are not UTF-8.
    const Case cases[] = {
        {R"({"path":"/tmp/a.md","content":"x"})", true},
        {" \t\r\n{ \"a\" : [ 1 , -0.5e+3 , true , false , null , { } , [ ] ] } \n", true},
        {R"("a string")", true},
        {"0", true},
        {"[]", true},
        {"\"\xc3\xa9 \xf0\x9f\x98\x80\"", true},            // UTF-8 characters
        {R"("\ud83d\ude00 \u00e9 \"\\\/\b\f\n\r\t")", true},  // escapes, a surrogate pair
        {"", false},
        {"   ", false},
        {R"({"path": )", false},
        {R"({"path":"a"} x)", false},                 // more after the text
        {R"({"path":"a"}{})", false},                 // two texts
        {R"({path:"a"})", false},                     // a name without quotes
        {R"({"a":1,})", false},
        {R"([1,])", false},
        {R"([1 2])", false},
        {R"({"a" 1})", false},
        {R"(["a")", false},
        {R"({"a":1])", false},
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"1e", false},
        {"+1", false},
        {"tru", false},
        {"nul", false},
        {"NaN", false},
        {"'a'", false},
        {"\"a\tb\"", false},                           // a control character unescaped
        {R"("\x41")", false},
        {R"("\u12")", false},
        {R"("\ud800")", false},                        // a high surrogate alone
        {R"("\ud800\u0041")", false},
        {R"("\udc00")", false},                        // a low surrogate alone
        {"{\"path\":\"\xff\xfe\"}", false},            // not UTF-8
        {"\"\xed\xa0\x80\"", false},                   // an encoded surrogate
        {std::string("\"a\0b\"", 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_json_text(c.text), c.json) << c.text;
    }
}

TEST(JsonText, ReadsDeepNestingWithoutRecursion) {
    constexpr std::size_t depth = 1'000'000;
    // A million nested arrays, deep enough that a reader using a stack frame per level could
    // exhaust the thread's stack.
    std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(is_json_text(nested));
    nested.pop_back();
    // Dropping one "]" leaves the outermost array unclosed, and a run of open braces never
    // completes an object.
    EXPECT_FALSE(is_json_text(nested));
    EXPECT_FALSE(is_json_text(std::string(depth, '{')));
}

}  // namespace
}  // namespace scribane::uskel
