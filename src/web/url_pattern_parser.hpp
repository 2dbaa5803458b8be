#pragma once
// The URL Pattern pattern-string parser and the two generators built on its part list.
//
//   fixed text            "/foo", escaped "\:" — literal, passed through the encoding callback
//   :name                 a named segment wildcard: anything but the delimiter, at least one
//   *                     a full wildcard (".*"), numbered name
//   (regexp)              a regexp group, numbered name
//   {prefix ... suffix}   a group around one matcher, may carry a modifier
//   modifiers ? * +       optional, zero-or-more, one-or-more (repeats join with suffix+prefix)
// A single char equal to the options' prefix (pathname: "/") before a matcher becomes its prefix.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.hpp"

namespace scribane::web {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
    PartType type = PartType::FixedText;
    std::string value;  // fixed text, or the regexp of a Regexp part
    PartModifier modifier = PartModifier::None;
    std::string name;
    std::string prefix;
    std::string suffix;
};

enum class IgnoreCase { No, Yes };

// The per-component options: the delimiter and prefix code points (possibly empty).
struct PatternOptions {
    std::string_view delimiter;
    std::string_view prefix;
    IgnoreCase ignore_case = IgnoreCase::No;
};

inline constexpr PatternOptions default_options{"", "", IgnoreCase::No};
inline constexpr PatternOptions hostname_options{".", "", IgnoreCase::No};
inline constexpr PatternOptions pathname_options{"/", "/", IgnoreCase::No};

// Canonicalises fixed text of one component; a failure makes the pattern invalid.
using EncodingCallback = Result<std::string> (*)(std::string_view);

inline constexpr std::string_view full_wildcard_regexp = ".*";

[[nodiscard]] Result<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                             EncodingCallback encode);

struct RegexpAndNames {
    std::string regexp;
    std::vector<std::string> names;
};
[[nodiscard]] RegexpAndNames generate_regexp_and_name_list(const std::vector<Part>& parts,
                                                           const PatternOptions& options);

[[nodiscard]] std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

[[nodiscard]] std::string generate_segment_wildcard_regexp(const PatternOptions& options);
[[nodiscard]] std::string escape_regexp_string(std::string_view input);
[[nodiscard]] std::string escape_pattern_string(std::string_view input);

}  // namespace scribane::web
