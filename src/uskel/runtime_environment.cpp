/*
 * Works out the environment variable that names the browser runtime folder and sets it in the
 * process; the folder comes from the install mode and the directory of the executable read through
 * /proc/self/exe.
 */
#include "uskel/runtime_environment.hpp"

#include <cstdlib>
#include <system_error>

namespace scribane::uskel {

std::optional<EnvironmentSetting> browser_runtime_setting(const config::BundleSettings& packaging,
                                                          const std::optional<std::filesystem::path>& executable) {
    // Without a parent directory there is nothing to derive the folder from, so there is no
    // setting.
    if (!executable || !executable->has_parent_path()) return std::nullopt;
    const std::optional<std::filesystem::path> folder =
        config::browser_executable_folder(packaging.windows.webview_install_mode, executable->parent_path());
    if (!folder) return std::nullopt;
    return EnvironmentSetting{config::browser_executable_folder_variable, folder->string()};
}

std::optional<std::filesystem::path> running_executable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

void apply_browser_runtime_setting(const config::BundleSettings& packaging) {
    // The final argument 1 to setenv replaces any value already set.
    if (const auto setting = browser_runtime_setting(packaging, running_executable())) {
        ::setenv(setting->name.c_str(), setting->value.c_str(), 1);
    }
}

}  // namespace scribane::uskel
