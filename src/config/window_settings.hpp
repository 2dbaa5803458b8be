#pragma once
// The settings of one window. A default-constructed record holds the shell's defaults; the
// members carry the names under which the shell reads and writes window settings as JSON.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "web/url.hpp"

namespace scribane::config {

// The page a window opens: an external address, or a page that the shell serves itself.
struct ExternalPage {
    web::Url address;
    friend bool operator==(const ExternalPage& a, const ExternalPage& b) { return a.address.href() == b.address.href(); }
};
struct OwnPage {
    std::string path;
    friend bool operator==(const OwnPage&, const OwnPage&) = default;
};
using WindowUrl = std::variant<OwnPage, ExternalPage>;

// The address of a network proxy.
struct ProxyUrl {
    web::Url address;
    friend bool operator==(const ProxyUrl& a, const ProxyUrl& b) { return a.address.href() == b.address.href(); }
};

struct LogicalSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};
struct LogicalPosition {
    double x = 0;
    double y = 0;

    friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};
// Keep the window on the screen: as a plain flag, or with a margin.
using PreventOverflow = std::variant<bool, LogicalSize>;

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<Color> color;

    friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

// The shell's title for a window that names none.
inline constexpr const char* placeholder_window_title = "uskel app";

struct WindowSettings {
    std::string label = "main";
    bool create = true;
    WindowUrl url = OwnPage{"index.html"};
    std::optional<std::string> userAgent;
    bool dragDropEnabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800;
    double height = 600;
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    std::optional<PreventOverflow> preventOverflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title = placeholder_window_title;
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool alwaysOnBottom = false;
    bool alwaysOnTop = false;
    bool visibleOnAllWorkspaces = false;
    bool contentProtected = false;
    bool skipTaskbar = false;
    std::optional<std::string> windowClassname;
    std::optional<Theme> theme;
    TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
    std::optional<LogicalPosition> trafficLightPosition;
    bool hiddenTitle = false;
    bool acceptFirstMouse = false;
    std::optional<std::string> tabbingIdentifier;
    std::optional<std::string> additionalBrowserArgs;
    bool shadow = true;
    std::optional<WindowEffects> windowEffects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<ProxyUrl> proxyUrl;
    bool zoomHotkeysEnabled = false;
    bool browserExtensionsEnabled = false;
    bool useHttpsScheme = false;
    std::optional<bool> devtools;
    std::optional<Color> backgroundColor;
    std::optional<BackgroundThrottling> backgroundThrottling;
    bool javascriptDisabled = false;
    bool allowLinkPreview = true;
    bool disableInputAccessoryView = false;
    std::optional<std::filesystem::path> dataDirectory;
    std::optional<std::array<std::uint8_t, 16>> dataStoreIdentifier;
    ScrollBarStyle scrollBarStyle = ScrollBarStyle::Default;
    std::optional<std::string> activityName;
    std::optional<std::string> createdByActivityName;
    std::optional<std::string> requestedBySceneIdentifier;
    bool generalAutofillEnabled = true;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The main window, showing the remote editor page at `page_address`. Throws
// ConfigurationFailure when the address does not parse.
[[nodiscard]] WindowSettings make_main_window(std::string_view page_address);

}  // namespace scribane::config
