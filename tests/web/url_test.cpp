/*
 * Tests the URL parser against a table of inputs with their expected serialisations, then checks
 * the component getters, single-component reparsing through a state override, concurrent calls to
 * domain_to_ascii, and inputs built to be slow. Each table row is parsed, with a base if it has
 * one, and compared on href and optionally on host and origin. Its href is then parsed again with
 * no base to confirm the serialisation round-trips.
 */
#include "web/url.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "web/host.hpp"

namespace scribane::web {
namespace {

// host and origin default to "", which means the row does not check them.
struct ParseCase {
    const char* input;
    const char* base;  // nullptr: none
    const char* href;  // nullptr: must fail
    const char* host = "";
    const char* origin = "";
};

// Lets gtest print a parameter as its quoted input, so a failing row is easy to identify.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class UrlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, MatchesExpectedHref) {
    const ParseCase& c = GetParam();
    // The base must parse itself. It is passed by pointer, and nullptr is passed when the row has
    // none.
    std::optional<Url> base;
    if (c.base != nullptr) {
        auto parsed = parse_url(c.base);
        ASSERT_TRUE(parsed) << parsed.error().message;
        base = std::move(parsed).value();
    }
    auto url = parse_url(c.input, base ? &*base : nullptr);
    if (c.href == nullptr) {
        // gtest evaluates the streamed message only when the expectation fails, which is exactly
        // when url holds a value, so url-> is reached only on a parsed URL.
        EXPECT_FALSE(url) << "parsed as " << url->href();
        if (!url) {
            EXPECT_FALSE(url.error().message.empty());
        }
        return;
    }
    ASSERT_TRUE(url) << url.error().message;
    EXPECT_EQ(url->href(), c.href);
    // The host and origin checks run only when the row gives a non-empty value.
    if (*c.host != '\0') {
        EXPECT_EQ(url->host(), c.host);
    }
    if (*c.origin != '\0') {
        EXPECT_EQ(url->origin(), c.origin);
    }
    // Serialising and parsing again gives the same URL.
    auto again = parse_url(url->href());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->href(), c.href);
}

// Each row gives the input, the base, the expected href, and optionally the host and origin; a
// nullptr href means parsing must fail. Rows with a non-special scheme expect the origin "null".
INSTANTIATE_TEST_SUITE_P(
    Table, UrlParse,
    ::testing::Values(
        // The editor address and the default port.
        ParseCase{"https://editor.example/scribane.php", nullptr, "https://editor.example/scribane.php",
                  "editor.example", "https://editor.example"},
        ParseCase{"HTTPS://Editor.EXAMPLE:443/a/./b/../c?q#f", nullptr, "https://editor.example/a/c?q#f",
                  "editor.example", "https://editor.example"},
        ParseCase{"http://h:8080/", nullptr, "http://h:8080/", "h:8080", "http://h:8080"},
        ParseCase{" \t\nhttp://h/\tx\r\n ", nullptr, "http://h/x"},
        // Userinfo: percent-encoded, the last '@' ends it.
        ParseCase{"https://us er:p@ss:w@h/", nullptr, "https://us%20er:p%40ss%3Aw@h/", "h", "https://h"},
        ParseCase{"https://:@h/", nullptr, "https://h/"},
        // IPv4 in its numeric forms.
        ParseCase{"http://0x7f.1/", nullptr, "http://127.0.0.1/", "127.0.0.1"},
        ParseCase{"http://2130706433/", nullptr, "http://127.0.0.1/"},
        ParseCase{"http://0300.0250.0.1./", nullptr, "http://192.168.0.1/"},
        ParseCase{"http://1.2.3.4.5/", nullptr, nullptr},
        ParseCase{"http://256.0.0.1/", nullptr, nullptr},
        ParseCase{"http://4294967296/", nullptr, nullptr},
        ParseCase{"http://1.2.3.09/", nullptr, nullptr},
        ParseCase{"http://foo.0xg/", nullptr, "http://foo.0xg/"},
        ParseCase{"http://foo.0x/", nullptr, nullptr},
        ParseCase{"http://foo.09/", nullptr, nullptr},
        // IPv6: compression of the first longest zero run, embedded IPv4.
        ParseCase{"http://[0:0:0:0:0:0:0:1]/", nullptr, "http://[::1]/", "[::1]"},
        ParseCase{"http://[1:0:0:2:0:0:0:3]:81/", nullptr, "http://[1:0:0:2::3]:81/", "[1:0:0:2::3]:81"},
        ParseCase{"http://[1:0:2:0:3:4:5:6]/", nullptr, "http://[1:0:2:0:3:4:5:6]/"},
        ParseCase{"http://[::FFFF:192.168.0.1]/", nullptr, "http://[::ffff:c0a8:1]/"},
        ParseCase{"http://[1::2::3]/", nullptr, nullptr},
        ParseCase{"http://[::1.2.3]/", nullptr, nullptr},
        ParseCase{"http://[::1/", nullptr, nullptr},
        // Hosts are percent-decoded, lower-cased and IDNA-mapped, then checked.
        ParseCase{"https://%65xample.COM/", nullptr, "https://example.com/"},
        ParseCase{"https://b\xC3\xBC" "cher.example/", nullptr, "https://xn--bcher-kva.example/"},
        ParseCase{"https://a%2Fb/", nullptr, nullptr},
        ParseCase{"https://exa mple/", nullptr, nullptr},
        ParseCase{"https://%ff/", nullptr, nullptr},
        ParseCase{"sc://%41%2F b/", nullptr, nullptr},
        ParseCase{"sc://%41b/", nullptr, "sc://%41b/", "%41b", "null"},
        // Domain to ASCII is UTS #46 without STD3 rules, hyphen checks or DNS lengths: symbols,
        // "(" and "$", hyphens at either end and empty labels are kept.
        ParseCase{"http://\xE2\x82\xAC/", nullptr, "http://xn--lzg/", "xn--lzg"},
        ParseCase{"http://example(.\xC3\xA9o$m/", nullptr, "http://example(.xn--o$m-9la/"},
        ParseCase{"http://-\xF0\x9F\x98\x80.example/", nullptr, "http://xn----jv3s.example/"},
        ParseCase{"http://\xF0\x9F\x98\x80-.example/", nullptr, "http://xn----iv3s.example/"},
        ParseCase{"http://-a-.ab--c.\xF0\x9F\x98\x80/", nullptr, "http://-a-.ab--c.xn--e28h/"},
        ParseCase{"http://a_b.b\xC3\xBC" "cher/", nullptr, "http://a_b.xn--bcher-kva/"},
        ParseCase{"http://%e2%98%83/", nullptr, "http://xn--n3h/"},
        ParseCase{"http://\xE2\x89\xA0/", nullptr, "http://xn--1ch/"},
        ParseCase{"http://stra\xC3\x9F" "e.example/", nullptr, "http://xn--strae-oqa.example/"},  // no ss
        ParseCase{"http://\xD7\x90" "1/", nullptr, "http://xn--1-zhc/"},
        ParseCase{"http://a\xE3\x80\x82" "b\xEF\xBC\x8E" "c\xEF\xBD\xA1" "d/", nullptr, "http://a.b.c.d/"},
        ParseCase{"http://a..b\xC3\xA9./", nullptr, "http://a..xn--b-bga./"},
        // ASCII "xn--" labels are decoded and validated, and must not decode to another one.
        ParseCase{"http://XN--LZG.example/", nullptr, "http://xn--lzg.example/"},
        ParseCase{"http://\xEF\xBD\x98\xEF\xBD\x8E--lzg/", nullptr, "http://xn--lzg/"},
        ParseCase{"http://xn--/", nullptr, nullptr},
        ParseCase{"http://a.xn--pokxncvks/", nullptr, nullptr},
        ParseCase{"http://xn--abc-/", nullptr, nullptr},              // decodes to ASCII only
        ParseCase{"http://xn--xn--a--gua/", nullptr, nullptr},        // decodes to "xn--a-ä"
        ParseCase{"http://xn--\xC3\xA9/", nullptr, nullptr},
        // Bidi rules hold across the labels of a right-to-left name; joiners need their context;
        // a label cannot open with a combining mark; disallowed code points stay refused.
        ParseCase{"http://\xD7\x90.1a/", nullptr, nullptr},
        ParseCase{"http://x\xE2\x80\x8Dy/", nullptr, nullptr},
        ParseCase{"http://\xCC\x81" "a/", nullptr, nullptr},
        ParseCase{"http://a\xEF\xBF\xBD" "b/", nullptr, nullptr},
        ParseCase{"http://%C2%AD/", nullptr, nullptr},                // maps to nothing: empty host
        ParseCase{"http://\xEF\xBC\x85" "41/", nullptr, nullptr},     // full-width "%" is forbidden
        // Ports.
        ParseCase{"https://h:65535/", nullptr, "https://h:65535/"},
        ParseCase{"https://h:65536/", nullptr, nullptr},
        ParseCase{"https://h:1a/", nullptr, nullptr},
        ParseCase{"ws://h:0080/", nullptr, "ws://h/"},
        // Relative references, dot segments (also %2e), file URLs and opaque paths.
        ParseCase{"../x?y", "https://a/b/c/d", "https://a/b/x?y"},
        ParseCase{"/%2e%2E/./x", "https://a/b", "https://a/x"},
        ParseCase{"//other/p", "https://a/b", "https://other/p"},
        ParseCase{"file:///C|/dir/../..", nullptr, "file:///C:/"},
        ParseCase{"file://localhost/etc", nullptr, "file:///etc"},
        ParseCase{"mailto:a@b?x#y", nullptr, "mailto:a@b?x#y", "", "null"},
        ParseCase{"#frag", "mailto:a@b", "mailto:a@b#frag"},
        // In an opaque path a space right before "?" or "#" becomes "%20"; other spaces stay and
        // none is stripped (only the input's own leading and trailing spaces go).
        ParseCase{"sc:a ?x", nullptr, "sc:a%20?x"},
        ParseCase{"sc:a #x", nullptr, "sc:a%20#x"},
        ParseCase{"sc:a b  ?x#y", nullptr, "sc:a b %20?x#y"},
        ParseCase{"sc:a \t?", nullptr, "sc:a%20?"},
        ParseCase{"sc: a  ", nullptr, "sc: a"},
        ParseCase{"non-special:opaque  ?hi", nullptr, "non-special:opaque %20?hi"},
        ParseCase{"non-special:opaque  #hi", nullptr, "non-special:opaque %20#hi"},
        ParseCase{"#f", "sc:a ?q", "sc:a%20?q#f"},
        ParseCase{"https://h/\xFF\xC3(", nullptr, "https://h/%EF%BF%BD%EF%BF%BD("},
        // Failures.
        ParseCase{"", nullptr, nullptr},
        ParseCase{"relative/path", nullptr, nullptr},
        ParseCase{"x", "mailto:a@b", nullptr},
        ParseCase{"https://", nullptr, nullptr},
        ParseCase{"https://user@/", nullptr, nullptr}));

TEST(UrlParse, ComponentGetters) {
    auto url = parse_url("https://u:p@h.example:8443/a%20b/c?x=1#top");
    ASSERT_TRUE(url);
    // The getters keep their delimiters: protocol ends with ":", search starts with "?" and hash
    // with "#".
    EXPECT_EQ(url->protocol(), "https:");
    EXPECT_EQ(url->username(), "u");
    EXPECT_EQ(url->password(), "p");
    EXPECT_EQ(url->hostname(), "h.example");
    EXPECT_EQ(url->port(), "8443");
    // port_number is the numeric form of the same port, wrapped in an optional.
    EXPECT_EQ(url->port_number(), std::optional<std::uint16_t>(8443));
    EXPECT_EQ(url->pathname(), "/a%20b/c");
    // Path segments keep their percent-encoding and omit the leading "/".
    EXPECT_EQ(url->path_segments(), (std::vector<std::string>{"a%20b", "c"}));
    EXPECT_EQ(url->search(), "?x=1");
    EXPECT_EQ(url->hash(), "#top");
    EXPECT_EQ(url->origin(), "https://h.example:8443");
    EXPECT_TRUE(url->is_special());
    EXPECT_FALSE(url->has_opaque_path());
}

TEST(UrlParse, StateOverrideCanonicalisesOneComponent) {
    auto url = parse_url("https://h/");
    ASSERT_TRUE(url);
    // A state override reparses only the given component into the existing record and leaves the
    // rest of the record alone.
    ASSERT_TRUE(parse_url_with_state_override("8080", *url, UrlParserState::Port));
    EXPECT_EQ(url->port(), "8080");
    ASSERT_TRUE(parse_url_with_state_override("443", *url, UrlParserState::Port));
    // 443 is the https default, so setting it clears the port.
    EXPECT_EQ(url->port(), "");
    EXPECT_FALSE(parse_url_with_state_override("x", *url, UrlParserState::Port));
    ASSERT_TRUE(parse_url_with_state_override("EXAMPLE.org", *url, UrlParserState::Hostname));
    EXPECT_EQ(url->hostname(), "example.org");

    Url dummy = Url::with_scheme("https");
    // In a special scheme, "\" acts as a path separator, so "a b" is a segment that "/.." then
    // removes, leaving "/c".
    ASSERT_TRUE(parse_url_with_state_override("\\a b/../c", dummy, UrlParserState::PathStart));
    EXPECT_EQ(dummy.pathname(), "/c");
    ASSERT_TRUE(parse_url_with_state_override("8080", dummy, UrlParserState::Port));
    EXPECT_EQ(dummy.port(), "8080");
    // States that read a base, or a path kind the record lacks, are refused rather than run.
    EXPECT_FALSE(parse_url_with_state_override("x", dummy, UrlParserState::Relative));
    EXPECT_FALSE(parse_url_with_state_override("x", dummy, UrlParserState::OpaquePath));
}

TEST(UrlParse, InternationalHostsFromManyThreads) {
    // One UTS #46 processor serves every thread, from its first use on.
    const std::pair<const char*, const char*> hosts[] = {
        {"b\xC3\xBC" "cher.example", "xn--bcher-kva.example"},
        {"\xE2\x82\xAC", "xn--lzg"},
        {"XN--LS8H.example", "xn--ls8h.example"},
    };
    // The counter is atomic because all four threads increment it.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                for (const auto& [input, ascii] : hosts) {
                    const Result<std::string> result = domain_to_ascii(input);
                    // A failed call or a wrong ASCII result counts as an error; the count must end
                    // at zero.
                    if (!result || *result != ascii) ++wrong;
                }
            }
        });
    }
    // All threads are joined before the count is read.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(UrlParse, PathologicalInputsStayLinear) {
    std::string path = "https://h/";
    // This adds 100000 "a/../" pairs, and each pair cancels itself, so the path ends as "/". The
    // test is that this finishes, not only what it returns.
    for (int i = 0; i < 100000; ++i) path += "a/../";
    auto url = parse_url(path);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), "https://h/");

    const std::string at_signs = "http://" + std::string(100000, '@') + "h/";
    auto userinfo = parse_url(at_signs);
    ASSERT_TRUE(userinfo);
    // The last "@" ends the userinfo, and the other 99999 become the username with no ":" among
    // them; each is encoded as "%40", three characters, which gives 3 × 99999.
    EXPECT_EQ(userinfo->username().size(), 3U * 99999U);
    EXPECT_EQ(userinfo->hostname(), "h");

    std::string labels = "http://";
    for (int i = 0; i < 50000; ++i) labels += "a.";
    auto many_labels = parse_url(labels + "1/");
    // The last label "1" is numeric, so the host is parsed as IPv4, and the 50001 labels cannot
    // form an address.
    EXPECT_FALSE(many_labels);  // ends in a number but is no IPv4 address
}

}  // namespace
}  // namespace scribane::web
