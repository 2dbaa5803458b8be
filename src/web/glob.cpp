#include "web/glob.hpp"

#include <cstddef>
#include <utility>

#include "support/utf8.hpp"

namespace scribane::web {
namespace {

using Kind = Glob::Token::Kind;
using Polarity = Glob::Token::Polarity;

// One character at `at` (which must be < text.size()). A byte that does not start a well-formed
// UTF-8 sequence is one character of its own, with a value no code point can have.
struct Decoded {
    char32_t value;
    std::size_t length;
};

Decoded decode_character(std::string_view text, std::size_t at) noexcept {
    const utf8::Decoded decoded = utf8::decode(text, at);
    if (!decoded.valid) return {static_cast<char32_t>(0x110000U + decoded.code_point), 1};
    return {decoded.code_point, decoded.length};
}

Error pattern_error(std::string_view pattern, std::string_view reason, std::size_t offset) {
    return make_error("invalid glob pattern \"" + std::string(pattern) + "\": " + std::string(reason) +
                      " at offset " + std::to_string(offset));
}

class Compiler {
public:
    explicit Compiler(std::string_view pattern) : pattern_(pattern) {}

    // Tokens of the whole pattern, or the first fault in it.
    Result<std::vector<Glob::Token>> run() {
        while (at_ < pattern_.size()) {
            const char c = pattern_[at_];
            if (c == '*') {
                SCRIBANE_TRY(star());
            } else if (c == '?') {
                push(Kind::AnyChar);
                ++at_;
            } else if (c == '[') {
                SCRIBANE_TRY(set());
            } else if (c == '\\') {
                if (at_ + 1 == pattern_.size()) return pattern_error(pattern_, "trailing \"\\\"", at_);
                const Decoded escaped = decode_character(pattern_, at_ + 1);
                append_literal(pattern_.substr(at_ + 1, escaped.length));
                at_ += 1 + escaped.length;
            } else {
                append_literal(pattern_.substr(at_, 1));
                ++at_;
            }
        }
        return std::move(tokens_);
    }

private:
    // "*", or "**" standing as a whole component.
    Status star() {
        std::size_t run = 0;
        while (at_ + run < pattern_.size() && pattern_[at_ + run] == '*') ++run;
        if (run >= 3) return pattern_error(pattern_, "\"***\"", at_);
        if (run == 1) {
            push(Kind::Star);
            ++at_;
            return ok_status();
        }
        const std::size_t after = at_ + 2;
        const bool ends_component = after == pattern_.size() || pattern_[after] == '/';
        if (!at_component_start_ || !ends_component) {
            return pattern_error(pattern_, "\"**\" is not a whole path component", at_);
        }
        if (after == pattern_.size()) {
            push(Kind::Star);
            at_ = after;
        } else {
            push(Kind::Components);  // takes its "/" along
            at_ = after + 1;
            at_component_start_ = true;
        }
        return ok_status();
    }

    // "[" set "]": items are single characters (escapes allowed) or ranges "a-z".
    Status set() {
        const std::size_t open = at_;
        Glob::Token token;
        token.kind = Kind::Set;
        ++at_;
        if (at_ < pattern_.size() && (pattern_[at_] == '!' || pattern_[at_] == '^')) {
            token.polarity = Polarity::Exclude;
            ++at_;
        }
        while (true) {
            if (at_ == pattern_.size()) return pattern_error(pattern_, "unclosed \"[\"", open);
            if (pattern_[at_] == ']') break;
            const std::size_t item = at_;
            char32_t first = 0;
            if (auto fault = set_character(open, first); !fault.ok()) return fault;
            char32_t last = first;
            // A "-" right before "]" is itself, not a range.
            if (at_ + 1 < pattern_.size() && pattern_[at_] == '-' && pattern_[at_ + 1] != ']') {
                ++at_;
                if (auto fault = set_character(open, last); !fault.ok()) return fault;
                if (last < first) return pattern_error(pattern_, "reversed range", item);
            }
            token.ranges.push_back({first, last});
        }
        if (token.ranges.empty()) return pattern_error(pattern_, "empty set", open);
        ++at_;  // "]"
        tokens_.push_back(std::move(token));
        at_component_start_ = false;
        return ok_status();
    }

    Status set_character(std::size_t open, char32_t& out) {
        if (pattern_[at_] == '\\') {
            ++at_;
            if (at_ == pattern_.size()) return pattern_error(pattern_, "unclosed \"[\"", open);
        }
        const Decoded decoded = decode_character(pattern_, at_);
        out = decoded.value;
        at_ += decoded.length;
        return ok_status();
    }

    void push(Kind kind) {
        Glob::Token token;
        token.kind = kind;
        tokens_.push_back(std::move(token));
        at_component_start_ = false;
    }

    void append_literal(std::string_view bytes) {
        if (tokens_.empty() || tokens_.back().kind != Kind::Literal) push(Kind::Literal);
        tokens_.back().literal.append(bytes);
        at_component_start_ = bytes == "/";
    }

    std::string_view pattern_;
    std::size_t at_ = 0;
    bool at_component_start_ = true;
    std::vector<Glob::Token> tokens_;
};

bool in_set(const Glob::Token& token, char32_t c) noexcept {
    bool found = false;
    for (const auto& range : token.ranges) {
        if (c >= range.first && c <= range.last) {
            found = true;
            break;
        }
    }
    return found == (token.polarity == Polarity::Include);
}

bool is_star(Kind kind) noexcept { return kind == Kind::Star || kind == Kind::Components; }

}  // namespace

Result<Glob> Glob::compile(std::string_view pattern) {
    Glob glob;
    glob.pattern_ = std::string(pattern);
    // Without a wildcard or an escape the pattern is its own text: no tokens to keep or copy.
    if (pattern.find_first_of("*?[\\") == std::string_view::npos) {
        glob.literal_ = true;
        return glob;
    }
    SCRIBANE_TRY_ASSIGN(tokens, Compiler(pattern).run());
    glob.tokens_ = std::move(tokens);
    glob.literal_ = glob.tokens_.size() == 1 && glob.tokens_.front().kind == Kind::Literal;
    return glob;
}

// Greedy matching with one resume point: the latest star. An earlier star never needs to
// take more, because whatever it would take the latest star can take as well; so the work is
// bounded by text length × pattern length. A Components star may only end at its start or right
// after a "/", which is a condition on where the next piece starts and keeps the argument intact.
bool Glob::matches(std::string_view text) const noexcept {
    if (literal_) return tokens_.empty() ? text == pattern_ : text == tokens_.front().literal;

    const std::size_t count = tokens_.size();
    std::size_t token = 0;
    std::size_t at = 0;
    std::size_t star_token = count;  // none yet
    std::size_t star_end = 0;        // where the latest star's run currently ends

    while (at < text.size()) {
        if (token < count) {
            const Token& current = tokens_[token];
            switch (current.kind) {
            case Kind::Literal:
                if (text.substr(at).starts_with(current.literal)) {
                    at += current.literal.size();
                    ++token;
                    continue;
                }
                break;
            case Kind::AnyChar:
                at += decode_character(text, at).length;
                ++token;
                continue;
            case Kind::Set: {
                const Decoded c = decode_character(text, at);
                if (in_set(current, c.value)) {
                    at += c.length;
                    ++token;
                    continue;
                }
                break;
            }
            case Kind::Star:
            case Kind::Components:
                star_token = token;
                star_end = at;
                ++token;
                continue;
            }
        }
        // Mismatch: let the latest star take one more character (up to the next "/" for
        // Components) and resume just after it.
        if (star_token == count) return false;
        if (tokens_[star_token].kind == Kind::Star) {
            star_end += decode_character(text, star_end).length;
        } else {
            const std::size_t slash = text.find('/', star_end);
            if (slash == std::string_view::npos) return false;
            star_end = slash + 1;
        }
        at = star_end;
        token = star_token + 1;
    }
    while (token < count && is_star(tokens_[token].kind)) ++token;
    return token == count;
}

}  // namespace scribane::web
