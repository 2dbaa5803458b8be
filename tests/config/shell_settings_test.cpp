/*
 * Tests the main editor window against a default WindowSettings, then the application, security,
 * build and packaging values of the built configuration, then the mapping from a WebView install
 * mode to a browser folder. make_main_window parses the page address it is given and throws
 * ConfigurationFailure when it cannot. The comparison test puts back exactly six fields and then
 * requires full equality with the defaults, so any further difference in the main window fails it.
 */
#include "config/shell_settings.hpp"

#include <gtest/gtest.h>

#include <array>

#include "config/build_settings.hpp"
#include "config/configuration_failure.hpp"
#include "config/shell_configuration.hpp"

namespace scribane::config {
namespace {

// The address is assembled from build::editor_host, so the test follows whatever host the build
// defines; it is an absolute https address with a fixed path.
const std::string page = std::string("https://") + build::editor_host + "/scribane.php";

TEST(WindowSettings, MainWindowDiffersFromTheDefaultsInSixFieldsOnly) {
    const WindowSettings defaults;
    const WindowSettings main = make_main_window(page);

    const auto* address = std::get_if<ExternalPage>(&main.url);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->address.scheme(), "https");
    EXPECT_EQ(address->address.hostname(), build::editor_host);
    EXPECT_EQ(address->address.pathname(), "/scribane.php");
    // Port, query and fragment must all be absent, so the parsed address is exactly scheme, host
    // and path.
    EXPECT_FALSE(address->address.port_number() || address->address.query() || address->address.fragment());
    EXPECT_EQ(main.title, "Scribane \u2014 Vestrel");
    EXPECT_EQ(main.width, 1280);
    EXPECT_EQ(main.height, 800);
    EXPECT_EQ(main.minWidth, 900);
    EXPECT_EQ(main.minHeight, 600);
    // The maximum sizes and the position stay unset, so the window is not capped and its placement
    // is left to the shell.
    EXPECT_FALSE(main.maxWidth || main.maxHeight || main.x || main.y);

    // Put the six back: what remains must be the shell's defaults, the label "main" included.
    WindowSettings restored = main;
    restored.url = defaults.url;
    restored.title = defaults.title;
    restored.width = defaults.width;
    restored.height = defaults.height;
    restored.minWidth = defaults.minWidth;
    restored.minHeight = defaults.minHeight;
    // This relies on WindowSettings equality comparing every field; after the six are put back,
    // any other difference fails here.
    EXPECT_EQ(restored, defaults);
    // This is the converse check: each of the six really differs, so none of them merely repeats
    // its default value.
    for (const auto changed : {main.url != defaults.url, main.title != defaults.title, main.width != defaults.width,
                               main.height != defaults.height, main.minWidth != defaults.minWidth,
                               main.minHeight != defaults.minHeight}) {
        EXPECT_TRUE(changed);
    }
}

TEST(WindowSettings, ShellDefaults) {
    const WindowSettings w;
    EXPECT_EQ(w.label, "main");
    // std::get throws if the default url is not an OwnPage, and the thrown exception fails the
    // test.
    EXPECT_EQ(std::get<OwnPage>(w.url).path, "index.html");
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.height, 600);
    EXPECT_TRUE(w.create && w.dragDropEnabled && w.resizable && w.maximizable && w.minimizable && w.closable &&
                w.focus && w.focusable && w.visible && w.decorations && w.shadow && w.allowLinkPreview &&
                w.generalAutofillEnabled);
    EXPECT_FALSE(w.center || w.fullscreen || w.transparent || w.maximized || w.alwaysOnBottom || w.alwaysOnTop ||
                 w.visibleOnAllWorkspaces || w.contentProtected || w.skipTaskbar || w.hiddenTitle ||
                 w.acceptFirstMouse || w.incognito || w.zoomHotkeysEnabled || w.browserExtensionsEnabled ||
                 w.useHttpsScheme || w.javascriptDisabled || w.disableInputAccessoryView);
    EXPECT_EQ(w.titleBarStyle, TitleBarStyle::Visible);
    EXPECT_EQ(w.scrollBarStyle, ScrollBarStyle::Default);
    EXPECT_FALSE(w.devtools || w.backgroundColor || w.dataDirectory || w.dataStoreIdentifier || w.proxyUrl ||
                 w.userAgent || w.parent || w.theme);
}

TEST(WindowSettings, UnparsableAddressIsAConfigurationFailure) {
    // A space in the host makes parsing fail, and a bare file name has neither a scheme nor a base
    // to resolve against; both must throw rather than yield a window.
    EXPECT_THROW((void)make_main_window("https://exa mple.com/"), ConfigurationFailure);
    EXPECT_THROW((void)make_main_window("scribane.php"), ConfigurationFailure);  // relative, no base
}

TEST(ShellSettings, ApplicationSecurityBuildAndPackaging) {
    const ShellConfiguration config = build_shell_configuration(empty_asset_table());
    const ShellSettings& s = config.settings;
    EXPECT_TRUE(s.application.inject_global_api);
    EXPECT_FALSE(s.application.flag_before_global_api || s.application.flag_after_global_api);
    EXPECT_FALSE(s.application.tray_icon.has_value());
    const SecuritySettings& security = s.application.security;
    EXPECT_FALSE(security.content_policy || security.content_policy_override || security.response_headers);
    EXPECT_FALSE(security.freeze_prototype);
    EXPECT_FALSE(s.build.base_pages_address.has_value());
    EXPECT_FALSE(s.text_before_product_name || s.text_before_product_version);
    EXPECT_EQ(s.packaging.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                           "icons/128x128@2x.png", "icons/icon.icns",
                                                           "icons/icon.ico"}));
    // The install mode is a variant; the built configuration must hold a DownloadBootstrapper, and
    // it must be a silent one.
    const auto* mode = std::get_if<DownloadBootstrapper>(&s.packaging.windows.webview_install_mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->silent);
    EXPECT_EQ(s.packaging.text_and_map.text, "1");
    EXPECT_EQ(s.packaging.window_layout.minimum_version, "10.13");
    EXPECT_EQ(s.packaging.window_layout.window_size.width, 660);
    EXPECT_EQ(s.packaging.window_layout.left_position.x, 180);
    EXPECT_EQ(s.packaging.window_layout.right_position.x, 480);
    EXPECT_EQ(s.packaging.minimum_version_block.minimum_version, "14.0");
    // The packaging numbers and flag arrays are pinned literally, so a change to the built-in
    // packaging record must change these expectations.
    EXPECT_EQ(s.packaging.tool_number, 24u);
    EXPECT_EQ(s.packaging.tool_flags, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(s.packaging.windows.tool_flags, (std::array<bool, 2>{false, true}));
}

TEST(BundleSettings, OnlyAFixedRuntimeNamesABrowserFolder) {
    const std::filesystem::path exe_dir = "/opt/scribane";
    const ShellConfiguration config = build_shell_configuration(empty_asset_table());
    // The built configuration's download-bootstrapper mode yields no folder, and the loop shows
    // the same for the embedded, offline and skip modes.
    EXPECT_FALSE(browser_executable_folder(config.settings.packaging.windows.webview_install_mode, exe_dir));
    for (const WebviewInstallMode& mode : {WebviewInstallMode{EmbedBootstrapper{}}, WebviewInstallMode{OfflineInstaller{}},
                                           WebviewInstallMode{SkipInstall{}}}) {
        EXPECT_FALSE(browser_executable_folder(mode, exe_dir));
    }
    // A FixedRuntime path is relative and is joined onto the executable folder: "runtime/webview"
    // under "/opt/scribane" gives "/opt/scribane/runtime/webview".
    EXPECT_EQ(browser_executable_folder(FixedRuntime{"runtime/webview"}, exe_dir),
              std::filesystem::path("/opt/scribane/runtime/webview"));
    // The variable's name is pinned as a literal string.
    EXPECT_STREQ(browser_executable_folder_variable, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
}

}  // namespace
}  // namespace scribane::config
