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

}  // namespace scribane::config
