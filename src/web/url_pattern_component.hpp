#pragma once
// One compiled URL Pattern component: its pattern string, its regular expression and name list,
// and the matcher. Components whose parts are plain text, or plain text followed by one trailing
// "*", are matched by comparison instead of by the regexp engine (same result, no regexp run);
// the plainest of them (text, "*", text then "*") are also compiled without the parser.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "web/url_pattern_parser.hpp"
#include "web/url_pattern_regexp.hpp"

namespace scribane::web {

enum class MatchKind {
    Anything,  // "*"
    Exact,     // fixed text only
    Prefix,    // fixed text, then a final full wildcard
    Regexp,
};

struct Component {
    std::string pattern_string;
    std::string regexp_string;
    std::vector<std::string> names;
    bool has_regexp_groups = false;
    MatchKind kind = MatchKind::Regexp;
    std::string literal;  // the text compared for Exact and Prefix
    std::optional<PatternRegexp> regexp;

    [[nodiscard]] bool matches(std::string_view input) const noexcept;
};

// compile a component
[[nodiscard]] Result<Component> compile_component(std::string_view input, EncodingCallback encode,
                                                  const PatternOptions& options);
// The same, into an existing (default) component, which is left unspecified on an error.
[[nodiscard]] Status compile_component_into(Component& component, std::string_view input, EncodingCallback encode,
                                            const PatternOptions& options);

// protocol component matches a special scheme
[[nodiscard]] bool protocol_component_matches_special_scheme(const Component& protocol) noexcept;

}  // namespace scribane::web
