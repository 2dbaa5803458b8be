/*
 * Supplies the packaged icon paths and the browser-engine folder derived from the install mode.
 */
#include "config/bundle_settings.hpp"

namespace scribane::config {

std::vector<std::string> make_bundle_icons() {
    std::vector<std::string> icons;
    icons.reserve(5);
    icons.emplace_back("icons/32x32.png");
    icons.emplace_back("icons/128x128.png");
    icons.emplace_back("icons/128x128@2x.png");
    icons.emplace_back("icons/icon.icns");
    icons.emplace_back("icons/icon.ico");
    return icons;
}

std::optional<std::filesystem::path> browser_executable_folder(const WebviewInstallMode& mode,
                                                               const std::filesystem::path& executable_dir) {
    const auto* fixed = std::get_if<FixedRuntime>(&mode);
    if (fixed == nullptr) return std::nullopt;
    // std::filesystem's operator/ appends a relative path, so "/opt/app" and "rt" give
    // "/opt/app/rt", while an absolute fixed path replaces the executable folder.
    return executable_dir / fixed->path;
}

}  // namespace scribane::config
