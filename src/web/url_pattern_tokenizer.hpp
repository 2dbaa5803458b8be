#pragma once
// The URL Pattern tokenizer: splits a pattern text into tokens.
//
//   "{" open, "}" close, "(...)" regexp (balanced, ASCII only, inner groups must be "(?"),
//   ":name" name (identifier code points), "\x" escaped-char, "?" "+" other-modifier,
//   "*" asterisk, anything else char, and a final end token.
// Under the strict policy a malformed regexp, name or trailing "\" is an error; under the
// lenient policy it becomes an invalid-char token. Positions are byte offsets into the UTF-8 text.

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace scribane::web {

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

enum class TokenizePolicy { Strict, Lenient };

struct Token {
    TokenType type = TokenType::End;
    std::size_t index = 0;   // where the token starts in the input
    std::string_view value;  // a view into the tokenized input
};

[[nodiscard]] Result<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy);

// Whether a code point may start (first) or continue a group name.
enum class NamePosition { First, Rest };
[[nodiscard]] bool is_valid_name_code_point(char32_t code_point, NamePosition position) noexcept;

// Decodes one UTF-8 code point at input[index]; a malformed byte decodes as U+FFFD of length 1.
struct DecodedCodePoint {
    char32_t code_point;
    std::size_t length;
};
[[nodiscard]] DecodedCodePoint decode_code_point(std::string_view input, std::size_t index) noexcept;

}  // namespace scribane::web
