#include "web/url_pattern_component.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace scribane::web {

namespace {

// Picks a comparison in place of the regexp where the two cannot differ. Case-insensitive
// components always use the regexp (Unicode case folding is the engine's).
void choose_match_kind(Component& component, const std::vector<Part>& parts, IgnoreCase ignore_case) {
    component.kind = MatchKind::Regexp;
    if (ignore_case == IgnoreCase::Yes) return;
    std::string literal;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        if (part.type == PartType::FixedText && part.modifier == PartModifier::None) {
            literal += part.value;
            continue;
        }
        const bool last = i + 1 == parts.size();
        // A trailing "*" matches any rest: inputs never hold the line ends "." would skip.
        if (last && part.type == PartType::FullWildcard && part.modifier == PartModifier::None &&
            part.suffix.empty()) {
            literal += part.prefix;
            component.kind = literal.empty() ? MatchKind::Anything : MatchKind::Prefix;
            component.literal = std::move(literal);
        }
        return;
    }
    component.kind = MatchKind::Exact;
    component.literal = std::move(literal);
}

// Chars the tokenizer gives a token type of their own; every other byte is a char token.
bool is_pattern_syntax(char c) noexcept {
    return c == '*' || c == '+' || c == '?' || c == '\\' || c == '{' || c == '}' || c == ':' || c == '(';
}

// Plain text, "*", or plain text then "*". Their part list is [fixed text E] and/or [full
// wildcard "0" with prefix P and no suffix], so what the parser and the two generators would
// make of it is written here directly, with the same encode calls in the same order.
// std::nullopt: another input, or an encoded suffix that is not empty; take the general road.
std::optional<Status> compile_simple_component(Component& component, std::string_view input, EncodingCallback encode,
                                               const PatternOptions& options) {
    if (options.ignore_case == IgnoreCase::Yes) return std::nullopt;
    std::string_view text = input;
    const bool wildcard = !text.empty() && text.back() == '*';
    if (wildcard) text.remove_suffix(1);
    for (const char c : text) {
        if (is_pattern_syntax(c)) return std::nullopt;
    }
    // A char equal to the prefix option right before the "*" is its prefix, not text.
    std::string_view prefix_text;
    if (wildcard && !options.prefix.empty() && text.ends_with(options.prefix)) {
        prefix_text = text.substr(text.size() - options.prefix.size());
        text.remove_suffix(options.prefix.size());
    }
    const bool has_fixed_part = !text.empty();
    std::string fixed;
    if (has_fixed_part) {
        Result<std::string> encoded = encode(text);
        if (!encoded) return Status(std::move(encoded).error());
        fixed = std::move(encoded).value();
    }
    component.has_regexp_groups = false;
    if (!wildcard) {
        component.regexp_string = "^" + escape_regexp_string(fixed) + "$";
        component.names.clear();
        component.pattern_string = escape_pattern_string(fixed);
        component.kind = MatchKind::Exact;
        component.literal = std::move(fixed);
        return ok_status();
    }
    Result<std::string> prefix = encode(prefix_text);
    if (!prefix) return Status(std::move(prefix).error());
    Result<std::string> suffix = encode("");
    if (!suffix) return Status(std::move(suffix).error());
    if (!suffix->empty()) return std::nullopt;
    // Regexp: "(.*)" behind the escaped text, inside "(?:P...)" when there is a prefix.
    std::string& regexp = component.regexp_string;
    regexp = "^";
    regexp += escape_regexp_string(fixed);
    if (prefix->empty()) {
        regexp += "(.*)";
    } else {
        regexp += "(?:";
        regexp += escape_regexp_string(*prefix);
        regexp += "(.*))";
    }
    regexp += "$";
    component.names.assign(1, "0");
    // Pattern string: braces where the prefix is not the option's, or where text ending with
    // the prefix char would otherwise read as the wildcard's prefix.
    const bool needs_grouping = (!prefix->empty() && *prefix != options.prefix) ||
                                (prefix->empty() && !fixed.empty() && !options.prefix.empty() &&
                                 std::string_view(fixed).ends_with(options.prefix));
    std::string& pattern = component.pattern_string;
    pattern = escape_pattern_string(fixed);
    if (needs_grouping) pattern += "{";
    pattern += escape_pattern_string(*prefix);
    pattern += "*";
    if (needs_grouping) pattern += "}";
    // Matched as a prefix comparison: the text and the wildcard's prefix, then anything.
    component.literal = std::move(fixed);
    component.literal += *prefix;
    component.kind = component.literal.empty() ? MatchKind::Anything : MatchKind::Prefix;
    return ok_status();
}

}  // namespace

bool Component::matches(std::string_view input) const noexcept {
    switch (kind) {
        case MatchKind::Anything: return true;
        case MatchKind::Exact: return input == literal;
        case MatchKind::Prefix: return input.starts_with(literal);
        case MatchKind::Regexp: break;
    }
    return regexp && regexp->matches(input);
}

Result<Component> compile_component(std::string_view input, EncodingCallback encode, const PatternOptions& options) {
    Component component;
    SCRIBANE_TRY(compile_component_into(component, input, encode, options));
    return component;
}

Status compile_component_into(Component& component, std::string_view input, EncodingCallback encode,
                              const PatternOptions& options) {
    if (std::optional<Status> simple = compile_simple_component(component, input, encode, options)) {
        return std::move(*simple);
    }
    // 1. Let part list be the result of parsing the pattern string.
    SCRIBANE_TRY_ASSIGN(parts, parse_pattern_string(input, options, encode));
    // 2. Generate the regular expression and name list.
    RegexpAndNames generated = generate_regexp_and_name_list(parts, options);
    component.regexp_string = std::move(generated.regexp);
    component.names = std::move(generated.names);
    // 3-5. Compile it; an invalid expression is an invalid pattern. Plain components need none.
    choose_match_kind(component, parts, options.ignore_case);
    if (component.kind == MatchKind::Regexp) {
        SCRIBANE_TRY_ASSIGN(regexp, PatternRegexp::compile(component.regexp_string, options.ignore_case));
        component.regexp.emplace(std::move(regexp));
    }
    // 6. Let pattern string be the result of generating a pattern string.
    component.pattern_string = generate_pattern_string(parts, options);
    // 7. has regexp groups
    component.has_regexp_groups = std::any_of(parts.begin(), parts.end(),
                                              [](const Part& part) { return part.type == PartType::Regexp; });
    return ok_status();
}

bool protocol_component_matches_special_scheme(const Component& protocol) noexcept {
    static constexpr std::array<std::string_view, 6> special_schemes{"ftp", "file", "http", "https", "ws", "wss"};
    return std::any_of(special_schemes.begin(), special_schemes.end(),
                       [&](std::string_view scheme) { return protocol.matches(scheme); });
}

}  // namespace scribane::web
