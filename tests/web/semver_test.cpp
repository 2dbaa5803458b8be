/*
 * Checks parse_semver on MAJOR.MINOR.PATCH with optional "-" pre-release and "+" build
 * identifiers. A parsed SemVer must have the expected fields, and to_string must rebuild the exact
 * input. Malformed text of many kinds must be refused with a non-empty message, and two errors
 * have fixed wording. Numbers must fit 64 unsigned bits: 18446744073709551615 parses, one more is
 * refused as too large.
 */
#include "web/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scribane::web {
namespace {

TEST(SemVerTest, ParsesThePackageVersion) {
    auto version = parse_semver("2.2.0");
    ASSERT_TRUE(version.ok()) << version.error().message;
    EXPECT_EQ(version->major, 2U);
    EXPECT_EQ(version->minor, 2U);
    EXPECT_EQ(version->patch, 0U);
    EXPECT_TRUE(version->pre_release.empty());
    EXPECT_TRUE(version->build.empty());
    EXPECT_EQ(version->to_string(), "2.2.0");
}

// Each expected SemVer is listed as {major, minor, patch, pre-release identifiers, build
// identifiers} and compared whole with EXPECT_EQ. Because to_string must reproduce the text
// exactly, identifiers are kept as written. The build identifier "001" keeps its leading zeros,
// and the pre-release identifiers "0a" and "00a" are accepted as not numeric. A purely numeric
// "01" is refused, as a row in the next test shows.
TEST(SemVerTest, ParsesPreReleaseAndBuildAndRoundTrips) {
    struct Row {
        const char* text;
        SemVer expected;
    };
    const Row rows[] = {
        {"0.0.0", {0, 0, 0, {}, {}}},
        {"18446744073709551615.0.1", {18446744073709551615ULL, 0, 1, {}, {}}},
        {"1.0.0-alpha", {1, 0, 0, {"alpha"}, {}}},
        {"1.0.0-alpha.1.0.x-y", {1, 0, 0, {"alpha", "1", "0", "x-y"}, {}}},
        {"1.0.0--", {1, 0, 0, {"-"}, {}}},
        {"1.0.0-0a.00a", {1, 0, 0, {"0a", "00a"}, {}}},  // not numeric: leading zero allowed
        {"1.0.0+001.sha-5114f85", {1, 0, 0, {}, {"001", "sha-5114f85"}}},
        {"1.0.0-rc.1+build.1-x", {1, 0, 0, {"rc", "1"}, {"build", "1-x"}}},
        {"1.0.0-a-b+c-d", {1, 0, 0, {"a-b"}, {"c-d"}}},
    };
    for (const auto& row : rows) {
        auto version = parse_semver(row.text);
        ASSERT_TRUE(version.ok()) << row.text << ": " << version.error().message;
        EXPECT_EQ(version.value(), row.expected) << row.text;
        EXPECT_EQ(version->to_string(), row.text);
    }
}

TEST(SemVerTest, RejectsMalformedVersions) {
    // Each row must fail. The last row is built with length 6 so the trailing NUL stays in the
    // string.
    const std::vector<std::string> rows = {
        "", "2", "2.2", "2.2.", "2.2.0.1", ".2.2", "2..2",
        "02.2.0", "2.02.0", "2.2.00",                                // leading zeros
        "2.2.0-", "2.2.0-a..b", "2.2.0-a.", "2.2.0-.a", "2.2.0-01",  // bad pre-release
        "2.2.0+", "2.2.0+a..b", "2.2.0+a.", "2.2.0-a+",              // bad build metadata
        "2.2.0-a+b+c", "2.2.0-a_b", "2.2.0+a/b",                     // characters outside [0-9A-Za-z-]
        "18446744073709551616.0.0", "0.0.99999999999999999999",      // overflow
        "v2.2.0", "2.2.0x", "+2.2.0", "-2.2.0", "2.-2.0", "2.2.+0",  // signs and prefixes
        " 2.2.0", "2.2.0 ", "2. 2.0", "2.2.0-a b",                   // blanks
        "2.2.0-é", "２.2.0", std::string("2.2.0\0", 6),             // non-ASCII and NUL
    };
    for (const auto& text : rows) {
        auto version = parse_semver(text);
        EXPECT_FALSE(version.ok()) << '"' << text << '"';
        // error() is read only when parsing failed.
        if (!version.ok()) {
            EXPECT_FALSE(version.error().message.empty());
        }
    }
}

// The missing-component message is compared in full, quoting the text. For overflow only the
// phrase "too large" is required.
TEST(SemVerTest, ErrorNamesTheTextAndTheFault) {
    auto version = parse_semver("2.2");
    ASSERT_FALSE(version.ok());
    EXPECT_EQ(version.error().message, "invalid semantic version \"2.2\": expected MAJOR.MINOR.PATCH");
    auto overflow = parse_semver("18446744073709551616.0.0");
    ASSERT_FALSE(overflow.ok());
    EXPECT_NE(overflow.error().message.find("too large"), std::string::npos);
}

}  // namespace
}  // namespace scribane::web
