/*
 * Turns a pattern string into a part list and back into a regular expression and a pattern string.
 * parse_pattern_string tokenizes strictly, then PatternParser walks the tokens once, gathering
 * plain text into a pending buffer that is encoded and flushed as a fixed-text part before each
 * matcher, group or end token. The part list then feeds generate_regexp_and_name_list and
 * generate_pattern_string, which both rebuild the segment wildcard from the delimiter option. The
 * parser compares against that same string to tell segment wildcards from custom regexps. The
 * escapers backslash regexp or pattern syntax chars.
 */
#include "web/url_pattern_parser.hpp"

#include <algorithm>

#include "support/ascii.hpp"
#include "web/url_pattern_tokenizer.hpp"

namespace scribane::web {

namespace {


// Gives the text appended after a group in both generators; None yields an empty view, so
// appending it adds nothing.
std::string_view modifier_to_string(PartModifier modifier) noexcept {
    switch (modifier) {
        case PartModifier::ZeroOrMore: return "*";
        case PartModifier::Optional: return "?";
        case PartModifier::OneOrMore: return "+";
        case PartModifier::None: break;
    }
    return "";
}

// Single use: run moves parts_ out, and index_, pending_fixed_value_ and next_numeric_name_ are
// never reset.
class PatternParser {
public:
    PatternParser(std::vector<Token> tokens, const PatternOptions& options, EncodingCallback callback)
        : tokens_(std::move(tokens)), options_(options), encode_(callback),
          segment_wildcard_regexp_(generate_segment_wildcard_regexp(options)) {}

    // parse a pattern string
    Result<std::vector<Part>> run() {
        // The char, name and regexp-or-wildcard tokens are tried in that order each round, so
        // "/:id" yields the char "/" as a candidate prefix followed by the name "id".
        while (index_ < tokens_.size()) {
            const Token* char_token = try_consume(TokenType::Char);
            const Token* name_token = try_consume(TokenType::Name);
            // When a name was read, only a regexp token is taken here; an "*" after a name is left
            // for try_consume_modifier, so ":id*" is a name with the ZeroOrMore modifier.
            const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
            // A matcher, possibly preceded by a one-char prefix.
            if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
                std::string prefix;
                if (char_token != nullptr) prefix = std::string(char_token->value);
                // A char that is not the prefix option becomes text. With prefix "/" and input
                // "a:id", "a" goes to the pending text and the part gets an empty prefix.
                if (!prefix.empty() && prefix != options_.prefix) {
                    pending_fixed_value_ += prefix;
                    prefix.clear();
                }
                // The pending text is flushed before the matcher's part is added, so parts keep
                // the input order.
                if (!maybe_add_part_from_pending_fixed_value()) return fail();
                const Token* modifier_token = try_consume_modifier();
                if (!add_part(prefix, name_token, regexp_or_wildcard_token, "", modifier_token)) return fail();
                continue;
            }
            // Plain text.
            const Token* fixed_token = char_token;
            // A char token read above but not followed by a matcher is plain text, as is an
            // escaped char.
            if (fixed_token == nullptr) fixed_token = try_consume(TokenType::EscapedChar);
            if (fixed_token != nullptr) {
                pending_fixed_value_ += fixed_token->value;
                continue;
            }
            // A "{...}" group.
            if (try_consume(TokenType::Open) != nullptr) {
                // A group holds text, an optional name, an optional regexp or wildcard, then text,
                // in that order; anything else before "}" fails with the group-not-closed error.
                const std::string prefix = consume_text();
                name_token = try_consume(TokenType::Name);
                regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
                const std::string suffix = consume_text();
                if (try_consume(TokenType::Close) == nullptr) return fail("a \"{\" group is not closed");
                const Token* modifier_token = try_consume_modifier();
                if (!add_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token)) return fail();
                continue;
            }
            // Only the End token may remain here. Any other token, such as a stray "}" or a lone
            // "?", fails after the pending text is flushed.
            if (!maybe_add_part_from_pending_fixed_value()) return fail();
            if (try_consume(TokenType::End) == nullptr) return fail("unexpected character");
        }
        return std::move(parts_);
    }

private:
    // The returned pointer points into tokens_ and stays valid only while this parser lives.
    const Token* try_consume(TokenType type) noexcept {
        if (index_ >= tokens_.size()) return nullptr;
        const Token& next = tokens_[index_];
        if (next.type != type) return nullptr;
        ++index_;
        return &next;
    }

    // "?" and "+" arrive as OtherModifier tokens, while "*" has its own Asterisk type, so both
    // types are tried.
    const Token* try_consume_modifier() noexcept {
        if (const Token* token = try_consume(TokenType::OtherModifier)) return token;
        return try_consume(TokenType::Asterisk);
    }

    const Token* try_consume_regexp_or_wildcard(const Token* name_token) noexcept {
        const Token* token = try_consume(TokenType::Regexp);
        // An "*" is a full wildcard only when no name precedes it.
        if (name_token == nullptr && token == nullptr) token = try_consume(TokenType::Asterisk);
        return token;
    }

    // Returns an empty string when the next token is neither a char nor an escaped char.
    std::string consume_text() {
        std::string result;
        while (true) {
            const Token* token = try_consume(TokenType::Char);
            if (token == nullptr) token = try_consume(TokenType::EscapedChar);
            if (token == nullptr) break;
            result += token->value;
        }
        return result;
    }

    // A failed encoding leaves its message in message_, which fail() reports when it is called
    // without text.
    bool encode(std::string_view value, std::string& out) {
        Result<std::string> encoded = encode_(value);
        if (!encoded) {
            message_ = encoded.error().message;
            return false;
        }
        out = std::move(encoded).value();
        return true;
    }

    // Empty pending text adds no part and never calls the callback. On an encoding error the
    // buffer is not cleared.
    bool maybe_add_part_from_pending_fixed_value() {
        if (pending_fixed_value_.empty()) return true;
        Part part;
        if (!encode(pending_fixed_value_, part.value)) return false;
        pending_fixed_value_.clear();
        parts_.push_back(std::move(part));
        return true;
    }

    // A modifier token whose text is none of the three leaves the modifier at None.
    bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard_token,
                  const std::string& suffix, const Token* modifier_token) {
        PartModifier modifier = PartModifier::None;
        if (modifier_token != nullptr) {
            if (modifier_token->value == "?") modifier = PartModifier::Optional;
            else if (modifier_token->value == "*") modifier = PartModifier::ZeroOrMore;
            else if (modifier_token->value == "+") modifier = PartModifier::OneOrMore;
        }
        // Text alone with no modifier merges into the pending fixed text.
        if (name_token == nullptr && regexp_or_wildcard_token == nullptr && modifier == PartModifier::None) {
            pending_fixed_value_ += prefix;
            return true;
        }
        if (!maybe_add_part_from_pending_fixed_value()) return false;
        // "{text}?" is fixed text with a modifier.
        if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
            // "{}?" adds no part, though any pending text has already been flushed.
            if (prefix.empty()) return true;
            Part part;
            if (!encode(prefix, part.value)) return false;
            part.modifier = modifier;
            parts_.push_back(std::move(part));
            return true;
        }
        // A name with no regexp gets the segment wildcard and a bare "*" gets the full wildcard. A
        // regexp token whose text equals either string exactly is typed as that wildcard. Only
        // Regexp parts keep a value.
        std::string regexp_value;
        if (regexp_or_wildcard_token == nullptr) regexp_value = segment_wildcard_regexp_;
        else if (regexp_or_wildcard_token->type == TokenType::Asterisk) regexp_value = full_wildcard_regexp;
        else regexp_value = std::string(regexp_or_wildcard_token->value);
        PartType type = PartType::Regexp;
        if (regexp_value == segment_wildcard_regexp_) {
            type = PartType::SegmentWildcard;
            regexp_value.clear();
        } else if (regexp_value == full_wildcard_regexp) {
            type = PartType::FullWildcard;
            regexp_value.clear();
        }
        std::string name;
        if (name_token != nullptr) {
            name = std::string(name_token->value);
        } else {
            // Unnamed matchers are numbered "0", "1" and so on, in order. Named ones take no
            // number.
            name = std::to_string(next_numeric_name_);
            ++next_numeric_name_;
        }
        // The check scans every earlier part linearly, so a repeated name fails with its own
        // message.
        if (is_duplicate_name(name)) {
            message_ = "duplicate group name \"" + name + "\"";
            return false;
        }
        Part part;
        part.type = type;
        part.value = std::move(regexp_value);
        part.modifier = modifier;
        part.name = std::move(name);
        // The prefix and suffix are encoded only after the name check passes. Either failure
        // aborts the whole parse.
        if (!encode(prefix, part.prefix)) return false;
        if (!encode(suffix, part.suffix)) return false;
        parts_.push_back(std::move(part));
        return true;
    }

    bool is_duplicate_name(const std::string& name) const noexcept {
        return std::any_of(parts_.begin(), parts_.end(), [&](const Part& part) { return part.name == name; });
    }

    // A text passed in takes precedence over the stored message from the last encoding failure.
    Error fail(std::string message = {}) {
        if (message.empty()) message = message_;
        return make_error(std::move(message));
    }

    std::vector<Token> tokens_;
    PatternOptions options_;
    EncodingCallback encode_;
    std::string segment_wildcard_regexp_;
    std::vector<Part> parts_;
    std::string pending_fixed_value_;
    std::size_t index_ = 0;
    std::size_t next_numeric_name_ = 0;
    std::string message_;
};

}  // namespace

namespace {

// '/' is escaped as well, so a "/" delimiter appears as "\/" inside the segment wildcard class.
bool is_regexp_syntax(char c) noexcept {
    switch (c) {
        case '.': case '+': case '*': case '?': case '^': case '$': case '{': case '}': case '(': case ')':
        case '[': case ']': case '|': case '/': case '\\': return true;
        default: return false;
    }
}

bool is_escaped_pattern_char(char c) noexcept {
    switch (c) {
        case '+': case '*': case '?': case ':': case '{': case '}': case '(': case ')': case '\\': return true;
        default: return false;
    }
}

// Appends input with a backslash before each char the predicate picks, copying the runs between.
template <typename NeedsEscape>
void append_escaped(std::string& out, std::string_view input, NeedsEscape needs_escape) {
    // run marks the start of the text not yet copied. It is set to i, not i + 1, so the escaped
    // char is copied with the next run. For "a.b": "a" is copied, "\" is added, run becomes 1, and
    // ".b" follows, giving "a\.b".
    std::size_t run = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (!needs_escape(input[i])) continue;
        out.append(input.data() + run, i - run);
        out += '\\';
        run = i;
    }
    out.append(input.data() + run, input.size() - run);
}

void append_escaped_regexp(std::string& out, std::string_view input) { append_escaped(out, input, is_regexp_syntax); }

void append_escaped_pattern(std::string& out, std::string_view input) {
    append_escaped(out, input, is_escaped_pattern_char);
}

}  // namespace

std::string escape_regexp_string(std::string_view input) {
    // Most text has nothing to escape: copy it whole.
    if (std::none_of(input.begin(), input.end(), is_regexp_syntax)) return std::string(input);
    std::string result;
    result.reserve(input.size() + 8);
    append_escaped_regexp(result, input);
    return result;
}

std::string escape_pattern_string(std::string_view input) {
    if (std::none_of(input.begin(), input.end(), is_escaped_pattern_char)) return std::string(input);
    std::string result;
    result.reserve(input.size() + 8);
    append_escaped_pattern(result, input);
    return result;
}

// generate a segment wildcard regexp
std::string generate_segment_wildcard_regexp(const PatternOptions& options) {
    // A lazy run of one or more chars that are not in the delimiter. With delimiter "/" it is
    // "[^\/]+?".
    return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

Result<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                               EncodingCallback encode) {
    // Tokenizer errors return before any parsing starts.
    SCRIBANE_TRY_ASSIGN(tokens, tokenize(input, TokenizePolicy::Strict));
    return PatternParser(std::move(tokens), options, encode).run();
}

// generate a regular expression and name list
RegexpAndNames generate_regexp_and_name_list(const std::vector<Part>& parts, const PatternOptions& options) {
    RegexpAndNames out;
    std::string& result = out.regexp;
    // The reserve is only an estimate: doubled text lengths for escapes, plus room for the group
    // syntax of each part.
    std::size_t estimate = 2;
    for (const Part& part : parts) estimate += 2 * (part.value.size() + part.prefix.size() + part.suffix.size()) + 16;
    result.reserve(estimate);
    result = "^";
    for (const Part& part : parts) {
        const std::string_view modifier = modifier_to_string(part.modifier);
        if (part.type == PartType::FixedText) {
            if (part.modifier == PartModifier::None) {
                append_escaped_regexp(result, part.value);
            } else {
                result += "(?:";
                append_escaped_regexp(result, part.value);
                result += ")";
                result += modifier;
            }
            continue;
        }
        // Each non-fixed part opens exactly one capturing group of its own, so the names line up
        // with the groups. Custom regexp values may still add groups inside.
        out.names.push_back(part.name);
        std::string segment_wildcard;
        std::string_view regexp_value = part.value;
        if (part.type == PartType::SegmentWildcard) {
            segment_wildcard = generate_segment_wildcard_regexp(options);
            regexp_value = segment_wildcard;
        } else if (part.type == PartType::FullWildcard) {
            regexp_value = full_wildcard_regexp;
        }
        // With None or "?", the modifier goes after the group. With "*" or "+", the repetition
        // goes inside the capture, so a single group captures every repeat.
        const bool single = part.modifier == PartModifier::None || part.modifier == PartModifier::Optional;
        if (part.prefix.empty() && part.suffix.empty()) {
            if (single) {
                result += "(";
                result += regexp_value;
                result += ")";
                result += modifier;
            } else {
                // For example, ":id+" with delimiter "/" gives "((?:[^\/]+?)+)".
                result += "((?:";
                result += regexp_value;
                result += ")";
                result += modifier;
                result += ")";
            }
            continue;
        }
        if (single) {
            result += "(?:";
            append_escaped_regexp(result, part.prefix);
            result += "(";
            result += regexp_value;
            result += ")";
            append_escaped_regexp(result, part.suffix);
            result += ")";
            result += modifier;
            continue;
        }
        // Repeats are joined by suffix + prefix.
        result += "(?:";
        // With prefix "/", no suffix and a segment wildcard, "+" gives
        // "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))". The trailing "?" makes the whole group optional
        // for "*".
        append_escaped_regexp(result, part.prefix);
        result += "((?:";
        result += regexp_value;
        result += ")(?:";
        append_escaped_regexp(result, part.suffix);
        append_escaped_regexp(result, part.prefix);
        result += "(?:";
        result += regexp_value;
        result += "))*)";
        append_escaped_regexp(result, part.suffix);
        result += ")";
        if (part.modifier == PartModifier::ZeroOrMore) result += "?";
    }
    result += "$";
    return out;
}

// generate a pattern string
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
    // Writes the parts back as pattern syntax, adding braces, regexps or a backslash wherever the
    // bare form would parse back differently.
    std::string result;
    std::size_t estimate = 0;
    for (const Part& part : parts) estimate += 2 * (part.value.size() + part.prefix.size() + part.suffix.size()) + 8;
    result.reserve(estimate);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Part& part = parts[index];
        const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
        const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        const std::string_view modifier = modifier_to_string(part.modifier);
        if (part.type == PartType::FixedText) {
            if (part.modifier == PartModifier::None) {
                append_escaped_pattern(result, part.value);
            } else {
                result += "{";
                append_escaped_pattern(result, part.value);
                result += "}";
                result += modifier;
            }
            continue;
        }
        // Numeric names are the ones assigned by the parser and are never written out.
        const bool custom_name = !part.name.empty() && !ascii::is_digit(part.name[0]);
        // A part whose prefix equals the option prints bare, as in "/:id". A suffix or any other
        // prefix needs braces.
        bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
        // ":name" followed by text that would read as more name, or by a numbered group.
        if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
            part.modifier == PartModifier::None && next != nullptr && next->prefix.empty() && next->suffix.empty()) {
            // ":id" followed by text "x" would read as ":idx", so it becomes "{:id}x". A following
            // numbered group prints as "(...)", which would read as the regexp of ":id".
            if (next->type == PartType::FixedText) {
                if (!next->value.empty() &&
                    is_valid_name_code_point(decode_code_point(next->value, 0).code_point, NamePosition::Rest)) {
                    needs_grouping = true;
                }
            } else {
                needs_grouping = !next->name.empty() && ascii::is_digit(next->name[0]);
            }
        }
        // Text ending with the prefix char would otherwise become this part's prefix.
        if (!needs_grouping && part.prefix.empty() && previous != nullptr && previous->type == PartType::FixedText &&
            !previous->value.empty() && !options.prefix.empty() && previous->value.ends_with(options.prefix)) {
            // Text "a/" followed by an unnamed "*" with no prefix prints as "a/{*}". Without the
            // braces, the "/" would be parsed back as the wildcard's prefix.
            needs_grouping = true;
        }
        if (needs_grouping) result += "{";
        append_escaped_pattern(result, part.prefix);
        if (custom_name) {
            result += ":";
            result += part.name;
        }
        if (part.type == PartType::Regexp) {
            result += "(" + part.value + ")";
        } else if (part.type == PartType::SegmentWildcard && !custom_name) {
            result += "(" + generate_segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::FullWildcard) {
            // A bare "*" right after an ungrouped matcher with no modifier would read as that
            // matcher's modifier, so "(" plus the full wildcard regexp plus ")" is written
            // instead.
            if (!custom_name && (previous == nullptr || previous->type == PartType::FixedText ||
                                 previous->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
                result += "*";
            } else {
                result += "(";
                result += full_wildcard_regexp;
                result += ")";
            }
        }
        // Keep a suffix that would read as part of the name apart from it.
        if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
            is_valid_name_code_point(decode_code_point(part.suffix, 0).code_point, NamePosition::Rest)) {
            // The backslash turns the suffix's first char into an escaped char, so it is not read
            // as part of the name. Grouping is already on, because the suffix is not empty.
            result += "\\";
        }
        append_escaped_pattern(result, part.suffix);
        if (needs_grouping) result += "}";
        // The modifier follows the closing brace, so it applies to the whole group.
        result += modifier;
    }
    return result;
}

}  // namespace scribane::web
