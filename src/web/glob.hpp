#pragma once
// Glob patterns, matched against a whole string, case-sensitively.
//
//   ?        one character (one UTF-8 code point)
//   *        any run of characters, possibly empty
//   **       any run of characters; only as a whole "/"-separated component ("a/**/b", "**");
//            "**/" also matches nothing, so "a/**/b" matches "a/b" and "**/b" matches "b"
//   [abc]    one character from the set; ranges "a-z"; negation "[!a]" or "[^a]";
//            "]" always closes the set, "-" first or last is itself, "\]" is "]"
//   \x       the character x itself
// No special treatment of "/" or of a leading ".". Malformed patterns are rejected:
// an unclosed "[", an empty set "[]", a reversed range, a trailing "\", "***", and "**" that is
// not a whole component. A pattern without wildcards compares bytes. Bytes that are not valid
// UTF-8 count as one character each. Matching never backtracks exponentially.

#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace scribane::web {

class Glob {
public:
    [[nodiscard]] static Result<Glob> compile(std::string_view pattern);
    [[nodiscard]] bool matches(std::string_view text) const noexcept;
    [[nodiscard]] const std::string& pattern() const noexcept { return pattern_; }

    // One compiled element.
    struct Token {
        enum class Kind : unsigned char {
            Literal,     // `literal`, byte for byte
            AnyChar,     // ?
            Set,         // [...]
            Star,        // * (and a trailing or lone **)
            Components,  // **/ : nothing, or any run that ends with "/"
        };
        enum class Polarity : unsigned char { Include, Exclude };
        struct Range {
            char32_t first;
            char32_t last;
        };

        Kind kind = Kind::Literal;
        std::string literal;
        Polarity polarity = Polarity::Include;
        std::vector<Range> ranges;
    };

private:
    Glob() = default;
    std::string pattern_;
    std::vector<Token> tokens_;  // empty when the pattern is its own text (no wildcard, no escape)
    bool literal_ = false;  // no wildcard at all: compare bytes
};

}  // namespace scribane::web
