/*
 * Translates an ECMAScript regular expression (with class set operators, \q{…} strings and
 * properties of strings) into a PCRE2 pattern string, or reports why it cannot.
 * translate_ecmascript_regexp decodes the UTF-8 pattern into code points and hands them to
 * Translator. Translator is a recursive-descent parser whose methods follow the grammar from
 * disjunction down to single characters, appending PCRE2 text to one output buffer as they go.
 * Class operands are built as CharSet and ClassValue values, combined by union, intersection and
 * difference, then emitted in one piece. Backreferences are only recorded during the parse and are
 * inserted into the output afterwards, once every group number, name and quantifier is known.
 */
#include "web/ecmascript_regexp.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "support/ascii.hpp"
#include "support/utf8.hpp"
#include "web/ecmascript_regexp_properties.hpp"
#include "web/ecmascript_regexp_unicode.hpp"

namespace scribane::web {

namespace {

// How each ECMAScript construct reads in PCRE2 (compiled without PCRE2_UCP, so PCRE2's own \b is
// ASCII; no escape whose meaning depends on options is emitted):
//   ^ $            \A \z (no "m" flag)
//   .              any code point but the line terminators \n \r U+2028 U+2029 (no "s" flag)
//   \d \w \s       explicit classes; \s is WhiteSpace and LineTerminator
//   \b \B          PCRE2's ASCII \b \B; with "i", lookarounds on [A-Za-z0-9_], which PCRE2_CASELESS
//                  widens by U+017F and U+212A as ECMAScript's case folding does
//   classes        a union is one PCRE2 class where it can be; A--B is (?:(?!B)A), A&&B (?:(?=B)A),
//                  strings become alternatives, longest first
//   \p{…} \P{…}    PCRE2's property, as class items; with "i" joined by the property's cased
//                  members, which PCRE2_CASELESS then widens by their other cases
//   names          groups are numbered as in ECMAScript, so a named group becomes a plain one
//                  and \k<name> its number, as (?:\g{N})
//   lone surrogate a code point no UTF-8 text holds: it matches nothing
constexpr std::string_view any_char = "[\\x{0}-\\x{10ffff}]";
constexpr std::string_view no_char = "[^\\x{0}-\\x{10ffff}]";
constexpr std::string_view line_terminators = "\\x{a}\\x{d}\\x{2028}\\x{2029}";
constexpr std::string_view digit_class = "0-9";
constexpr std::string_view word_chars = "A-Za-z0-9_";
constexpr std::string_view white_space =
    "\\x{9}-\\x{d}\\x{20}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
constexpr std::uint32_t max_bound = 65535;  // PCRE2's largest repeat count
constexpr std::size_t max_nesting = 250;    // PCRE2's default limit on nested parentheses

bool is_surrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

// Characters that must be escaped to match literally; an escape of one of them, or of "/", stands
// for the character itself.
bool is_syntax_character(char32_t c) noexcept {
    return std::u32string_view(U"^$\\.*+?()[]{}|").find(c) != std::u32string_view::npos;
}
// Characters that may not appear unescaped inside a class; class_set_character rejects them.
bool is_class_set_syntax_character(char32_t c) noexcept {
    return std::u32string_view(U"()[]{}/-\\|").find(c) != std::u32string_view::npos;
}
// Punctuators that may be escaped only inside a class: outside one, "\-" or "\&" is an invalid
// escape.
bool is_class_set_reserved_punctuator(char32_t c) noexcept {
    return std::u32string_view(U"&-!#%,:;<=>@`~").find(c) != std::u32string_view::npos;
}
// Characters reserved when doubled inside a class: "!!" fails, while a single "!" is literal.
bool is_class_set_reserved_double_punctuator_char(char32_t c) noexcept {
    return std::u32string_view(U"&!#$%*+,.:;<=>?@^`~").find(c) != std::u32string_view::npos;
}

// Returns std::nullopt on the first invalid sequence. Each code point becomes one element, so the
// byte count is an upper bound for the reserve, and indices into the result are the code-point
// offsets that error messages report.
std::optional<std::u32string> decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        if (!decoded.valid) return std::nullopt;
        out += decoded.code_point;
        i += decoded.length;
    }
    return out;
}

// The single code points of a class: PCRE2 class items ("a-z\p{Lu}"), their complement, or
// a whole expression that matches exactly one code point.
struct CharSet {
    // Items is the inside of a class, NegatedItems the inside of a negated class, and Expression a
    // complete PCRE2 subpattern that consumes exactly one code point.
    enum class Form { Items, NegatedItems, Expression };
    Form form = Form::Items;
    std::string text;

    // Only Items with no text is empty; NegatedItems with no text stands for every code point, so
    // it does not count as empty.
    [[nodiscard]] bool empty() const noexcept { return form == Form::Items && text.empty(); }
    [[nodiscard]] std::string pcre2() const {
        switch (form) {
            // An empty bracket pair is not an empty class in PCRE2, so the two empty cases use
            // no_char and any_char instead.
            case Form::Items: return text.empty() ? std::string(no_char) : "[" + text + "]";
            case Form::NegatedItems: return text.empty() ? std::string(any_char) : "[^" + text + "]";
            case Form::Expression: break;
        }
        return text;
    }
};

CharSet items(std::string text) { return {CharSet::Form::Items, std::move(text)}; }
CharSet negated_items(std::string text) { return {CharSet::Form::NegatedItems, std::move(text)}; }
CharSet expression(std::string text) { return {CharSet::Form::Expression, std::move(text)}; }

// Two item lists merge into one class by concatenation, e.g. "0-9" and "A-Z" give "[0-9A-Z]". Any
// other pair becomes an alternation of their PCRE2 forms, and an empty operand is simply dropped.
CharSet union_of(CharSet a, CharSet b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.form == CharSet::Form::Items && b.form == CharSet::Form::Items) return items(a.text + b.text);
    return expression("(?:" + a.pcre2() + "|" + b.pcre2() + ")");
}

// Items and NegatedItems swap form over the same text. An expression X is negated by a lookahead
// placed before consuming any code point: (?:(?!X)[\x{0}-\x{10ffff}]).
CharSet complement_of(CharSet a) {
    switch (a.form) {
        case CharSet::Form::Items: return negated_items(std::move(a.text));
        case CharSet::Form::NegatedItems: return items(std::move(a.text));
        case CharSet::Form::Expression: break;
    }
    return expression("(?:(?!" + a.text + ")" + std::string(any_char) + ")");
}

// The lookahead tests b at the current position without consuming anything, then a consumes the
// code point. An empty operand gives the empty set.
CharSet intersection_of(CharSet a, CharSet b) {
    if (a.empty() || b.empty()) return {};
    return expression("(?:(?=" + b.pcre2() + ")" + a.pcre2() + ")");
}

// Subtracting from the empty set, or subtracting the empty set, leaves a unchanged.
CharSet difference_of(CharSet a, CharSet b) {
    if (a.empty() || b.empty()) return a;
    return expression("(?:(?!" + b.pcre2() + ")" + a.pcre2() + ")");
}

// Range items for lo-hi without the surrogates, which no UTF-8 text holds.
std::string range_items(char32_t lo, char32_t hi) {
    std::string out;
    const auto append = [&](char32_t from, char32_t to) {
        // A reversed piece, as left by the surrogate split, is skipped, and a single code point is
        // written without a dash.
        if (from > to) return;
        append_pcre2_code_point(out, from);
        if (to == from) return;
        out += '-';
        append_pcre2_code_point(out, to);
    };
    // For lo 0xD000 and hi 0xE100 this yields D000-D7FF then E000-E100. A range lying wholly among
    // the surrogates yields no text, which is the empty set.
    if (hi < 0xD800 || lo > 0xDFFF) {
        append(lo, hi);
    } else {
        if (lo < 0xD800) append(lo, 0xD7FF);
        if (hi > 0xDFFF) append(0xE000, hi);
    }
    return out;
}

// What a class operand stands for: single code points, and strings of another length.
struct ClassValue {
    // The code points that the operand matches one at a time.
    CharSet chars;
    // Strings whose length is not one, including the empty string; one-code-point strings from
    // \q{…} join chars instead.
    std::vector<std::u32string> strings;
    bool may_contain_strings = false;  // the grammar's MayContainStrings, decided by the text alone
};

// A group, assertion or the whole pattern, for the backreference checks.
struct Frame {
    bool repeated = false;      // quantified with a maximum above 1
    bool optional = false;      // quantified with a minimum of 0
    bool alternatives = false;  // its disjunction has more than one alternative
    bool lookaround = false;
    bool lookbehind = false;
};

// A backreference recorded during the parse and written into out_ only by resolve_backreferences.
struct Backreference {
    // Where the (?:\g{N}) text will be inserted into out_; nothing is written there during the
    // parse.
    std::size_t output_offset = 0;
    // Code-point offset of the backslash, used in error messages.
    std::size_t source_offset = 0;
    std::uint32_t number = 0;  // 0: by name
    std::u32string name;
    std::vector<std::size_t> frames;  // enclosing frames, outermost first
};

struct Quantifier {
    std::uint32_t min = 0;
    std::uint32_t max = 0;  // unbounded_max for none
    // No parsed bound can equal it, because braced_quantifier rejects bounds above 65535.
    static constexpr std::uint32_t unbounded_max = UINT32_MAX;
};

// One instance translates one pattern. run parses the source once, and the members hold the
// cursor, the output and the group bookkeeping that every parsing method shares.
class Translator {
public:
    Translator(std::u32string source, RegexpCase letter_case)
        : source_(std::move(source)), caseless_(letter_case == RegexpCase::Insensitive) {}

    // Frame 0 is the whole pattern and starts the path. Errors from the parse come first, then
    // those from resolving backreferences, and only then a deferred error, so a syntax error is
    // reported ahead of an untranslatable construct.
    Result<std::string> run() {
        frames_.emplace_back();
        path_.push_back(0);
        if (disjunction() && !at_end()) {
            fail(peek() == ')' ? "unmatched \")\"" : "unexpected character");
        }
        if (!error_) resolve_backreferences();
        if (!error_) error_ = std::move(deferred_error_);
        if (error_) return make_error(*error_);
        return std::move(out_);
    }

private:
    // ---- cursor
    [[nodiscard]] bool at_end() const noexcept { return pos_ >= source_.size(); }
    // Past the end this returns NUL, so callers that must not mistake a NUL in the pattern for the
    // end also test at_end.
    [[nodiscard]] char32_t peek(std::size_t ahead = 0) const noexcept {
        return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : U'\0';
    }
    [[nodiscard]] bool has(std::size_t count) const noexcept { return pos_ + count <= source_.size(); }
    // True only when the whole of text lies ahead of the cursor.
    [[nodiscard]] bool looking_at(std::u32string_view text) const noexcept {
        return source_.compare(pos_, text.size(), text) == 0 && has(text.size());
    }
    bool eat(char32_t c) noexcept {
        if (at_end() || source_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool eat(std::u32string_view text) noexcept {
        if (!looking_at(text)) return false;
        pos_ += text.size();
        return true;
    }

    // ---- errors: the first one counts
    bool fail(std::string_view what) { return fail_at(pos_, what); }
    // Keeps only the first message, tagged with its code-point offset, and returns false so
    // callers can write return fail(…).
    bool fail_at(std::size_t offset, std::string_view what) {
        if (!error_) error_ = std::string(what) + " at code point " + std::to_string(offset);
        return false;
    }
    bool unsupported(std::string_view what) {
        return fail(std::string(what) + " (valid ECMAScript, but PCRE2 has no equivalent)");
    }

    // ---- Disjunction, Alternative, Term
    bool disjunction() {
        if (!alternative()) return false;
        while (eat('|')) {
            frames_[path_.back()].alternatives = true;
            out_ += '|';
            if (!alternative()) return false;
        }
        return true;
    }

    // Stops without consuming at "|", ")" or the end; an empty alternative emits nothing.
    bool alternative() {
        while (!at_end() && peek() != '|' && peek() != ')') {
            if (!term()) return false;
        }
        return true;
    }

    // Assertions are handled here and return without calling quantifier. An atom passes back the
    // id of the frame it opened, if any, so that a following quantifier can mark that frame.
    bool term() {
        const char32_t c = peek();
        if (c == '^' || c == '$') {
            ++pos_;
            out_ += c == '^' ? "\\A" : "\\z";
            return true;
        }
        // Both characters are consumed after the boundary text is written.
        if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
            word_boundary(peek(1) == 'b');
            pos_ += 2;
            return true;
        }
        if (looking_at(U"(?=") || looking_at(U"(?!") || looking_at(U"(?<=") || looking_at(U"(?<!")) {
            return lookaround();
        }
        std::optional<std::size_t> frame;
        if (!atom(frame)) return false;
        return quantifier(frame);
    }

    // With "i", \b becomes (?:(?<=w)(?!w)|(?<!w)(?=w)) and \B the negative lookahead of that same
    // alternation, where w is [A-Za-z0-9_].
    void word_boundary(bool boundary) {
        if (!caseless_) {
            out_ += boundary ? "\\b" : "\\B";
            return;
        }
        const std::string w = "[" + std::string(word_chars) + "]";
        const std::string at_boundary = "(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + ")";
        out_ += boundary ? "(?:" + at_boundary + ")" : "(?!" + at_boundary + ")";
    }

    // term has already matched the prefix, so source_[pos_ + 2] exists. "(?<" selects four
    // characters, and the text after "(?" ("=", "!", "<=" or "<!") is copied unchanged.
    bool lookaround() {
        const bool behind = source_[pos_ + 2] == '<';
        const std::size_t length = behind ? 4 : 3;
        out_.append("(?");
        for (std::size_t i = 2; i < length; ++i) out_ += static_cast<char>(source_[pos_ + i]);
        pos_ += length;
        Frame frame;
        frame.lookaround = true;
        frame.lookbehind = behind;
        if (!group_body(frame)) return false;
        // Assertions take no quantifier in Unicode mode; the next term reports one.
        return true;
    }

    // Groups and classes nest by recursion: bounded, as PCRE2 bounds its own nesting.
    bool enter_nesting() {
        // depth_ is decremented only when a group or class closes successfully; after a failure
        // the parse stops, so the count no longer matters.
        if (++depth_ <= max_nesting) return true;
        return unsupported("groups or classes nested more than 250 deep");
    }

    // Parses "Disjunction )" inside a new frame; the opening text is already out.
    bool group_body(Frame frame, std::size_t* id = nullptr) {
        if (!enter_nesting()) return false;
        const std::size_t index = frames_.size();
        frames_.push_back(frame);
        path_.push_back(index);
        if (id != nullptr) *id = index;
        if (!disjunction()) return false;
        path_.pop_back();
        if (!eat(')')) return fail("missing \")\"");
        out_ += ')';
        --depth_;
        return true;
    }

    bool atom(std::optional<std::size_t>& frame) {
        const char32_t c = peek();
        switch (c) {
            case '(': return group(frame);
            case '[': {
                ++pos_;
                ClassValue value;
                if (!character_class(value)) return false;
                emit_class(value);
                return true;
            }
            case '.':
                ++pos_;
                // This emits "[^\x{a}\x{d}\x{2028}\x{2029}]".
                out_ += negated_items(std::string(line_terminators)).pcre2();
                return true;
            case '\\': return atom_escape();
            case '*': case '+': case '?': return fail("nothing to repeat");
            case '{': return fail("lone \"{\" (a quantifier with nothing to repeat, or a brace to escape)");
            case '}': return fail("lone \"}\"");
            case ']': return fail("lone \"]\"");
            default: break;
        }
        // Any other code point is a literal and is written through append_pcre2_code_point.
        ++pos_;
        emit_char(c);
        return true;
    }

    // A surrogate can come only from an escape and cannot occur in UTF-8 subject text, so it
    // becomes a class that matches nothing.
    void emit_char(char32_t c) {
        if (is_surrogate(c)) {
            out_ += no_char;
            return;
        }
        append_pcre2_code_point(out_, c);
    }

    bool group(std::optional<std::size_t>& frame) {
        ++pos_;  // "("
        std::size_t id = 0;
        if (eat(U"?:")) {
            out_ += "(?:";
            if (!group_body({}, &id)) return false;
            frame = id;
            return true;
        }
        std::optional<std::u32string> name;
        // Only "(?:" and "(?<name>" reach this point, because term has already taken the
        // lookarounds, including "(?<=" and "(?<!".
        if (peek() == '?') {
            if (!eat(U"?<")) return fail("invalid group: \"(?\" must be followed by \":\", \"=\", \"!\" or \"<\"");
            name.emplace();
            if (!group_name(*name, '>')) return false;
            if (names_.contains(*name)) return fail("duplicate group name");
        }
        // Numbers are assigned as each "(" is read, so they follow the order of opening
        // parentheses. In "((a)(b))" the outer group is 1, a's group is 2 and b's is 3.
        const std::uint32_t number = ++group_count_;
        if (name) names_.emplace(std::move(*name), number);
        out_ += '(';
        // index equals the frame group_body is about to push, so groups_[number - 1] lists the
        // enclosing frames and ends with the group's own frame.
        const std::size_t index = frames_.size();
        groups_.push_back(path_);
        groups_.back().push_back(index);
        if (!group_body({}, &id)) return false;
        frame = id;
        return true;
    }

    // RegExpIdentifierName then the closing char.
    bool group_name(std::u32string& name, char32_t close) {
        while (true) {
            if (at_end()) return fail("unterminated group name");
            if (eat(close)) break;
            const std::size_t start = pos_;
            char32_t c = 0;
            if (eat('\\')) {
                if (!eat('u')) return fail("invalid escape in a group name");
                if (!unicode_escape(c)) return false;
            } else {
                c = source_[pos_++];
            }
            const bool ok = name.empty() ? is_group_name_start(c) : is_group_name_part(c);
            if (!ok) return fail_at(start, "invalid character in a group name");
            name += c;
        }
        if (name.empty()) return fail("empty group name");
        return true;
    }

    // The quantifier after an atom, if any; frame is the atom's when it is a group.
    bool quantifier(std::optional<std::size_t> frame) {
        Quantifier q;
        switch (peek()) {
            case '*': q = {0, Quantifier::unbounded_max}; ++pos_; break;
            case '+': q = {1, Quantifier::unbounded_max}; ++pos_; break;
            case '?': q = {0, 1}; ++pos_; break;
            case '{':
                if (!braced_quantifier(q)) return false;
                break;
            default: return true;
        }
        const bool lazy = eat('?');
        // These flags only accumulate, and check_backreference reads them after the whole parse.
        if (frame) {
            frames_[*frame].repeated = frames_[*frame].repeated || q.max > 1;
            frames_[*frame].optional = frames_[*frame].optional || q.min == 0;
        }
        // {0,} prints as "*", {1,} as "+", {0,1} as "?", {3} and {3,3} as "{3}", {2,5} as "{2,5}"
        // and {2,} as "{2,}".
        if (q.min == 0 && q.max == Quantifier::unbounded_max) {
            out_ += '*';
        } else if (q.min == 1 && q.max == Quantifier::unbounded_max) {
            out_ += '+';
        } else if (q.min == 0 && q.max == 1) {
            out_ += '?';
        } else {
            out_ += '{' + std::to_string(q.min);
            if (q.max != q.min) {
                out_ += ',';
                if (q.max != Quantifier::unbounded_max) out_ += std::to_string(q.max);
            }
            out_ += '}';
        }
        if (lazy) out_ += '?';
        return true;
    }

    // "{" DecimalDigits ("," DecimalDigits?)? "}"
    bool braced_quantifier(Quantifier& q) {
        ++pos_;
        const std::u32string low = digits();
        if (low.empty()) return fail("incomplete quantifier");
        std::u32string high = low;
        bool unbounded = false;
        if (eat(',')) {
            high = digits();
            unbounded = high.empty();
        }
        if (!eat('}')) return fail("incomplete quantifier");
        if (!unbounded && compare_numbers(low, high) > 0) return fail("numbers out of order in a quantifier");
        const auto value = [](const std::u32string& text) -> std::optional<std::uint32_t> {
            std::uint64_t v = 0;
            for (const char32_t c : text) {
                v = v * 10 + (c - '0');
                if (v > max_bound) return std::nullopt;
            }
            return static_cast<std::uint32_t>(v);
        };
        const std::optional<std::uint32_t> min = value(low);
        const std::optional<std::uint32_t> max = unbounded ? Quantifier::unbounded_max : value(high);
        if (!min || !max) return unsupported("a quantifier bound above 65535");
        q = {*min, *max};
        return true;
    }

    std::u32string digits() {
        std::u32string text;
        while (ascii::is_digit(peek()) && !at_end()) text += source_[pos_++];
        return text;
    }

    // Leading zeros are removed, after which a shorter string is a smaller number and strings of
    // equal length compare digit by digit. "000" strips to "", which equals any other all-zero
    // bound.
    static int compare_numbers(std::u32string a, std::u32string b) {
        const auto strip = [](std::u32string& s) {
            const std::size_t first = s.find_first_not_of(U'0');
            s.erase(0, first == std::u32string::npos ? s.size() : first);
        };
        strip(a);
        strip(b);
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }

    // ---- escapes
    bool atom_escape() {
        const std::size_t start = pos_;
        ++pos_;  // "\"
        if (at_end()) return fail("\"\\\" at the end of the pattern");
        const char32_t c = peek();
        if (c >= '1' && c <= '9') {
            std::uint64_t number = 0;
            while (ascii::is_digit(peek()) && !at_end()) {
                number = std::min<std::uint64_t>(number * 10 + (source_[pos_++] - '0'), UINT32_MAX);
            }
            // Nothing is written yet; the current end of out_ marks where the reference's text
            // will be inserted.
            add_backreference(start, static_cast<std::uint32_t>(number), {});
            return true;
        }
        if (c == 'k') {
            ++pos_;
            if (!eat('<')) return fail("\"\\k\" must be followed by a group name");
            std::u32string name;
            if (!group_name(name, '>')) return false;
            add_backreference(start, 0, std::move(name));
            return true;
        }
        // After a property error, class_escape returns an engaged but empty set, so error_ must be
        // checked before the set is used. std::nullopt means the escape is of another kind.
        if (std::optional<CharSet> set = class_escape()) {
            if (error_) return false;
            out_ += set->pcre2();
            return true;
        }
        if (error_) return false;
        char32_t value = 0;
        if (!character_escape(value, Context::Atom)) return false;
        emit_char(value);
        return true;
    }

    void add_backreference(std::size_t source_offset, std::uint32_t number, std::u32string name) {
        references_.push_back({out_.size(), source_offset, number, std::move(name), path_});
    }

    // \d \D \s \S \w \W \p{…} \P{…}, the cursor on the letter; std::nullopt for another escape
    // (or an error, then error_ is set).
    std::optional<CharSet> class_escape() {
        const char32_t c = peek();
        // pick consumes the letter; each uppercase form is the complement of the same items.
        const auto pick = [&](std::string_view set, bool negated) {
            ++pos_;
            return negated ? negated_items(std::string(set)) : items(std::string(set));
        };
        switch (c) {
            case 'd': return pick(digit_class, false);
            case 'D': return pick(digit_class, true);
            case 's': return pick(white_space, false);
            case 'S': return pick(white_space, true);
            case 'w': return pick(word_chars, false);
            case 'W': return pick(word_chars, true);
            case 'p': case 'P': break;
            default: return std::nullopt;
        }
        // Consumes the "p" or "P"; property reads the braces.
        ++pos_;
        std::optional<CharSet> set = property(c == 'P');
        if (!set) return CharSet{};  // error_ is set
        return set;
    }

    // Reads either name or name=value: the first "=" splits them, and any later "=" is rejected as
    // an invalid character. Only ASCII letters, digits and "_" are accepted, so narrowing each of
    // them to char loses nothing.
    std::optional<CharSet> property(bool negated) {
        if (!eat('{')) {
            fail("\"\\p\" must be followed by \"{\"");
            return std::nullopt;
        }
        const std::size_t start = pos_;
        std::string name;
        std::string value;
        bool has_value = false;
        while (!at_end() && peek() != '}') {
            const char32_t c = source_[pos_++];
            if (c == '=' && !has_value) {
                has_value = true;
                continue;
            }
            if (!ascii::is_letter(c) && !ascii::is_digit(c) && c != '_') {
                fail_at(pos_ - 1, "invalid character in a property name");
                return std::nullopt;
            }
            (has_value ? value : name) += static_cast<char>(c);
        }
        if (!eat('}')) {
            fail("unterminated property escape");
            return std::nullopt;
        }
        const PropertyEscape found =
            find_property(name, value, has_value ? PropertyForm::NameValue : PropertyForm::Lone);
        switch (found.lookup) {
            case PropertyLookup::Found: break;
            case PropertyLookup::Unknown: fail_at(start, "unknown Unicode property"); return std::nullopt;
            case PropertyLookup::OfStrings:
                if (negated) {
                    fail_at(start, "\"\\P\" of a property of strings");
                    return std::nullopt;
                }
                // Reported once the rest is known valid: a negated class around it is an error of
                // its own.
                if (!deferred_error_) {
                    deferred_error_ = "a property of strings (valid ECMAScript, but PCRE2 has no equivalent) at "
                                      "code point " + std::to_string(start);
                }
                // class_operand reads this flag to set MayContainStrings for the operand; the set
                // returned here is empty.
                escape_has_strings_ = true;
                return CharSet{};
            case PropertyLookup::Unsupported:
                fail_at(start, "a Unicode property newer than PCRE2's tables (valid ECMAScript)");
                return std::nullopt;
        }
        std::string set = found.pcre2;
        if (caseless_) {
            Result<std::string> cased = cased_members(set);
            if (!cased) {
                fail_at(start, cased.error().message);
                return std::nullopt;
            }
            set += *cased;
        }
        // \P gives the complement of the same items, including any cased members appended above.
        return negated ? negated_items(std::move(set)) : items(std::move(set));
    }

    enum class Context { Atom, Class };

    // CharacterEscape (and, in a class, \b and the reserved punctuators), the cursor after "\".
    bool character_escape(char32_t& value, Context context) {
        if (at_end()) return fail("\"\\\" at the end of the pattern");
        const char32_t c = source_[pos_++];
        switch (c) {
            case 'f': value = 0x0C; return true;
            case 'n': value = 0x0A; return true;
            case 'r': value = 0x0D; return true;
            case 't': value = 0x09; return true;
            case 'v': value = 0x0B; return true;
            case 'c':
                if (!ascii::is_letter(peek()) || at_end()) return fail("\"\\c\" must be followed by a letter");
                // A letter's value modulo 32 is its control code, the same for both cases: "A"
                // (0x41) and "a" (0x61) both give 1.
                value = source_[pos_++] % 32;
                return true;
            case '0':
                // "\0" is NUL only when no digit follows; "\01" is an octal escape and fails.
                if (ascii::is_digit(peek()) && !at_end()) return fail("octal escapes are not allowed");
                value = 0;
                return true;
            case 'x': {
                const int high = ascii::hex_digit_value(peek());
                const int low = ascii::hex_digit_value(peek(1));
                // has(2) rejects a pattern that ends too early, because peek returns NUL there.
                // For example, "\x41" gives 4 * 16 + 1 = 65.
                if (!has(2) || high < 0 || low < 0) return fail("\"\\x\" must be followed by two hex digits");
                pos_ += 2;
                value = static_cast<char32_t>(high * 16 + low);
                return true;
            }
            case 'u': return unicode_escape(value);
            default: break;
        }
        // An escaped syntax character or "/" stands for itself, e.g. "\." is a literal dot.
        if (is_syntax_character(c) || c == '/') {
            value = c;
            return true;
        }
        // Only inside a class does "\b" mean backspace (0x08) and may a reserved punctuator such
        // as "\&" be escaped.
        if (context == Context::Class) {
            if (c == 'b') {
                value = 0x08;
                return true;
            }
            if (is_class_set_reserved_punctuator(c)) {
                value = c;
                return true;
            }
        }
        return fail_at(pos_ - 1, "invalid escape");
    }

    // RegExpUnicodeEscapeSequence in Unicode mode, the cursor after "u".
    bool unicode_escape(char32_t& value) {
        if (eat('{')) {
            std::uint32_t v = 0;
            std::size_t count = 0;
            while (ascii::hex_digit_value(peek()) >= 0 && !at_end()) {
                const auto digit = static_cast<std::uint32_t>(ascii::hex_digit_value(source_[pos_++]));
                v = std::min<std::uint32_t>(v * 16 + digit, 0x110000);
                ++count;
            }
            if (count == 0 || !eat('}')) return fail("invalid \"\\u{…}\" escape");
            if (v > 0x10FFFF) return fail("code point above 10FFFF");
            value = v;
            return true;
        }
        // four_hex(at) reads four hex digits starting at pos_ + at without moving the cursor.
        // Fewer than four remaining characters, or a non-hex digit, gives std::nullopt.
        const auto four_hex = [&](std::size_t at) -> std::optional<char32_t> {
            if (pos_ + at + 4 > source_.size()) return std::nullopt;
            char32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const int digit = ascii::hex_digit_value(source_[pos_ + at + i]);
                if (digit < 0) return std::nullopt;
                v = v * 16 + static_cast<char32_t>(digit);
            }
            return v;
        };
        const std::optional<char32_t> first = four_hex(0);
        if (!first) return fail("\"\\u\" must be followed by four hex digits or \"{\"");
        pos_ += 4;
        value = *first;
        // A lead surrogate escape directly followed by a trail surrogate escape is one code point.
        if (*first >= 0xD800 && *first <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
            if (const std::optional<char32_t> second = four_hex(2); second && *second >= 0xDC00 && *second <= 0xDFFF) {
                pos_ += 6;
                value = 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
            }
        }
        return true;
    }

    // ---- classes (the cursor after "[")
    bool character_class(ClassValue& value) {
        if (!enter_nesting()) return false;
        const bool negated = eat('^');
        if (!class_contents(value)) return false;
        if (!eat(']')) return fail(at_end() ? "unterminated character class" : "unexpected character in a class");
        --depth_;
        if (negated) {
            if (value.may_contain_strings) return fail("a negated class may not contain strings");
            value.chars = complement_of(std::move(value.chars));
            value.strings.clear();
        }
        return true;
    }

    // The first operand decides the form of the whole class: if "&&" or "--" follows it, the class
    // is a chain of that one operator, otherwise a union. "[a-z&&[aeiou]]" fails because a range
    // cannot be an operand, while "[[a-z]&&[aeiou]]" intersects.
    bool class_contents(ClassValue& value) {
        if (peek() == ']') return true;
        bool range = false;
        if (!class_operand(value, &range)) return false;
        if (looking_at(U"&&") || looking_at(U"--")) {
            if (range) return fail("a range cannot be an operand of \"&&\" or \"--\"");
            const bool intersection = peek() == '&';
            const std::u32string_view op = intersection ? U"&&" : U"--";
            while (eat(op)) {
                // The operator is consumed before this test, so "&&&" shows up as a third "&".
                if (intersection && peek() == '&') return fail("\"&&&\" in a class");
                ClassValue operand;
                if (!class_operand(operand, nullptr)) return false;
                value = intersection ? intersect(std::move(value), std::move(operand))
                                     : subtract(std::move(value), std::move(operand));
            }
            // The chain stops at the first different operator, so "[a&&b--c]" fails here.
            if (peek() != ']') return fail("class set operators cannot be mixed (nest a class to combine them)");
            return true;
        }
        while (peek() != ']') {
            if (at_end()) return fail("unterminated character class");
            if (looking_at(U"&&") || looking_at(U"--")) {
                return fail("class set operators cannot follow a union (nest a class to combine them)");
            }
            ClassValue operand;
            if (!class_operand(operand, &range)) return false;
            // Code points merge through union_of, strings are appended without duplicates, and
            // MayContainStrings holds if any operand has it.
            value.chars = union_of(std::move(value.chars), std::move(operand.chars));
            append_strings(value.strings, std::move(operand.strings));
            value.may_contain_strings = value.may_contain_strings || operand.may_contain_strings;
        }
        return true;
    }

    // ClassSetOperand, or (where range is not null) a ClassSetRange.
    bool class_operand(ClassValue& value, bool* range) {
        if (range != nullptr) *range = false;
        if (at_end()) return fail("unterminated character class");
        if (eat('[')) return character_class(value);
        if (peek() == '\\') {
            ++pos_;
            // The flag is reset before the escape is read, so it reflects only this operand's
            // \p{…}.
            escape_has_strings_ = false;
            if (std::optional<CharSet> set = class_escape()) {
                if (error_) return false;
                value.chars = std::move(*set);
                value.may_contain_strings = escape_has_strings_;
                return true;
            }
            if (error_) return false;
            if (eat('q')) return class_strings(value);
            // The escape is neither a class escape nor \q, so the cursor steps back onto the
            // backslash for class_set_character to read it as a character escape.
            --pos_;
        }
        char32_t first = 0;
        if (!class_set_character(first)) return false;
        // A "-" starts a range only when the caller allows ranges and the "-" is not part of "--",
        // the difference operator: "a-z" is a range, "a--b" a difference.
        if (range != nullptr && peek() == '-' && peek(1) != '-') {
            ++pos_;
            char32_t last = 0;
            if (!class_set_character(last)) return false;
            if (first > last) return fail("range out of order in a class");
            value.chars = items(range_items(first, last));
            *range = true;
            return true;
        }
        // A single code point goes through range_items too, so a surrogate yields the empty set.
        value.chars = items(range_items(first, first));
        return true;
    }

    bool class_set_character(char32_t& value) {
        if (at_end()) return fail("unterminated character class");
        const char32_t c = peek();
        if (c == '\\') {
            ++pos_;
            return character_escape(value, Context::Class);
        }
        if (is_class_set_syntax_character(c)) return fail("this character must be escaped in a class");
        // A reserved punctuator is literal alone but rejected when doubled, e.g. "!!".
        if (is_class_set_reserved_double_punctuator_char(c) && peek(1) == c) {
            return fail("a doubled punctuator is reserved in a class");
        }
        ++pos_;
        value = c;
        return true;
    }

    // "\q{" ClassString ("|" ClassString)* "}", the cursor after "q".
    bool class_strings(ClassValue& value) {
        if (!eat('{')) return fail("\"\\q\" must be followed by \"{\"");
        std::u32string text;
        while (true) {
            if (at_end()) return fail("unterminated \"\\q{…}\"");
            if (peek() == '|' || peek() == '}') {
                if (text.size() == 1) {
                    value.chars = union_of(std::move(value.chars), items(range_items(text[0], text[0])));
                } else {
                    value.may_contain_strings = true;
                    if (std::none_of(text.begin(), text.end(), is_surrogate)) append_strings(value.strings, {text});
                }
                text.clear();
                // The separator or closing brace is consumed here, and only "}" ends the escape.
                if (source_[pos_++] == '}') return true;
                continue;
            }
            char32_t c = 0;
            if (!class_set_character(c)) return false;
            text += c;
        }
    }

    [[nodiscard]] bool same_string(const std::u32string& a, const std::u32string& b) const {
        return caseless_ ? equal_ignoring_case(a, b) : a == b;
    }

    // Duplicates are detected by exact comparison, even under "i".
    void append_strings(std::vector<std::u32string>& to, std::vector<std::u32string> from) const {
        for (std::u32string& s : from) {
            if (std::find(to.begin(), to.end(), s) == to.end()) to.push_back(std::move(s));
        }
    }

    // Keeps each string whose presence in other, compared with same_string and so
    // case-insensitively under "i", equals in_other. Intersection passes true and difference
    // passes false.
    std::vector<std::u32string> strings_kept(std::vector<std::u32string> strings,
                                             const std::vector<std::u32string>& other, bool in_other) const {
        std::erase_if(strings, [&](const std::u32string& s) {
            const bool found =
                std::any_of(other.begin(), other.end(), [&](const std::u32string& t) { return same_string(s, t); });
            return found != in_other;
        });
        return strings;
    }

    // The result may contain strings only if both operands may.
    ClassValue intersect(ClassValue a, ClassValue b) const {
        ClassValue out;
        out.chars = intersection_of(std::move(a.chars), std::move(b.chars));
        out.strings = strings_kept(std::move(a.strings), b.strings, true);
        out.may_contain_strings = a.may_contain_strings && b.may_contain_strings;
        return out;
    }

    // Only the left operand's strings can remain, so its flag alone decides.
    ClassValue subtract(ClassValue a, ClassValue b) const {
        ClassValue out;
        out.chars = difference_of(std::move(a.chars), std::move(b.chars));
        out.strings = strings_kept(std::move(a.strings), b.strings, false);
        out.may_contain_strings = a.may_contain_strings;
        return out;
    }

    // A class with strings tries the longest first, then the single code points, then "".
    void emit_class(ClassValue& value) {
        if (value.strings.empty()) {
            out_ += value.chars.pcre2();
            return;
        }
        // stable_sort keeps strings of equal length in source order. Strings "ab", "abc" and ""
        // with chars [x] emit "(?:abc|ab|[x]|)", where the trailing empty alternative lets the
        // empty string match last.
        std::stable_sort(value.strings.begin(), value.strings.end(),
                         [](const std::u32string& a, const std::u32string& b) { return a.size() > b.size(); });
        out_ += "(?:";
        bool first = true;
        const auto separate = [&] {
            if (!first) out_ += '|';
            first = false;
        };
        bool has_empty = false;
        for (const std::u32string& s : value.strings) {
            if (s.empty()) {
                has_empty = true;
                continue;
            }
            separate();
            for (const char32_t c : s) append_pcre2_code_point(out_, c);
        }
        if (!value.chars.empty()) {
            separate();
            out_ += value.chars.pcre2();
        }
        if (has_empty) separate();
        out_ += ')';
    }

    // ---- backreferences, once every group is known
    void resolve_backreferences() {
        for (auto it = references_.rbegin(); it != references_.rend(); ++it) {
            Backreference& reference = *it;
            // Names are looked up only now, so a reference may precede the group it names; a
            // number above the count of groups fails.
            if (reference.number == 0) {
                const auto named = names_.find(reference.name);
                if (named == names_.end()) {
                    fail_at(reference.source_offset, "\"\\k\" names no group");
                    return;
                }
                reference.number = named->second;
            } else if (reference.number > group_count_) {
                fail_at(reference.source_offset, "backreference to a group that does not exist");
                return;
            }
            if (!check_backreference(reference)) return;
            // In a group of its own: PCRE2's JIT fails a repeated unset backreference (\g{1}+).
            out_.insert(reference.output_offset, "(?:\\g{" + std::to_string(reference.number) + "})");
        }
    }

    // PCRE2 keeps a group's text from an earlier iteration where ECMAScript clears it at the start
    // of each one; the two agree only when each iteration that reaches the reference sets the
    // group anew, and PCRE2 cannot read a lookbehind's backreference backwards.
    bool check_backreference(const Backreference& reference) {
        const auto in_lookbehind = std::any_of(reference.frames.begin(), reference.frames.end(),
                                               [&](std::size_t f) { return frames_[f].lookbehind; });
        if (in_lookbehind) {
            return fail_at(reference.source_offset,
                           "a backreference inside a lookbehind (valid ECMAScript, but PCRE2 has no equivalent)");
        }
        // The group's frames run outermost first and end with its own frame; the search finds the
        // outermost repeated one.
        const std::vector<std::size_t>& group = groups_[reference.number - 1];
        std::size_t outer = 0;
        while (outer < group.size() && !frames_[group[outer]].repeated) ++outer;
        if (outer == group.size()) return true;
        // A reference inside that repetition could read text that the group set in an earlier
        // iteration.
        const bool inside = std::find(reference.frames.begin(), reference.frames.end(), group[outer]) !=
                            reference.frames.end();
        bool conditional = false;
        // Below the repetition, an optional or lookaround frame, or alternatives in any frame but
        // the group's own, may let an iteration skip the group. "(a)+\1" passes, while
        // "(?:(a)|b)+\1" fails.
        for (std::size_t i = outer; i < group.size(); ++i) {
            const Frame& frame = frames_[group[i]];
            if (i > outer && (frame.optional || frame.lookaround)) conditional = true;
            if (i + 1 < group.size() && frame.alternatives) conditional = true;
        }
        if (inside || conditional) {
            return fail_at(reference.source_offset,
                           "a backreference to a group that a repetition may leave unset (valid ECMAScript, but "
                           "PCRE2 keeps the text of an earlier iteration)");
        }
        return true;
    }

    // The decoded code points; pos_ and every error offset index into them.
    std::u32string source_;
    bool caseless_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    // The PCRE2 text built so far; backreferences are inserted into it after the parse.
    std::string out_;
    std::optional<std::string> error_;
    std::optional<std::string> deferred_error_;  // valid, but not translatable
    bool escape_has_strings_ = false;            // the last \p{…} is a property of strings
    // Every group and assertion in order of opening, with the whole pattern at index 0. Entries
    // are never removed, so stored indices stay valid.
    std::vector<Frame> frames_;
    std::vector<std::size_t> path_;                 // the frames enclosing the cursor
    std::vector<std::vector<std::size_t>> groups_;  // per group number - 1: its frames, its own last
    // Group names mapped to group numbers, consulted once the parse has finished.
    std::map<std::u32string, std::uint32_t> names_;
    std::uint32_t group_count_ = 0;
    // Kept in order of their place in out_, which resolve_backreferences relies on.
    std::vector<Backreference> references_;
};

}  // namespace

// Invalid UTF-8 fails before any parsing begins.
Result<std::string> translate_ecmascript_regexp(std::string_view pattern, RegexpCase letter_case) {
    std::optional<std::u32string> source = decode_utf8(pattern);
    if (!source) return make_error("the pattern is not valid UTF-8");
    return Translator(std::move(*source), letter_case).run();
}

}  // namespace scribane::web
