#pragma once
// Packaging settings. Of these the running shell acts only on the browser-engine install mode.

#include <array>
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

using TextMap = std::map<std::string, std::string, std::less<>>;

// Members other than the install mode carry nothing in this program; their roles are the
// packaging tool's.
struct WindowsBundleSettings {
    WebviewInstallMode webview_install_mode = DownloadBootstrapper{true};
    std::array<std::optional<std::string>, 5> tool_texts{};  // all absent
    std::array<std::optional<TextMap>, 2> tool_blocks{};     // both absent
    std::array<bool, 2> tool_flags{false, true};
};

// The three sub-blocks that the shell's default constructors make; their roles are the
// packaging tool's.
struct TextAndMapBlock {
    std::string text = "1";
    TextMap entries;
};
struct BundleSize {
    double width = 0;
    double height = 0;
};
struct BundlePosition {
    double x = 0;
    double y = 0;
};
// A minimum version, a window size and two positions side by side.
struct WindowLayoutBlock {
    std::string minimum_version = "10.13";
    TextMap entries;
    BundleSize window_size{660, 400};
    BundlePosition left_position{180, 170};
    BundlePosition right_position{480, 170};
    bool layout_flag = true;
};
struct MinimumVersionBlock {
    std::string minimum_version = "14.0";
};

enum class BundleChoice { First, Second };

struct BundleSettings {
    std::vector<std::string> icons;
    WindowsBundleSettings windows;
    TextAndMapBlock text_and_map;
    WindowLayoutBlock window_layout;
    MinimumVersionBlock minimum_version_block;
    // The remaining members, roles of the packaging tool: all absent, empty or off, except these.
    std::uint32_t tool_number = 24;
    BundleChoice tool_choice = BundleChoice::First;
    std::array<bool, 3> tool_flags{true, false, false};
    std::vector<std::string> tool_list;
    std::optional<std::string> tool_text;
};

// The paths of the program's icons, in packaging order.
[[nodiscard]] std::vector<std::string> make_bundle_icons();

inline constexpr const char* browser_executable_folder_variable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The value the shell gives browser_executable_folder_variable before it creates the browser
// engine: only a fixed runtime names one (its folder joined to the executable's folder).
[[nodiscard]] std::optional<std::filesystem::path> browser_executable_folder(
    const WebviewInstallMode& mode, const std::filesystem::path& executable_dir);

}  // namespace scribane::config
