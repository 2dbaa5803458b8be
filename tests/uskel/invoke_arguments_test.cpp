#include "uskel/invoke_arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace scribane::uskel {
namespace {

// A payload found malformed part-way through a look-up has no members, on that look-up and on
// every later one (a second look-up once dereferenced the parser that had given up on it).
TEST(InvokeArguments, MalformedPayloadHasNoMembersOnEveryLookUp) {
    const std::vector<std::string> payloads{
        R"({"filename"744073709:18446744073709551615})",  // found by fuzzing
        R"({"path":"a.md","content"})",
        R"({"path":"a.md",})",
        R"({"title":"x","kind":[1,})",
        R"({"path":"a.md"} trailing)",
    };
    const std::string missing_path = ArgumentError::missing_key("write_text_file", "path").text();
    for (const std::string& text : payloads) {
        InvokePayload payload{InvokePayload::Kind::Json, text};
        InvokeArguments arguments(payload);
        const auto first = arguments.optional_text("write_text_file", "title");
        const auto second = arguments.text("write_text_file", "path");
        const auto third = arguments.optional_text("write_text_file", "kind");
        const auto last = arguments.take_text_in_place("write_text_file", "content");
        ASSERT_TRUE(first.ok()) << text;
        EXPECT_FALSE(first.value().has_value()) << text;
        if (text.ends_with("trailing")) continue;  // the object itself reads whole before the trailing bytes
        ASSERT_TRUE(!second.ok()) << text;
        EXPECT_EQ(second.error().text(), missing_path) << text;
        ASSERT_TRUE(third.ok()) << text;
        EXPECT_FALSE(third.value().has_value()) << text;
        EXPECT_TRUE(!last.ok()) << text;
    }
}

}  // namespace
}  // namespace scribane::uskel
