#pragma once
// The one built-in record from which the shell runs the program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "config/access_authority.hpp"
#include "config/asset_box.hpp"
#include "config/default_window_icon.hpp"
#include "config/global_api_scripts.hpp"
#include "config/package_identity.hpp"
#include "config/shell_settings.hpp"

namespace scribane::config {

// The plain isolation pattern, the only one the shell supports; it carries no data.
enum class IsolationPattern { Brownfield };

// How the shell describes the pattern to its page script.
[[nodiscard]] constexpr std::string_view isolation_pattern_json(IsolationPattern) noexcept {
    return R"({"pattern":"brownfield"})";
}

struct ShellConfiguration {
    ShellSettings settings;
    PackageIdentity package_identity;
    std::optional<std::filesystem::path> source_config_dir;
    std::optional<std::vector<std::uint8_t>> image_bytes;
    std::optional<IconImage> default_window_icon;
    AccessAuthority access_authority;
    AssetBox assets;
    const GlobalApiScripts* global_api_scripts = nullptr;  // the shell adds these to every webview
    IsolationPattern pattern = IsolationPattern::Brownfield;
};

// Builds the whole record from the program's constants. The only failure is a built-in value
// that does not parse: it throws ConfigurationFailure after releasing everything built so far.
// Called once, on the configuration thread.
[[nodiscard]] ShellConfiguration build_shell_configuration(AssetTable assets);

}  // namespace scribane::config
