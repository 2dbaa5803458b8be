/*
 * Parses semantic version text into a SemVer and serializes it back. parse_semver works from the
 * right: it splits off build metadata at the first "+", then pre-release at the first "-" of what
 * is left, and then requires exactly three dot-separated numbers. parse_number and
 * parse_identifiers check each part, and the first failure becomes an Error that quotes the whole
 * input and names the part at fault. to_string rebuilds the text with append_joined, which leaves
 * out the "-" or "+" section when its list is empty.
 */
#include "web/semver.hpp"

#include <limits>
#include <utility>

#include "support/ascii.hpp"

namespace scribane::web {
namespace {

// The message always quotes the whole input, not just the failing part, so callers see the full
// text that was refused.
Error version_error(std::string_view text, std::string_view reason) {
    return make_error("invalid semantic version \"" + std::string(text) + "\": " + std::string(reason));
}


bool is_identifier_character(char c) noexcept {
    return ascii::is_alphanumeric(c) || c == '-';
}

bool is_numeric(std::string_view s) noexcept {
    for (const char c : s) {
        if (!ascii::is_digit(c)) return false;
    }
    return true;
}

// A numeric part of the version core: digits, no leading zero, fits 64 bits.
Result<std::uint64_t> parse_number(std::string_view whole, std::string_view part, std::string_view name) {
    if (part.empty()) return version_error(whole, std::string(name) + " is empty");
    if (!is_numeric(part)) return version_error(whole, std::string(name) + " is not a number");
    // A lone "0" is accepted, while "01" is refused; the emptiness and digit checks above mean
    // front() is always a digit here.
    if (part.size() > 1 && part.front() == '0') return version_error(whole, std::string(name) + " has a leading zero");
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : part) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // value * 10 + digit stays within max exactly when value <= (max - digit) / 10 in integer
        // division. With value 1844674407370955161, digit 5 passes and gives max, but digit 6
        // gives a bound of 1844674407370955160, so it fails.
        if (value > (max - digit) / 10) return version_error(whole, std::string(name) + " is too large");
        value = value * 10 + digit;
    }
    return value;
}

enum class Section : unsigned char { PreRelease, Build };

// Dot-separated identifiers of [0-9A-Za-z-]; numeric pre-release identifiers take no leading zero.
Result<std::vector<std::string>> parse_identifiers(std::string_view whole, std::string_view part, Section section) {
    // The name is used only to build error messages.
    const std::string name = section == Section::PreRelease ? "pre-release" : "build metadata";
    std::vector<std::string> identifiers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = part.find('.', start);
        // An empty part or a stray dot gives an empty identifier and an error: "1.2.3+" fails on
        // its first identifier, "1.0.0-a..b" on its second and "1.0.0-rc." on its last.
        const std::string_view identifier = part.substr(start, dot == std::string_view::npos ? part.npos : dot - start);
        if (identifier.empty()) return version_error(whole, name + " has an empty identifier");
        for (const char c : identifier) {
            if (!is_identifier_character(c)) return version_error(whole, name + " has an invalid character");
        }
        // Only pre-release identifiers are checked for leading zeros; build metadata may hold
        // "007". An identifier such as "0a" is not numeric, so it is accepted.
        if (section == Section::PreRelease && identifier.size() > 1 && identifier.front() == '0' &&
            is_numeric(identifier)) {
            return version_error(whole, name + " has a numeric identifier with a leading zero");
        }
        identifiers.emplace_back(identifier);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return identifiers;
}

void append_joined(std::string& out, char introducer, const std::vector<std::string>& identifiers) {
    if (identifiers.empty()) return;
    out += introducer;
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        if (i > 0) out += '.';
        out += identifiers[i];
    }
}

}  // namespace

std::string SemVer::to_string() const {
    std::string out = std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    append_joined(out, '-', pre_release);
    append_joined(out, '+', build);
    return out;
}

// MAJOR.MINOR.PATCH, then "-" pre-release (which may itself hold "-"), then "+" build metadata.
Result<SemVer> parse_semver(std::string_view text) {
    SemVer version;
    std::string_view rest = text;

    // 1. Build metadata: everything after the first "+".
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        SCRIBANE_TRY_ASSIGN(build, parse_identifiers(text, rest.substr(plus + 1), Section::Build));
        version.build = std::move(build);
        rest = rest.substr(0, plus);
    }
    // 2. Pre-release: everything after the first "-" that is left.
    if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
        SCRIBANE_TRY_ASSIGN(pre_release, parse_identifiers(text, rest.substr(dash + 1), Section::PreRelease));
        version.pre_release = std::move(pre_release);
        rest = rest.substr(0, dash);
    }
    // 3. The version core: exactly three numbers.
    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    const std::string_view names[] = {"major version", "minor version", "patch version"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        const bool last = i == 2;
        if (!last && dot == std::string_view::npos) {
            return version_error(text, "expected MAJOR.MINOR.PATCH");
        }
        if (last && dot != std::string_view::npos) {
            return version_error(text, "expected MAJOR.MINOR.PATCH");
        }
        const std::string_view part = last ? rest : rest.substr(0, dot);
        SCRIBANE_TRY_ASSIGN(number, parse_number(text, part, names[i]));
        *fields[i] = number;
        if (!last) rest = rest.substr(dot + 1);
    }
    return version;
}

}  // namespace scribane::web
