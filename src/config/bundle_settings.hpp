#pragma once
// Packaging settings. Of these the running shell acts only on the browser-engine install mode.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scribane::config {

// How the browser engine reaches the user's machine. Only the fixed runtime names a folder.
struct DownloadBootstrapper {
    bool silent = true;
};
struct EmbedBootstrapper {
    bool silent = true;
};
struct OfflineInstaller {
    bool silent = true;
};
struct FixedRuntime {
    std::filesystem::path path;  // relative to the program's own folder
};
struct SkipInstall {};
using WebviewInstallMode =
    std::variant<DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime, SkipInstall>;

// Members other than the install mode carry nothing in this program; their roles are the
// packaging tool's.
struct WindowsBundleSettings {
    WebviewInstallMode webview_install_mode = DownloadBootstrapper{true};
    std::optional<std::string> text_1;
    std::optional<std::string> text_2;
    std::optional<std::string> text_3;
    std::optional<std::string> text_4;
    std::optional<std::string> text_5;
    std::optional<std::map<std::string, std::string, std::less<>>> block_1;
    std::optional<std::map<std::string, std::string, std::less<>>> block_2;
    bool flag_1 = false;
    bool flag_2 = true;
};

// The three sub-blocks that the shell's default constructors make.
struct BundleBlockA {
    std::string text = "1";
    std::map<std::string, std::string, std::less<>> files;
};
struct BundleSize {
    double width = 0;
    double height = 0;
};
struct BundlePosition {
    double x = 0;
    double y = 0;
};
struct BundleBlockB {
    std::string minimum_version = "10.13";
    std::map<std::string, std::string, std::less<>> files;
    BundleSize window_size{660, 400};
    BundlePosition first_position{180, 170};
    BundlePosition second_position{480, 170};
    bool flag = true;
};
struct BundleBlockC {
    std::string minimum_version = "14.0";
};

enum class BundleChoice { First, Second };

struct BundleSettings {
    std::vector<std::string> icons;
    WindowsBundleSettings windows;
    BundleBlockA block_a;
    BundleBlockB block_b;
    BundleBlockC block_c;
    // The remaining members: all absent, empty or off, except these.
    std::uint32_t number = 24;
    BundleChoice choice = BundleChoice::First;
    bool flag_1 = true;
    bool flag_2 = false;
    bool flag_3 = false;
    std::vector<std::string> resources;
    std::optional<std::string> text;
};

// The paths of the program's icons, in packaging order.
[[nodiscard]] std::vector<std::string> make_bundle_icons();

inline constexpr const char* browser_executable_folder_variable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The value the shell gives browser_executable_folder_variable before it creates the browser
// engine: only a fixed runtime names one (its folder joined to the executable's folder).
[[nodiscard]] std::optional<std::filesystem::path> browser_executable_folder(
    const WebviewInstallMode& mode, const std::filesystem::path& executable_dir);

}  // namespace scribane::config
