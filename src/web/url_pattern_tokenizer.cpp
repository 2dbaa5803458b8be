/*
 * Turns a pattern string into a flat token list in one forward pass over its UTF-8 bytes.
 * Tokenizer::run keeps index_ at the start of the current token and next_index_ just past the code
 * point last decoded into code_point_. Every add_token call records a token at index_ and then
 * moves index_ to the given next position. Names and regexp groups are scanned by helper loops
 * that reuse next_index_ and code_point_. Malformed input goes through process_tokenizing_error,
 * which either stops the run (strict) or emits an InvalidChar token and continues (lenient); token
 * values are views into the input, so the input must outlive the tokens.
 */
#include "web/url_pattern_tokenizer.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "support/ascii.hpp"
#include "support/utf8.hpp"

namespace scribane::web {

namespace {

// Code points below 0x80; a regexp group accepts nothing else.
bool is_ascii(char32_t c) noexcept { return c < 0x80; }

// The Unicode ID_Start / ID_Continue properties, taken from PCRE2's tables.
class UnicodePropertyTest {
public:
    // Compiles the property pattern once; on a compile failure code_ stays null and every test
    // answers false.
    explicit UnicodePropertyTest(const char* pattern) noexcept {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                              &offset, nullptr);
    }
    ~UnicodePropertyTest() { pcre2_code_free(code_); }
    UnicodePropertyTest(const UnicodePropertyTest&) = delete;
    UnicodePropertyTest& operator=(const UnicodePropertyTest&) = delete;

    // Encodes the code point as UTF-8 and matches the whole anchored pattern against it; match
    // data is made and freed per call, so the object itself holds no per-match state.
    [[nodiscard]] bool test(char32_t c) const noexcept {
        if (code_ == nullptr) return false;
        std::string text;
        utf8::append(text, c);
        pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
        if (data == nullptr) return false;
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
        pcre2_match_data_free(data);
        return rc >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
};

bool is_id_start(char32_t c) noexcept {
    // A function-local static, compiled on first use and shared by every later call.
    static const UnicodePropertyTest test("^\\p{ID_Start}$");
    return test.test(c);
}

bool is_id_continue(char32_t c) noexcept {
    static const UnicodePropertyTest test("^\\p{ID_Continue}$");
    return test.test(c);
}

// An ASCII char with no meaning to the tokenizer.
bool is_plain_ascii_char(char c) noexcept {
    // Bytes of multi-byte UTF-8 sequences go to the slower path, which decodes the full code
    // point.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    switch (c) {
        // ")" is absent: outside a regexp group it is an ordinary Char token.
        case '*': case '+': case '?': case '\\': case '{': case '}': case ':': case '(': return false;
        default: return true;
    }
}

class Tokenizer {
public:
    Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    // tokenize
    Result<std::vector<Token>> run() {
        // At most one token per byte, and the end token.
        tokens_.reserve(input_.size() + 1);
        // While index is less than input's length:
        while (index_ < input_.size()) {
            // Plain ASCII text is most of every pattern: one char token per byte.
            if (const char c = input_[index_]; is_plain_ascii_char(c)) {
                // A one-byte Char token; index_ is advanced by hand because next_index_ is not
                // used on this path.
                tokens_.push_back(Token{TokenType::Char, index_, input_.substr(index_, 1)});
                ++index_;
                continue;
            }
            // Decodes the code point at index_, leaving next_index_ just past it; a malformed byte
            // counts as one byte.
            seek_and_get_next_code_point(index_);
            if (code_point_ == U'*') {
                add_token_with_default_position_and_length(TokenType::Asterisk);
                continue;
            }
            if (code_point_ == U'+' || code_point_ == U'?') {
                add_token_with_default_position_and_length(TokenType::OtherModifier);
                continue;
            }
            if (code_point_ == U'\\') {
                // A trailing backslash escapes nothing.
                if (index_ == input_.size() - 1) {
                    // Lenient: an InvalidChar token holding just the "\" (index_ to next_index_);
                    // strict: the run ends with an error at index_.
                    if (!process_tokenizing_error(next_index_, index_)) return error();
                    continue;
                }
                // Example: "\:" at offset 4 gives an EscapedChar token at index 4 whose value is
                // ":", and the next token starts at 6.
                const std::size_t escaped_index = next_index_;
                get_next_code_point();
                add_token_with_default_length(TokenType::EscapedChar, next_index_, escaped_index);
                continue;
            }
            if (code_point_ == U'{') {
                add_token_with_default_position_and_length(TokenType::Open);
                continue;
            }
            if (code_point_ == U'}') {
                add_token_with_default_position_and_length(TokenType::Close);
                continue;
            }
            if (code_point_ == U':') {
                // tokenize_name and tokenize_regexp return false only under the strict policy,
                // after error_position_ is set.
                if (!tokenize_name()) return error();
                continue;
            }
            if (code_point_ == U'(') {
                if (!tokenize_regexp()) return error();
                continue;
            }
            // Any other code point, a non-ASCII one included, becomes a Char token spanning all
            // its bytes.
            add_token_with_default_position_and_length(TokenType::Char);
        }
        // The End token has an empty value at the input's length.
        add_token_with_default_length(TokenType::End, index_, index_);
        return std::move(tokens_);
    }

private:
    // Example ":id/" with index_ 0: name_start is 1, the scan stops at "/" with name_position 3,
    // so the Name token is "id" at index 0 and tokenizing resumes at 3.
    bool tokenize_name() {
        std::size_t name_position = next_index_;
        const std::size_t name_start = name_position;
        while (name_position < input_.size()) {
            seek_and_get_next_code_point(name_position);
            // Only the first code point of the name is held to the start rule.
            const NamePosition position = name_position == name_start ? NamePosition::First : NamePosition::Rest;
            if (!is_valid_name_code_point(code_point_, position)) break;
            name_position = next_index_;
        }
        // An empty name (":" followed by a non-identifier or the end) is an error; in lenient mode
        // the InvalidChar token is just the ":".
        if (name_position <= name_start) return process_tokenizing_error(name_start, index_);
        add_token_with_default_length(TokenType::Name, name_position, name_start);
        return true;
    }

    // Scans a balanced group after "(", counting depth; a failure inside the loop reports the
    // token from index_, and a lenient failure sets failed so the group is not also emitted as a
    // Regexp token.
    bool tokenize_regexp() {
        std::size_t depth = 1;
        std::size_t regexp_position = next_index_;
        const std::size_t regexp_start = regexp_position;
        bool failed = false;
        while (regexp_position < input_.size()) {
            seek_and_get_next_code_point(regexp_position);
            if (!is_ascii(code_point_)) {
                if (!process_tokenizing_error(regexp_start, index_)) return false;
                failed = true;
                break;
            }
            // An unnamed group may not start with "?" (no lookarounds or flags at the top).
            if (regexp_position == regexp_start && code_point_ == U'?') {
                if (!process_tokenizing_error(regexp_start, index_)) return false;
                failed = true;
                break;
            }
            // An escape consumes the next code point too, so "\)" does not close the group; a "\"
            // as the last byte has nothing to escape.
            if (code_point_ == U'\\') {
                if (regexp_position == input_.size() - 1) {
                    if (!process_tokenizing_error(regexp_start, index_)) return false;
                    failed = true;
                    break;
                }
                get_next_code_point();
                if (!is_ascii(code_point_)) {
                    if (!process_tokenizing_error(regexp_start, index_)) return false;
                    failed = true;
                    break;
                }
                regexp_position = next_index_;
                continue;
            }
            // Only the ")" that brings depth to 0 ends the scan, leaving regexp_position just past
            // it.
            if (code_point_ == U')') {
                --depth;
                if (depth == 0) {
                    regexp_position = next_index_;
                    break;
                }
            } else if (code_point_ == U'(') {
                ++depth;
                if (regexp_position == input_.size() - 1) {
                    if (!process_tokenizing_error(regexp_start, index_)) return false;
                    failed = true;
                    break;
                }
                // Nested groups must be non-capturing or lookarounds: "(?".
                const std::size_t temporary_position = next_index_;
                get_next_code_point();
                if (code_point_ != U'?') {
                    if (!process_tokenizing_error(regexp_start, index_)) return false;
                    failed = true;
                    break;
                }
                // The code point after "(" was read only to check it; restoring next_index_ makes
                // the loop process it normally.
                next_index_ = temporary_position;
            }
            regexp_position = next_index_;
        }
        // A lenient failure has already emitted its InvalidChar token and moved index_.
        if (failed) return true;
        if (depth != 0) return process_tokenizing_error(regexp_start, index_);
        // Drops the closing ")": for "(ab)" at index_ 0, regexp_start is 1 and regexp_position 4,
        // so the length is 2 and the value "ab"; "()" gives 0 and is an error.
        const std::size_t regexp_length = regexp_position - regexp_start - 1;
        if (regexp_length == 0) return process_tokenizing_error(regexp_start, index_);
        add_token(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
        return true;
    }

    // Reads one code point at next_index_ and advances next_index_ past it, leaving index_ alone.
    void get_next_code_point() noexcept {
        const DecodedCodePoint decoded = decode_code_point(input_, next_index_);
        code_point_ = decoded.code_point;
        next_index_ += decoded.length;
    }

    void seek_and_get_next_code_point(std::size_t index) noexcept {
        next_index_ = index;
        get_next_code_point();
    }

    // The token starts at index_, its value may be any slice of the input, and index_ then jumps
    // to next_position, which the caller sets past everything the token consumed.
    void add_token(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
        tokens_.push_back(Token{type, index_, input_.substr(value_position, value_length)});
        index_ = next_position;
    }

    void add_token_with_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
        add_token(type, next_position, value_position, next_position - value_position);
    }

    void add_token_with_default_position_and_length(TokenType type) {
        add_token_with_default_length(type, next_index_, index_);
    }

    // Returns false under the strict policy (the caller stops with an error).
    bool process_tokenizing_error(std::size_t next_position, std::size_t value_position) {
        // Only one error is ever recorded, since a strict run returns at once.
        if (policy_ == TokenizePolicy::Strict) {
            error_position_ = value_position;
            return false;
        }
        // Every caller passes index_ as value_position, so the InvalidChar token runs from the
        // token start to next_position.
        add_token_with_default_length(TokenType::InvalidChar, next_position, value_position);
        return true;
    }

    // The message carries the byte offset where the failing token began and the whole pattern.
    Error error() const {
        return make_error("invalid pattern at offset " + std::to_string(error_position_) + ": \"" +
                          std::string(input_) + "\"");
    }

    std::string_view input_;
    TokenizePolicy policy_;
    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    std::size_t next_index_ = 0;
    char32_t code_point_ = 0;
    std::size_t error_position_ = 0;
};

}  // namespace

// A malformed byte maps to U+FFFD of length 1, so the scan moves past it by exactly one byte.
DecodedCodePoint decode_code_point(std::string_view input, std::size_t index) noexcept {
    const utf8::Decoded decoded = utf8::decode(input, index);
    if (!decoded.valid) return {0xFFFD, 1};
    return {decoded.code_point, decoded.length};
}

// is a valid name code point
bool is_valid_name_code_point(char32_t c, NamePosition position) noexcept {
    // "$" and "_" are accepted in any position, ahead of the ASCII checks.
    if (c == U'$' || c == U'_') return true;
    if (c < 0x80) {
        if (position == NamePosition::First) return ascii::is_letter(c);
        return ascii::is_alphanumeric(c);
    }
    if (position == NamePosition::First) return is_id_start(c);
    // U+200C and U+200D may continue a name but never start one.
    return c == 0x200C || c == 0x200D || is_id_continue(c);
}

// Each call uses a fresh Tokenizer, so no state carries over between inputs.
Result<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

}  // namespace scribane::web
