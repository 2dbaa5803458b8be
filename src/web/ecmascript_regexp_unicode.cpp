/*
 * Answers code point questions by compiling small PCRE2 patterns anchored at both ends and
 * matching them against single code points or short texts, so every answer comes from the linked
 * PCRE2's Unicode tables. Matcher owns one compiled pattern, and the group name tests keep theirs
 * in function-local statics built on first use. cased_members filters a candidate list, computed
 * once over the first two planes, and writes the members as ranges. equal_ignoring_case compiles
 * one text as escaped literals under PCRE2_CASELESS and matches the other text against it.
 */
#include "web/ecmascript_regexp_unicode.hpp"

// Must precede the include, because it selects the 8-bit code unit API that the UTF-8 text here
// needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/ascii.hpp"
#include "support/utf8.hpp"

namespace scribane::web {

namespace {

struct CodeFree {
    void operator()(pcre2_code* code) const noexcept { pcre2_code_free(code); }
};
struct DataFree {
    void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;

std::size_t encode_utf8(char32_t c, char* out) noexcept {
    return static_cast<std::size_t>(utf8::encode(out, c) - out);
}

bool is_surrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

// One compiled expression, asked whether it matches a whole text.
class Matcher {
public:
    // A compile failure leaves code_ empty, so ok() is false and every match is false. A failed
    // JIT compile is ignored, and pcre2_match then interprets the pattern.
    Matcher(std::string_view pattern, std::uint32_t options) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED | options, &error, &offset, nullptr));
        if (code_) (void)pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);
    }
    [[nodiscard]] bool ok() const noexcept { return code_ != nullptr; }
    // Match data per call, or the caller's: the name matchers are shared between threads.
    [[nodiscard]] bool matches(std::string_view text, pcre2_match_data* data = nullptr) const noexcept {
        if (!ok()) return false;
        std::unique_ptr<pcre2_match_data, DataFree> own;
        if (data == nullptr) {
            // One ovector pair is enough, since only whether the text matched is read. If
            // allocation fails, data stays null and the result is false.
            own.reset(pcre2_match_data_create(1, nullptr));
            data = own.get();
        }
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
        return data != nullptr && pcre2_match(code_.get(), subject, text.size(), 0, 0, data, nullptr) >= 0;
    }
    [[nodiscard]] bool matches(char32_t c, pcre2_match_data* data = nullptr) const noexcept {
        std::array<char, 4> bytes{};
        return matches(std::string_view(bytes.data(), encode_utf8(c, bytes.data())), data);
    }

private:
    Code code_;
};

// Every code point that case folding joins with another, with some to spare (a superset is
// harmless: cased_members keeps only those its class holds). Case pairs exist only in the
// first two planes.
const std::vector<char32_t>& case_candidates() {
    // Built once on first use; static initialisation runs the 0x20000-step scan a single time even
    // when several threads call this.
    static const std::vector<char32_t> candidates = [] {
        std::vector<char32_t> found;
        const Matcher cased("[\\p{Cased}\\p{Changes_When_Casemapped}\\p{Changes_When_Casefolded}]", 0);
        const std::unique_ptr<pcre2_match_data, DataFree> data(pcre2_match_data_create(1, nullptr));
        for (char32_t c = 0; c < 0x20000; ++c) {
            if (!is_surrogate(c) && cased.matches(c, data.get())) found.push_back(c);
        }
        return found;
    }();
    return candidates;
}

std::string escaped(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) append_pcre2_code_point(out, c);
    return out;
}

}  // namespace

// Example: 'A' stays "A", '-' becomes "\x{2d}", and U+1F600 becomes "\x{1f600}". The 16-byte
// buffer holds any such form.
void append_pcre2_code_point(std::string& out, char32_t c) {
    if (ascii::is_alphanumeric(c)) {
        out += static_cast<char>(c);
        return;
    }
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "\\x{%x}", static_cast<unsigned>(c));
    out += text.data();
}

bool is_group_name_start(char32_t c) noexcept {
    static const Matcher start("[\\p{ID_Start}$_]", 0);
    // Surrogates and values past 0x10FFFF are refused before encoding, because UTF-8 cannot carry
    // them and PCRE2_UTF requires a valid subject.
    return !is_surrogate(c) && c <= 0x10FFFF && start.matches(c);
}

bool is_group_name_part(char32_t c) noexcept {
    static const Matcher part("[\\p{ID_Continue}$\\x{200c}\\x{200d}]", 0);
    return !is_surrogate(c) && c <= 0x10FFFF && part.matches(c);
}

Result<std::string> cased_members(std::string_view items) {
    // The class items arrive as PCRE2 text, and a compile failure becomes an error that names the
    // class.
    const Matcher holds("[" + std::string(items) + "]", 0);
    if (!holds.ok()) return make_error("cannot compile the class [" + std::string(items) + "]");
    std::string out;
    const std::vector<char32_t>& candidates = case_candidates();
    const std::unique_ptr<pcre2_match_data, DataFree> data(pcre2_match_data_create(1, nullptr));
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!holds.matches(candidates[i], data.get())) continue;
        // Runs of consecutive code points become ranges.
        std::size_t last = i;
        // A run grows only across candidates that are numerically adjacent and all held by the
        // class. Example: for items \p{Lu}, A through Z are adjacent held candidates, giving
        // "A-Z". A code point the class holds but the candidate list lacks is never emitted.
        while (last + 1 < candidates.size() && candidates[last + 1] == candidates[last] + 1 &&
               holds.matches(candidates[last + 1], data.get())) {
            ++last;
        }
        append_pcre2_code_point(out, candidates[i]);
        if (last > i) {
            out += '-';
            append_pcre2_code_point(out, candidates[last]);
        }
        i = last;
    }
    return out;
}

bool equal_ignoring_case(std::u32string_view a, std::u32string_view b) {
    // With equal sizes and a pattern anchored at both ends, each literal from a must meet exactly
    // one code point of b, pair by pair.
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    const Matcher pattern(escaped(a), PCRE2_CASELESS);
    std::string subject;
    for (const char32_t c : b) {
        std::array<char, 4> bytes{};
        subject.append(bytes.data(), encode_utf8(c, bytes.data()));
    }
    return pattern.matches(subject);
}

}  // namespace scribane::web
