#pragma once
// Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD].
// Numbers are unsigned 64-bit; leading zeros in numbers (and in numeric pre-release
// identifiers), empty identifiers, missing parts ("2.2") and overflow are errors.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace scribane::web {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;
    std::vector<std::string> build;

    [[nodiscard]] std::string to_string() const;
    friend bool operator==(const SemVer&, const SemVer&) = default;
};

[[nodiscard]] Result<SemVer> parse_semver(std::string_view text);

}  // namespace scribane::web
