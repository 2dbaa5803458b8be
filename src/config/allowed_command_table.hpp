#pragma once
// The allowed-command table: command key -> the rules under which a page may call it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/result.hpp"
#include "web/glob.hpp"
#include "web/url_pattern.hpp"

namespace scribane::config {

// A window or webview label pattern: the text as written and its compiled glob.
struct LabelPattern {
    std::string text;
    web::Glob glob;

    [[nodiscard]] bool matches(std::string_view label) const noexcept { return glob.matches(label); }
};

using OriginPattern = web::UrlPattern;

struct LocalOrigin {
    friend bool operator==(const LocalOrigin&, const LocalOrigin&) = default;
};

struct RemoteOrigin {
    std::string pattern_text;                       // exactly as written
    std::shared_ptr<const OriginPattern> pattern;   // shared with copies of the rule
};

// Where a rule admits calls from: the shell's own pages, or remote pages matching a pattern.
using CallOrigin = std::variant<LocalOrigin, RemoteOrigin>;

struct CommandRule {
    std::optional<std::uint64_t> scope_id;
    std::vector<LabelPattern> windows;
    std::vector<LabelPattern> webviews;
    CallOrigin origin;
};

// Ordered by the bytes of the key (std::less<> on std::string compares bytes as unsigned char
// through char_traits<char>::compare, which is what we want for UTF-8).
using AllowedCommandTable = std::map<std::string, std::vector<CommandRule>, std::less<>>;
using DeniedCommandTable = AllowedCommandTable;

// Compiles a window or webview label pattern. Throws ConfigurationFailure on a malformed one.
[[nodiscard]] LabelPattern make_label_pattern(std::string_view text);

// Builds a Remote origin: the constructor string is parsed, an absent, empty or "/" pathname
// becomes "*", an absent or empty search or hash becomes "*", and the result is compiled.
// Throws ConfigurationFailure when the text is not a valid URL pattern.
[[nodiscard]] RemoteOrigin make_remote_origin(std::string_view pattern_text);

// The program's capability: every granted command key with its Local/Remote rule pairs, all on
// the window `window_pattern`, the Remote ones for `origin_pattern_text`.
[[nodiscard]] AllowedCommandTable build_allowed_command_table(std::string_view origin_pattern_text,
                                                              std::string_view window_pattern);

}  // namespace scribane::config
