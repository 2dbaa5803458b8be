/*
 * Tests the URL pattern pipeline one stage at a time: the tokenizer under strict and lenient
 * policies, the parser with its regexp and pattern-string generators, the constructor-string
 * splitter, whole-pattern compilation and matching, and the component canonicalisers. The
 * table-driven tests send each row through the same calls, and SCOPED_TRACE makes a failing row
 * report its input. Two tests check two routes to the same answer. One compares a component
 * compiled from plain text with the same text plus "{}". The other compares the canonicaliser
 * shortcuts with the URL parser's own output. Failures are checked as Result values that carry a
 * message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/url_pattern.hpp"
#include "web/url_pattern_canonicalize.hpp"
#include "web/url_pattern_component.hpp"
#include "web/url_pattern_parser.hpp"
#include "web/url_pattern_tokenizer.hpp"

namespace scribane::web {
namespace {

// Turns a token list into one compact string so a whole tokenization can be checked with one
// EXPECT_EQ. Each token adds one symbol from the table. Regexp, Name and InvalidChar tokens also
// add their text in angle brackets, so "/:id(\d+)?" becomes "cN<id>R<\d+>m$".
std::string describe(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& token : tokens) {
        // The table is indexed by the token type's integer value, so its entries must stay in the
        // order TokenType declares its enumerators. A token type added there needs an entry here
        // too.
        static constexpr const char* names_table[] = {"{", "}", "R", "N", "c", "e", "m", "*", "$", "!"};
        out += names_table[static_cast<int>(token.type)];
        if (token.type == TokenType::Regexp || token.type == TokenType::Name || token.type == TokenType::InvalidChar) {
            out += "<" + std::string(token.value) + ">";
        }
    }
    return out;
}

TEST(UrlPatternTokenizer, TokensAndErrors) {
    struct Row {
        const char* input;
        const char* strict;   // nullptr: an error
        // Every row has a lenient expectation, because lenient tokenization must succeed on every
        // input in the table.
        const char* lenient;
    };
    // The rows contrast the two policies. Where strict tokenization fails, lenient tokenization
    // turns the offending character into an invalid-char token and carries on. For example, "a\"
    // gives "c!<\>$" and an unbalanced "(a" gives "!<(>c$".
    const Row rows[] = {
        {"/:id(\\d+)?", "cN<id>R<\\d+>m$", "cN<id>R<\\d+>m$"},
        {"{a\\*}*", "{ce}*$", "{ce}*$"},
        {":café:x", "N<café>N<x>$", "N<café>N<x>$"},
        {"(a(?:b))", "R<a(?:b)>$", "R<a(?:b)>$"},
        {"a\\", nullptr, "c!<\\>$"},                 // trailing backslash
        {":", nullptr, "!<:>$"},                      // empty name
        {"(a(b))", nullptr, "!<(>cR<b>c$"},            // capturing inner group
        {"()", nullptr, "!<(>c$"},                    // empty regexp
        {"(?=x)", nullptr, "!<(>mccc$"},              // leading "?"
        {"(é)", nullptr, "!<(>cc$"},                  // non-ASCII regexp
        {"(a", nullptr, "!<(>c$"},                    // unbalanced
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const Result<std::vector<Token>> strict = tokenize(row.input, TokenizePolicy::Strict);
        if (row.strict == nullptr) {
            EXPECT_FALSE(strict.ok());
        } else {
            ASSERT_TRUE(strict.ok());
            EXPECT_EQ(describe(*strict), row.strict);
        }
        const Result<std::vector<Token>> lenient = tokenize(row.input, TokenizePolicy::Lenient);
        // ASSERT rather than EXPECT, so a lenient failure ends the row before describe
        // dereferences an empty result.
        ASSERT_TRUE(lenient.ok());
        EXPECT_EQ(describe(*lenient), row.lenient);
    }
}

// An encoding callback that returns its input unchanged, so the parser tests see fixed text
// exactly as written instead of canonicalised.
Result<std::string> identity(std::string_view value) { return std::string(value); }

TEST(UrlPatternParser, RegexpAndPatternString) {
    struct Row {
        const char* input;
        const char* regexp;
        const char* pattern;
    };
    // Pathname options: "/" is both the delimiter and the prefix.
    const Row rows[] = {
        {"/foo/bar", "^\\/foo\\/bar$", "/foo/bar"},
        {"/*", "^(?:\\/(.*))$", "/*"},
        {"/:id", "^(?:\\/([^\\/]+?))$", "/:id"},
        {"/:id?", "^(?:\\/([^\\/]+?))?$", "/:id?"},
        {"/:p+", "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))$", "/:p+"},
        {"/:p*", "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))?$", "/:p*"},
        {"/(\\d+)", "^(?:\\/(\\d+))$", "/(\\d+)"},
        {"{/bar}?", "^(?:\\/bar)?$", "{/bar}?"},
        {"/:a{x}", "^(?:\\/([^\\/]+?))x$", "{/:a}x"},
        {"/{a:b.c}", "^\\/(?:a([^\\/]+?)\\.c)$", "/{a:b.c}"},
        {"([^\\/]+?)", "^([^\\/]+?)$", "([^\\/]+?)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // Pathname options supply "/" as both the segment delimiter and the prefix, which shapes
        // both generated strings below.
        const Result<std::vector<Part>> parts = parse_pattern_string(row.input, pathname_options, identity);
        ASSERT_TRUE(parts.ok()) << parts.error().message;
        // A name or wildcard becomes a capturing group, and its "/" prefix shares a non-capturing
        // group with it, so "?" makes the prefix and the value optional together. For example,
        // "/:id?" gives "^(?:\/([^\/]+?))?$". Fixed text is escaped, so "/" becomes "\/".
        EXPECT_EQ(generate_regexp_and_name_list(*parts, pathname_options).regexp, row.regexp);
        // The pattern string is regenerated from the parts, not copied from the input, so it can
        // differ: "/:a{x}" comes back as "{/:a}x", with braces added so the fixed "x" is not read
        // as part of the name.
        EXPECT_EQ(generate_pattern_string(*parts, pathname_options), row.pattern);
    }
    // These inputs fail for different reasons: a duplicate name, a group never closed, a close
    // brace with no opener, a modifier with nothing before it, and a capturing group inside a
    // regexp.
    for (const char* bad : {"/:id/:id", "{/a", "/a}", "?a", "(a(b))"}) {
        EXPECT_FALSE(parse_pattern_string(bad, pathname_options, identity).ok()) << bad;
    }
    // The hostname delimiter is ".".
    const Result<std::vector<Part>> host = parse_pattern_string(":sub.example.com", hostname_options, identity);
    ASSERT_TRUE(host.ok());
    // With "." as the delimiter, the default segment for a name excludes "." instead of "/", so
    // ":sub" can cover only one label.
    EXPECT_EQ(generate_regexp_and_name_list(*host, hostname_options).regexp, "^([^\\.]+?)\\.example\\.com$");
}

TEST(UrlPatternConstructorString, Components) {
    struct Row {
        const char* input;
        std::vector<std::optional<std::string>> expected;  // protocol .. hash
    };
    using O = std::optional<std::string>;
    // none marks a component the constructor string leaves unset, which is not the same as "". In
    // the first row, port is "" because a host was given, but search and hash are none.
    const O none;
    const Row rows[] = {
        {"https://www.vestrel.example/*", {"https", none, none, "www.vestrel.example", "", "/*", none, none}},
        {"https://www.vestrel.example", {"https", none, none, "www.vestrel.example", "", none, none, none}},
        {"https://u\\:p@h:8080/p?q#f", {"https", "u", "p", "h", "8080", "/p", "q", "f"}},
        {"https://h#f", {"https", none, none, "h", "", "/", "", "f"}},
        {"http{s}?://*.example.com/:id?", {"http{s}?", none, none, "*.example.com", "", "/:id?", none, none}},
        {"https://[::1]:80/", {"https", none, none, "[::1]", "80", "/", none, none}},
        {"data\\:text", {"data", none, none, "", "", "text", none, none}},
        {"https://u:p@h/", {"https", "u:p", none, "h", "", "/", none, none}},  // ":p" is a group name,
        {"/relative", {none, none, none, none, none, "/relative", none, none}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // The constructor string is split into components only; nothing here is canonicalised or
        // compiled yet.
        const Result<UrlPatternInit> init = parse_constructor_string(row.input);
        ASSERT_TRUE(init.ok()) << init.error().message;
        const std::vector<O> actual{init->protocol, init->username, init->password, init->hostname,
                                    init->port,     init->pathname, init->search,   init->hash};
        EXPECT_EQ(actual, row.expected);
    }
}

TEST(UrlPattern, EditorPattern) {
    // As the configuration builds it: search and hash filled in with "*".
    UrlPatternInit init = parse_constructor_string("https://www.vestrel.example/*").value();
    // search and hash are set to "*" before compiling, so any query and fragment are admitted, as
    // the row ending in "?x#y" shows.
    init.search = "*";
    init.hash = "*";
    const Result<UrlPattern> pattern = UrlPattern::compile(init);
    ASSERT_TRUE(pattern.ok()) << pattern.error().message;
    EXPECT_EQ(pattern->protocol(), "https");
    EXPECT_EQ(pattern->hostname(), "www.vestrel.example");
    // An empty port pattern matches only an empty canonical port. The default port canonicalises
    // to "", so ":443" passes and ":8443" fails.
    EXPECT_EQ(pattern->port(), "");
    EXPECT_EQ(pattern->pathname(), "/*");
    // The pattern text names no userinfo, so username and password are "*".
    EXPECT_EQ(pattern->username(), "*");
    EXPECT_EQ(pattern->password(), "*");
    struct Row {
        const char* url;
        bool admitted;
    };
    // The rejected hosts merely contain, prefix or extend the fixed host. They fail because the
    // generated regexps are anchored with "^" and "$".
    const Row rows[] = {
        {"https://www.vestrel.example/scribane.php?x#y", true},
        {"https://www.vestrel.example", true},                // path "/"
        {"https://WWW.VESTREL.EXAMPLE/scribane.php", true},   // host is canonicalised
        {"https://www.vestrel.example:443/", true},           // default port is no port
        {"https://u:p@www.vestrel.example/", true},           // userinfo is not part of the pattern
        {"http://www.vestrel.example/", false},
        {"https://www.vestrel.example:8443/", false},
        {"https://evil-www.vestrel.example/", false},
        {"https://www.vestrel.example.evil.test/", false},
        {"https://sub.www.vestrel.example/", false},
        {"wss://www.vestrel.example/", false},
        {"not a url", false},
    };
    // Each row is tested as a string and, when it parses, as a parsed Url, so both test overloads
    // must give the same answer. "not a url" only goes through the string overload, which must
    // return false.
    for (const Row& row : rows) {
        EXPECT_EQ(pattern->test(std::string_view(row.url)), row.admitted) << row.url;
        if (Result<Url> url = parse_url(row.url); url.ok()) {
            EXPECT_EQ(pattern->test(*url), row.admitted) << row.url;
        }
    }
}

TEST(UrlPattern, InternationalHostname) {
    // The hostname goes through the URL parser's UTS #46 processing, emoji included.
    const Result<UrlPattern> pattern = UrlPattern::compile(std::string_view("https://\xF0\x9F\x98\x80ww.example/*"));
    ASSERT_TRUE(pattern.ok()) << pattern.error().message;
    // The pattern keeps its hostname in ASCII form, so an input in Unicode form and one in
    // upper-case ASCII form both match after canonicalisation.
    EXPECT_EQ(pattern->hostname(), "xn--ww-mo82a.example");
    EXPECT_TRUE(pattern->test(std::string_view("https://\xF0\x9F\x98\x80ww.example/a")));
    EXPECT_TRUE(pattern->test(std::string_view("https://XN--WW-MO82A.example/")));
    EXPECT_FALSE(pattern->test(std::string_view("https://ww.example/")));
    // A fixed part after a wildcard starts with its dot (an empty first label).
    const Result<UrlPattern> subdomains = UrlPattern::compile(std::string_view("https://*.b\xC3\xBC" "cher.example/*"));
    ASSERT_TRUE(subdomains.ok()) << subdomains.error().message;
    EXPECT_EQ(subdomains->hostname(), "*.xn--bcher-kva.example");
    EXPECT_TRUE(subdomains->test(std::string_view("https://shop.B\xC3\x9C" "cher.example/")));
    // A plain ASCII "u" in place of the non-ASCII letter makes a different label, so the fixed
    // part no longer matches.
    EXPECT_FALSE(subdomains->test(std::string_view("https://shop.bucher.example/")));
    // Hyphens at both ends of a label are kept, because no hyphen checks apply.
    EXPECT_EQ(canonicalize_hostname("-\xE2\x82\xAC-").value(), "xn-----8fu");
    // An "xn--" label that does not decode to a valid label is refused.
    EXPECT_FALSE(canonicalize_hostname("xn--pokxncvks").ok());
}

TEST(UrlPattern, PathologicalInputsFinish) {
    const Result<UrlPattern> editor = UrlPattern::compile(std::string_view("https://www.vestrel.example/*"));
    ASSERT_TRUE(editor.ok());
    std::string long_path = "https://www.vestrel.example/";
    for (int i = 0; i < 200000; ++i) long_path += "a/";
    EXPECT_TRUE(editor->test(std::string_view(long_path)));
    // Nested repeats that backtrack exponentially end at the match limit as "no match".
    UrlPatternInit init;
    init.pathname = "/((?:a|aa)*)c";
    const Result<UrlPattern> nested = UrlPattern::compile(init);
    ASSERT_TRUE(nested.ok()) << nested.error().message;
    UrlPatternInit input;
    // Sixty "a" characters and no "c": "(?:a|aa)*" can split this run in a number of ways that
    // grows exponentially before the final "c" fails.
    input.pathname = "/" + std::string(60, 'a');
    EXPECT_FALSE(nested->test(input));
    *input.pathname += "c";
    // With the "c" appended, the match succeeds, so the limit changes only the failing search into
    // false.
    EXPECT_TRUE(nested->test(input));
}

TEST(UrlPattern, InitMatchingAndOptions) {
    UrlPatternInit init;
    init.pathname = "/Books/:id(\\d+)";
    const Result<UrlPattern> exact = UrlPattern::compile(init);
    // ignore_case is passed through a designated initializer. It applies to the fixed "/Books"
    // text as well as to the regexp group.
    const Result<UrlPattern> caseless = UrlPattern::compile(init, {.ignore_case = true});
    ASSERT_TRUE(exact.ok() && caseless.ok());
    UrlPatternInit input;
    input.pathname = "/books/12";
    EXPECT_FALSE(exact->test(input));
    EXPECT_TRUE(caseless->test(input));
    input.pathname = "/books/x";
    // Ignoring case does not loosen the "\d+" group, so "x" still fails.
    EXPECT_FALSE(caseless->test(input));
    // Absent init members are "*"; an input's absent members are "".
    EXPECT_EQ(exact->protocol(), "*");
    // Only pathname was given, so every other component is "*" and any protocol and host pass.
    EXPECT_TRUE(exact->test(std::string_view("https://any/Books/7")));
}

TEST(UrlPattern, ErrorsAreValues) {
    // Each text fails at a different stage: base resolution, parsing, host or port
    // canonicalisation, or regexp compilation.
    const char* bad_strings[] = {
        "/no/protocol",          // no base URL to resolve against
        "https://h/:a/:a",       // duplicate name
        "https://h/(a(b))",      // capturing inner group
        "https://bad host/",     // space in host
        "https://h:99999/",      // port out of range
        "https://h/([)",         // invalid regexp
        "https://h/{a",          // unclosed group
    };
    for (const char* text : bad_strings) {
        const Result<UrlPattern> pattern = UrlPattern::compile(std::string_view(text));
        EXPECT_FALSE(pattern.ok()) << text;
        if (!pattern.ok()) {
            // Every failure must carry a non-empty message.
            EXPECT_FALSE(pattern.error().message.empty());
        }
    }
    UrlPatternInit init;
    // Members of an init are canonicalised too, so a space in the protocol is refused.
    init.protocol = "ht tp";
    EXPECT_FALSE(UrlPattern::compile(init).ok());
}

// Regexp groups are ECMAScript "v" patterns: PCRE2's own syntax is an error, not a way around
// the rest of the pattern, and class set operations mean what they mean there.
TEST(UrlPattern, RegexpGroupsAreEcmascript) {
    // Each text uses PCRE2-only syntax or a construct that ECMAScript "v" mode rejects. The first
    // text puts the group inside the hostname, so hostname groups are checked as well.
    for (const char* text : {"https://h(*ACCEPT)ost/*", "https://host/(*ACCEPT)", "https://host/(a(?i)b)",
                             "https://host/(a{,2})", "https://host/(\\x{41})", "https://host/((?R))",
                             "https://host/(@\\~+)", "https://host/(\\#d+)", "https://host/([a-z--b])"}) {
        const Result<UrlPattern> pattern = UrlPattern::compile(std::string_view(text));
        EXPECT_FALSE(pattern.ok()) << text;
        if (!pattern.ok()) {
            // Checking the message ties each failure to regexp compilation rather than to an
            // earlier stage.
            EXPECT_NE(pattern.error().message.find("invalid regular expression"), std::string::npos) << text;
        }
    }
    struct Row {
        const char* pathname;
        const char* path;
        bool matched;
    };
    // In "v" mode, "--" is set subtraction and "&&" is intersection. So "[a--z]" is just "a" and
    // matches "aa" but not "z", and "[a&&b]" is empty and matches nothing, including a literal
    // "&".
    const Row rows[] = {
        {"/([[a-z]--[aeiou]])", "/b", true},  {"/([[a-z]--[aeiou]])", "/a", false},
        {"/([[a-z]--[aeiou]])", "/[--a]", false}, {"/([a&&b])", "/a", false},
        {"/([a&&b])", "/&", false},           {"/([a&&b])", "/b", false},
        {"/([a--z]+)", "/aa", true},          {"/([a--z]+)", "/z", false},
        {"/(\\d+)", "/\u0663", false},       {"/(.*)", "/%0A", true},
    };
    for (const Row& row : rows) {
        UrlPatternInit init;
        init.pathname = row.pathname;
        const Result<UrlPattern> pattern = UrlPattern::compile(init);
        ASSERT_TRUE(pattern.ok()) << row.pathname << ": " << pattern.error().message;
        UrlPatternInit input;
        input.pathname = row.path;
        EXPECT_EQ(pattern->test(input), row.matched) << row.pathname << " on " << row.path;
    }
    // The case-insensitive road: a property escape is folded as ECMAScript folds it.
    UrlPatternInit init;
    init.pathname = "/(\\p{Lu}+)";
    const Result<UrlPattern> caseless = UrlPattern::compile(init, {.ignore_case = true});
    ASSERT_TRUE(caseless.ok()) << caseless.error().message;
    UrlPatternInit input;
    input.pathname = "/abc";
    // "\p{Lu}" matches the lower-case "abc" only because ignore_case folds the property class.
    EXPECT_TRUE(caseless->test(input));
}

TEST(UrlPattern, BaseUrlArgument) {
    // The constructor string's missing components come from the base; a relative path joins
    // the base's directory.
    const Result<UrlPattern> pattern =
        UrlPattern::compile(std::string_view("books/:id"), std::string_view("https://example.com/shop/index"));
    ASSERT_TRUE(pattern.ok()) << pattern.error().message;
    EXPECT_EQ(pattern->protocol(), "https");
    EXPECT_EQ(pattern->hostname(), "example.com");
    // The relative "books/:id" is joined to the base's directory "/shop/", with "index" dropped.
    EXPECT_EQ(pattern->pathname(), "/shop/books/:id");
    // The two-argument test resolves the input against the given base before matching, so the
    // base's directory decides the path.
    EXPECT_TRUE(pattern->test("./books/7", "https://example.com/shop/"));
    EXPECT_FALSE(pattern->test("./books/7", "https://example.com/other/"));
    EXPECT_FALSE(pattern->test("./books/7", "not a url"));
    // A base with an opaque path cannot resolve a relative input, so test returns false instead of
    // failing.
    EXPECT_FALSE(pattern->test("books/7", "data:text/plain,x"));  // cannot be a base
    // An empty base string is not a URL, so the relative pattern has nothing to resolve against.
    EXPECT_FALSE(UrlPattern::compile(std::string_view("/x"), std::string_view("")).ok());
}

// Plain text and "text*" components skip the tokenizer and generators; appending "{}" (an
// empty group: no part) forces the general road, so both must agree on every field.
TEST(UrlPatternComponent, SimpleComponentsMatchTheGeneralRoad) {
    struct Encoding {
        EncodingCallback encode;
        PatternOptions options;
    };
    // Each canonicaliser is paired with the options of its component; protocol, search and opaque
    // pathname use the default options.
    const Encoding encodings[] = {
        {canonicalize_pathname, pathname_options},  {canonicalize_hostname, hostname_options},
        {canonicalize_protocol, default_options},   {canonicalize_search, default_options},
        {canonicalize_opaque_pathname, default_options},
    };
    // The inputs mix plain text, trailing "*", dot segments, percent escapes, non-ASCII text and
    // characters some encoders refuse, so both the success and the error paths of the shortcut are
    // compared.
    const char* inputs[] = {"",       "*",        "/",          "/*",      "//*",   "/foo/*", "/foo/", "foo*",
                            "a/",     "a.b*",     "/a b*",      "/./x",    "/../*", "%2e*",  "https", "HTTPS",
                            "café",   "/é/*",     ")",          "[1]",     "a b",   "www.vestrel.example"};
    for (const Encoding& encoding : encodings) {
        for (const char* input : inputs) {
            SCOPED_TRACE(input);
            const Result<Component> simple = compile_component(input, encoding.encode, encoding.options);
            const Result<Component> general =
                compile_component(std::string(input) + "{}", encoding.encode, encoding.options);
            ASSERT_EQ(simple.ok(), general.ok());
            if (!simple.ok()) {
                // Error messages must match as well, not only the fact of failure.
                EXPECT_EQ(simple.error().message, general.error().message);
                continue;
            }
            EXPECT_EQ(simple->pattern_string, general->pattern_string);
            EXPECT_EQ(simple->regexp_string, general->regexp_string);
            EXPECT_EQ(simple->names, general->names);
            EXPECT_EQ(simple->kind, general->kind);
            EXPECT_EQ(simple->literal, general->literal);
            EXPECT_EQ(simple->has_regexp_groups, general->has_regexp_groups);
        }
    }
}

// The canonicalisers return already-canonical text without the URL parser; the parser's own
// result must be the same either way.
TEST(UrlPatternCanonicalize, ShortcutsAgreeWithTheUrlParser) {
    for (const char* scheme : {"https", "HtTp", "git+ssh", "a.b-c", "file", "x1"}) {
        SCOPED_TRACE(scheme);
        const Result<Url> url = parse_url(std::string(scheme) + "://dummy.test");
        ASSERT_TRUE(url.ok());
        // The protocol canonicaliser must give the scheme exactly as the URL parser stores it, for
        // example lower-cased from "HtTp".
        EXPECT_EQ(canonicalize_protocol(scheme).value(), url->scheme());
    }
    for (const char* host : {"www.vestrel.example", "a-b.c", "example.", "a..b", "-x-.y", "0x1f.a", "a.0x1f",
                             "1.2.3.4", "1.2.3.04", "xn--caf-dma.com", "xn--zz.com", "localhost", "a.b9"}) {
        SCOPED_TRACE(host);
        const Result<Url> url = parse_url(std::string("https://") + host + "/");
        const Result<std::string> canonical = canonicalize_hostname(host);
        // The hostname canonicaliser must refuse exactly the hosts that the URL parser refuses
        // when they sit in an https URL.
        ASSERT_EQ(canonical.ok(), url.ok());
        if (url.ok()) {
            EXPECT_EQ(*canonical, url->serialized_host().value_or(""));
        }
        // For the special scheme https, the scheme-aware variant must agree with the plain one.
        const Result<std::string> for_https = canonicalize_hostname_for(host, "https");
        ASSERT_EQ(for_https.ok(), url.ok());
        if (url.ok()) {
            EXPECT_EQ(*for_https, *canonical);
        }
    }
    // With the "file" scheme, "localhost" becomes the empty host.
    EXPECT_EQ(canonicalize_hostname_for("localhost", "file").value(), "");
    for (const char* path : {"/", "/scribane.php", "/a//b/", "/a/./b", "/a/../b", "/.", "/..x", "/~u/(x)*+,;=:@!$&'",
                             "/%2e/x", "/a b", "/é"}) {
        SCOPED_TRACE(path);
        // The path is put after a host so the parser reads it as a path, then the pathname
        // canonicaliser must give the same result.
        const Result<Url> url = parse_url(std::string("dummy://h") + path);
        ASSERT_TRUE(url.ok());
        EXPECT_EQ(canonicalize_pathname(path).value(), url->pathname());
    }
}

TEST(UrlPatternCanonicalize, Components) {
    // The default port of the scheme canonicalises to "".
    EXPECT_EQ(canonicalize_port_for("443", "https").value(), "");
    // Digits are read up to the first non-digit and the rest is dropped, but a port that starts
    // with a non-digit fails.
    EXPECT_EQ(canonicalize_port_for("8080x", "https").value(), "8080");
    EXPECT_FALSE(canonicalize_port("x80").ok());
    EXPECT_EQ(canonicalize_hostname("WWW.Example").value(), "www.example");
    EXPECT_EQ(canonicalize_hostname("café.com").value(), "xn--caf-dma.com");
    EXPECT_FALSE(canonicalize_hostname("a:b").ok());
    // Dot segments are resolved and the space is percent-encoded.
    EXPECT_EQ(canonicalize_pathname("/a/../b c").value(), "/b%20c");
    // A path without a leading "/" keeps none, while "./" is still removed.
    EXPECT_EQ(canonicalize_pathname("x/./y").value(), "x/y");
    // In a search, "#" is percent-encoded, because unencoded it would start the hash.
    EXPECT_EQ(canonicalize_search("a b#c").value(), "a%20b%23c");
    EXPECT_EQ(canonicalize_username("a@b").value(), "a%40b");
}

}  // namespace
}  // namespace scribane::web
