/*
 * Builds the package identity from a version text. The name and descriptive texts are fixed, the
 * authors come from the build settings, and only the version is parsed.
 */
#include "config/package_identity.hpp"

#include "config/build_settings.hpp"
#include "config/configuration_failure.hpp"

namespace scribane::config {

PackageIdentity make_package_identity(std::string_view version_text) {
    std::string name = "Scribane";  // a copy of its own, apart from the product name
    const std::string version(version_text);
    auto version_parsed = web::parse_semver(version);
    // The semantic-version parser's own message becomes the failure's parser_error.
    if (!version_parsed) throw ConfigurationFailure(std::move(version_parsed).error().message);
    return PackageIdentity{std::move(name), std::move(version_parsed).value(), build::authors,
                           "Éditeur de documents Markdown avec IA — Vestrel", "vestrel-scribane"};
}

}  // namespace scribane::config
