#pragma once
// The browser-engine runtime folder that a fixed-runtime install mode asks the shell to export
// before any browser engine exists.

#include <filesystem>
#include <optional>
#include <string>

#include "config/bundle_settings.hpp"

namespace scribane::uskel {

struct EnvironmentSetting {
    std::string name;
    std::string value;
};

// The setting for `packaging`, given the running executable's path (none when unknown):
// nothing unless the install mode is a fixed runtime.
[[nodiscard]] std::optional<EnvironmentSetting> browser_runtime_setting(
    const config::BundleSettings& packaging, const std::optional<std::filesystem::path>& executable);

// The running executable's path, when the system tells it.
[[nodiscard]] std::optional<std::filesystem::path> running_executable();

// Puts the setting, if any, into the process environment.
void apply_browser_runtime_setting(const config::BundleSettings& packaging);

}  // namespace scribane::uskel
