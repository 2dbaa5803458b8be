#include "web/url_pattern_component.hpp"

#include <algorithm>
#include <array>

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
    // 1. Let part list be the result of parsing the pattern string.
    Result<std::vector<Part>> parts = parse_pattern_string(input, options, encode);
    if (!parts) return std::move(parts).error();
    Component component;
    // 2. Generate the regular expression and name list.
    RegexpAndNames generated = generate_regexp_and_name_list(*parts, options);
    component.regexp_string = std::move(generated.regexp);
    component.names = std::move(generated.names);
    // 3-5. Compile it; an invalid expression is an invalid pattern. Plain components need none.
    choose_match_kind(component, *parts, options.ignore_case);
    if (component.kind == MatchKind::Regexp) {
        Result<PatternRegexp> regexp = PatternRegexp::compile(component.regexp_string, options.ignore_case);
        if (!regexp) return std::move(regexp).error();
        component.regexp.emplace(std::move(regexp).value());
    }
    // 6. Let pattern string be the result of generating a pattern string.
    component.pattern_string = generate_pattern_string(*parts, options);
    // 7. has regexp groups
    component.has_regexp_groups = std::any_of(parts->begin(), parts->end(),
                                              [](const Part& part) { return part.type == PartType::Regexp; });
    return component;
}

bool protocol_component_matches_special_scheme(const Component& protocol) noexcept {
    static constexpr std::array<std::string_view, 6> kSpecial{"ftp", "file", "http", "https", "ws", "wss"};
    return std::any_of(kSpecial.begin(), kSpecial.end(),
                       [&](std::string_view scheme) { return protocol.matches(scheme); });
}

}  // namespace scribane::web
