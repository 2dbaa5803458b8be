#include "uskel/call_arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace scribane::uskel {
namespace {

// A payload found malformed part-way through a look-up has no members, on that look-up and on
// every later one (a second look-up once dereferenced the parser that had given up on it).
TEST(CallArguments, MalformedPayloadHasNoMembersOnEveryLookUp) {
    const std::vector<std::string> payloads{
        R"({"filename"744073709:18446744073709551615})",  // found by fuzzing
        R"({"path":"a.md","content"})",
        R"({"path":"a.md",})",
        R"({"title":"x","kind":[1,})",
        R"({"path":"a.md"} trailing)",
    };
    const std::string missing_path = missing_key("write_text_file", "path").message;
    for (const std::string& text : payloads) {
        InvokePayload payload{InvokePayload::Kind::Json, text};
        CallArguments arguments("write_text_file", payload);
        const auto first = arguments.optional_text("title");
        const auto second = arguments.text("path");
        const auto third = arguments.optional_text("kind");
        const auto last = arguments.take_text_in_place("content");
        ASSERT_TRUE(first.ok()) << text;
        EXPECT_FALSE(first.value().has_value()) << text;
        if (text.ends_with("trailing")) continue;  // the object itself reads whole before the trailing bytes
        ASSERT_TRUE(!second.ok()) << text;
        EXPECT_EQ(second.error().message, missing_path) << text;
        ASSERT_TRUE(third.ok()) << text;
        EXPECT_FALSE(third.value().has_value()) << text;
        EXPECT_TRUE(!last.ok()) << text;
    }
}

// Text and value look-ups read the same member; an element stays valid while later look-ups parse
// other members, and nothing is found once the text has been taken in place.
TEST(CallArguments, TextAndValueLookUpsAgree) {
    InvokePayload payload{InvokePayload::Kind::Json,
                          R"({"id":1,"items":["a","b"],"id":3.0,"options":{"text":"x"},"label":"first","label":"L\u00e9"})"};
    CallArguments arguments("new", payload);
    const auto items = arguments.required("items");
    ASSERT_TRUE(items.ok());
    EXPECT_EQ(arguments.u32("id").value(), 3u) << "the last of a repeated name";
    EXPECT_EQ(arguments.text("label").value(), "L\u00e9");
    EXPECT_EQ(arguments.find("options").value().if_map()->find("text")->text().value(), "x");
    EXPECT_EQ(items.value().texts().value(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(arguments.text("id").error().message, "invalid args `id` for command `new`: invalid type: floating point "
                                                    "`3.0`, expected a string");
    EXPECT_EQ(arguments.u32("items").error().message, "invalid args `items` for command `new`: invalid type: sequence, "
                                                      "expected u32");
    EXPECT_EQ(arguments.take_text_in_place("label").value(), "L\u00e9");
    EXPECT_EQ(arguments.text("label").error().message, missing_key("new", "label").message);

    InvokePayload bytes{InvokePayload::Kind::Raw, "{}"};
    CallArguments raw("new", bytes);
    EXPECT_FALSE(raw.find("id").has_value());
    EXPECT_EQ(raw.u32("id").error().message, bytes_payload("new", "id").message);
}

}  // namespace
}  // namespace scribane::uskel
