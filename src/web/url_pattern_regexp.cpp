#include "web/url_pattern_regexp.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <string>

#include "web/ecmascript_regexp.hpp"

namespace scribane::web {

namespace {

// Bounds the work of one match so a pathological user regexp cannot hang the caller.
constexpr std::uint32_t match_limit = 10'000'000;
constexpr std::uint32_t depth_limit = 100'000;

// Per-thread match state: compiled code is shared, match data and the JIT stack are not.
struct MatchScratch {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack* jit_stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);

    MatchScratch() noexcept {
        if (context != nullptr) {
            pcre2_set_match_limit(context, match_limit);
            pcre2_set_depth_limit(context, depth_limit);
            if (jit_stack != nullptr) pcre2_jit_stack_assign(context, nullptr, jit_stack);
        }
    }
    ~MatchScratch() {
        pcre2_jit_stack_free(jit_stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
    }
    MatchScratch(const MatchScratch&) = delete;
    MatchScratch& operator=(const MatchScratch&) = delete;
};

pcre2_code* as_code(void* code) noexcept { return static_cast<pcre2_code*>(code); }

}  // namespace

Result<PatternRegexp> PatternRegexp::compile(std::string_view regexp, IgnoreCase ignore_case, RegexpJit jit) {
    const RegexpCase letter_case = ignore_case == IgnoreCase::Yes ? RegexpCase::Insensitive : RegexpCase::Sensitive;
    Result<std::string> translated = translate_ecmascript_regexp(regexp, letter_case);
    if (!translated) {
        return make_error("invalid regular expression \"" + std::string(regexp) + "\": " + translated.error().message);
    }
    // The translation spells out every class and anchor itself, so no option changes what its
    // escapes mean; an unset group's backreference matches the empty string, as in ECMAScript.
    // NOTE: PCRE2 10.42's start-of-match optimisations lose matches: "(?:a|)b*\A" on "ab" (JIT),
    // "(?=(?:a|b){0}c)" on "c". Component expressions are anchored, so they cost little.
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UCP |
                            PCRE2_NEVER_BACKSLASH_C | PCRE2_NO_START_OPTIMIZE;
    if (ignore_case == IgnoreCase::Yes) options |= PCRE2_CASELESS;
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated->data()), translated->size(), options,
                                     &error_code, &error_offset, nullptr);
    if (code == nullptr) {
        // A valid pattern PCRE2 cannot run, such as a lookbehind without a fixed length.
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error_code, message, sizeof message);
        return make_error("regular expression \"" + std::string(regexp) + "\" cannot be run here: " +
                          reinterpret_cast<const char*>(message));
    }
    const bool jitted = jit == RegexpJit::Use && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    return PatternRegexp(code, jitted);
}

bool PatternRegexp::matches(std::string_view subject) const noexcept {
    thread_local MatchScratch scratch;
    if (code_ == nullptr || scratch.data == nullptr) return false;
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc = 0;
    if (jitted_) {
        rc = pcre2_jit_match(as_code(code_), text, subject.size(), 0, 0, scratch.data, scratch.context);
        // A subject too deep for the JIT stack is retried by the interpreter.
        if (rc != PCRE2_ERROR_JIT_STACKLIMIT) return rc >= 0;
    }
    rc = pcre2_match(as_code(code_), text, subject.size(), 0, PCRE2_NO_JIT, scratch.data, scratch.context);
    // 0 means "matched, but the one-pair match data is too small": still a match.
    return rc >= 0;
}

PatternRegexp::PatternRegexp(PatternRegexp&& other) noexcept : code_(other.code_), jitted_(other.jitted_) {
    other.code_ = nullptr;
}

PatternRegexp& PatternRegexp::operator=(PatternRegexp&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(as_code(code_));
        code_ = other.code_;
        jitted_ = other.jitted_;
        other.code_ = nullptr;
    }
    return *this;
}

PatternRegexp::~PatternRegexp() { pcre2_code_free(as_code(code_)); }

}  // namespace scribane::web
