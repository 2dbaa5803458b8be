#pragma once
// Who the program is: name, version, authors, description and internal name.

#include <string>
#include <string_view>

#include "web/semver.hpp"

namespace scribane::config {

struct PackageIdentity {
    std::string package_name;
    web::SemVer package_version;
    std::string_view authors;              // constant data of the program
    std::string_view package_description;  // constant data of the program
    std::string_view internal_name;        // constant data of the program
};

// Throws ConfigurationFailure when `version_text` is not a semantic version.
[[nodiscard]] PackageIdentity make_package_identity(std::string_view version_text);

}  // namespace scribane::config
