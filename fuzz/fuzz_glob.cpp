// Input: pattern, "\n", text. Compiling must not crash; a compiled pattern is checked against a
// slow, memoised reference matcher on small inputs, and a wildcard-free pattern matches itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "web/glob.hpp"

namespace {

// Length of the character at `at`: a well-formed UTF-8 sequence, else one byte.
std::size_t character_length(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = b(at);
    // n is the length the lead byte announces: 1 for ASCII, 2 to 4 for a UTF-8 lead, and 0 for a
    // continuation byte or a 0xF8+ lead; 0 and a sequence cut short by the end of `s` both fall
    // back to one byte.
    std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (n <= 1 || s.size() - at < n) return 1;
    // The mask keeps the lead's payload bits: 0x7F >> 2 = 0x1F keeps five bits for n = 2, and n =
    // 3 and 4 keep 0x0F and 0x07.
    std::uint32_t v = lead & (0x7FU >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) return 1;
        v = (v << 6) | (b(at + i) & 0x3FU);
    }
    const std::uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    // Overlong forms, values above U+10FFFF and surrogates count as lone bytes; C0 80 decodes to
    // 0, below the two-byte minimum 0x80, so it is one byte.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 1;
    return n;
}

std::uint32_t character_value(std::string_view s, std::size_t at) {
    const std::size_t n = character_length(s, at);
    const auto lead = static_cast<unsigned char>(s[at]);
    // A byte that starts no well-formed character maps to 0x110000 plus the byte, above every code
    // point, so 0xFF becomes 0x1100FF and never equals a real character in a class.
    if (n == 1) return lead < 0x80 ? lead : 0x110000U + lead;
    std::uint32_t v = lead & (0x7FU >> n);
    for (std::size_t i = 1; i < n; ++i) v = (v << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3FU);
    return v;
}

// Straight recursive reading of the grammar in glob.hpp, for well-formed patterns only.
struct Reference {
    std::string_view p;
    std::string_view t;
    std::vector<signed char> memo;

    bool match(std::size_t pp, std::size_t tp) {
        // The memo has one slot per pattern and text position pair, (p.size()+1)·(t.size()+1) of
        // them, where -1 means not computed yet.
        signed char& slot = memo[pp * (t.size() + 1) + tp];
        if (slot < 0) slot = compute(pp, tp) ? 1 : 0;
        return slot == 1;
    }

    bool compute(std::size_t pp, std::size_t tp) {
        if (pp == p.size()) return tp == t.size();
        const char c = p[pp];
        if (c == '*') {
            if (pp + 1 < p.size() && p[pp + 1] == '*') {
                // A trailing "**" takes the rest of the text, and otherwise the pattern resumes
                // after the text start or after any '/' in the text.
                if (pp + 2 == p.size()) return true;
                if (match(pp + 3, tp)) return true;  // "**/" takes nothing
                for (std::size_t k = tp; k < t.size(); ++k) {
                    if (t[k] == '/' && match(pp + 3, k + 1)) return true;
                }
                return false;
            }
            // A single '*' tries every character boundary from tp up to and including the end,
            // stepping whole characters so it never splits a UTF-8 sequence.
            for (std::size_t q = tp;; q += character_length(t, q)) {
                if (match(pp + 1, q)) return true;
                if (q == t.size()) return false;
            }
        }
        if (tp == t.size()) return false;
        if (c == '?') return match(pp + 1, tp + character_length(t, tp));
        if (c == '[') {
            std::size_t i = pp + 1;
            bool negated = false;
            // A leading '!' or '^' negates the class, and members are then read until an unescaped
            // ']'.
            if (p[i] == '!' || p[i] == '^') { negated = true; ++i; }
            const std::uint32_t v = character_value(t, tp);
            bool found = false;
            while (p[i] != ']') {
                if (p[i] == '\\') ++i;
                const std::uint32_t first = character_value(p, i);
                i += character_length(p, i);
                std::uint32_t last = first;
                // A '-' just before ']' is a member itself, so "[a-]" holds 'a' and '-' while
                // "[a-c]" is the range 'a' to 'c'.
                if (p[i] == '-' && p[i + 1] != ']') {
                    ++i;
                    if (p[i] == '\\') ++i;
                    last = character_value(p, i);
                    i += character_length(p, i);
                }
                if (v >= first && v <= last) found = true;
            }
            // This rejects a plain class that found nothing and a negated class that found the
            // character.
            if (found == negated) return false;
            return match(i + 1, tp + character_length(t, tp));
        }
        std::size_t at = pp;
        std::size_t n = 1;
        // An escaped character is compared over its whole UTF-8 length, and any other literal is
        // compared one byte at a time.
        if (c == '\\') { ++at; n = character_length(p, at); }
        if (t.substr(tp, n) != p.substr(at, n)) return false;
        return match(at + n, tp + n);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view pattern = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    auto glob = scribane::web::Glob::compile(pattern);
    const bool wildcard_free = pattern.find_first_of("?*[\\") == std::string_view::npos;
    if (!glob.ok()) {
        if (wildcard_free) std::abort();  // nothing in it can be malformed
        return 0;
    }
    const bool matched = glob->matches(text);
    if (wildcard_free) {
        if (!glob->matches(pattern) || matched != (text == pattern)) std::abort();
    }
    // The size caps keep the memo table at no more than 65 × 257 slots.
    if (pattern.size() <= 64 && text.size() <= 256) {
        Reference reference{pattern, text, std::vector<signed char>((pattern.size() + 1) * (text.size() + 1), -1)};
        if (reference.match(0, 0) != matched) std::abort();
    }
    return 0;
}
