#pragma once
// Glob patterns, matched against a whole string, case-sensitively.
//
//   ?        one character (one UTF-8 code point)
//   *        any run of characters, possibly empty
//   **       any run of characters; only as a whole "/"-separated component ("a/**/b", "**")
//   [abc]    one character from the set; ranges "a-z"; negation "[!a]" or "[^a]"
//   \x       the character x itself
// No special treatment of "/" or of a leading ".". Malformed patterns are rejected:
// an unclosed "[", an empty set "[]", a reversed range, a trailing "\", "***", and "**" that is
// not a whole component. Matching never backtracks exponentially.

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

    struct Token;  // one compiled element

private:
    Glob() = default;
    std::string pattern_;
    std::vector<Token> tokens_;
    bool literal_ = false;  // no wildcard at all: compare bytes
};

}  // namespace scribane::web
