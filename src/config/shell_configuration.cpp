#include "config/shell_configuration.hpp"

#include "config/build_settings.hpp"
#include "config/built_in_texts.hpp"

namespace scribane::config {

ShellConfiguration build_shell_configuration_from(const BuiltInTexts& texts, AssetTable assets) {
    // Product texts.
    std::string product_name = "Scribane";
    std::string product_version(texts.version_text);
    std::string app_identifier = build::app_identifier;
    // The main window (parses the page address).
    WindowSettings main_window = make_main_window(texts.page_address);
    // The application block.
    ApplicationSettings application;
    application.windows.reserve(1);
    application.windows.push_back(std::move(main_window));
    // Build settings: all absent or empty.
    BuildSettings build_settings;
    // Packaging settings.
    BundleSettings packaging;
    packaging.icons = make_bundle_icons();
    // The settings, with an empty plugin-settings map.
    ShellSettings settings{std::move(application),
                           std::move(packaging),
                           std::move(app_identifier),
                           std::move(build_settings),
                           std::nullopt,
                           std::move(product_name),
                           std::nullopt,
                           std::move(product_version),
                           {}};
    // The asset table in its box.
    AssetBox asset_box = box_assets(assets);
    // Package identity (parses the version).
    PackageIdentity identity = make_package_identity(texts.version_text);
    // The permission catalogue.
    PermissionCatalog catalog = build_permission_catalog();
    // The allowed-command table (compiles the label and origin patterns).
    AllowedCommandTable allowed = build_allowed_command_table(texts.origin_pattern, texts.label_pattern);
    // The resolved access and the authority.
    ResolvedAccess resolved{std::move(allowed), {}, {}, {}, true};
    AccessAuthority authority(std::move(catalog), std::move(resolved));
    // The final record.
    ShellConfiguration configuration{std::move(settings),
                                     std::move(identity),
                                     std::nullopt,
                                     std::nullopt,
                                     default_window_icon(),
                                     std::move(authority),
                                     std::move(asset_box),
                                     &global_api_scripts(),
                                     IsolationPattern::Brownfield};
    configuration.source_config_dir = std::filesystem::path(build::source_config_dir);
    return configuration;
}

ShellConfiguration build_shell_configuration(AssetTable assets) {
    return build_shell_configuration_from(BuiltInTexts{}, assets);
}

}  // namespace scribane::config
