#pragma once
// The regular expression of a compiled URL Pattern component, on PCRE2.
//
// The generated expressions are ECMAScript RegExp patterns with the "v" flag (and "i" for
// ignoreCase): a pattern outside that grammar is an error, one inside it is rewritten into the
// PCRE2 pattern that matches the same strings (ecmascript_regexp.hpp). The JIT is used where the
// CPU has one. A match that exceeds the match limit (a runaway user regexp) counts as no match.

#include <string_view>

#include "support/result.hpp"
#include "web/url_pattern_parser.hpp"

namespace scribane::web {

enum class RegexpJit { Use, Off };

class PatternRegexp {
public:
    [[nodiscard]] static Result<PatternRegexp> compile(std::string_view regexp, IgnoreCase ignore_case,
                                                       RegexpJit jit = RegexpJit::Use);

    // Whether the whole subject matches (the expression is anchored by "^" and "$").
    [[nodiscard]] bool matches(std::string_view subject) const noexcept;

    PatternRegexp(PatternRegexp&& other) noexcept;
    PatternRegexp& operator=(PatternRegexp&& other) noexcept;
    PatternRegexp(const PatternRegexp&) = delete;
    PatternRegexp& operator=(const PatternRegexp&) = delete;
    ~PatternRegexp();

private:
    explicit PatternRegexp(void* code, bool jitted) noexcept : code_(code), jitted_(jitted) {}
    void* code_ = nullptr;  // pcre2_code_8, kept opaque so pcre2.h stays out of this header
    bool jitted_ = false;
};

}  // namespace scribane::web
