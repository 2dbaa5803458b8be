/*
 * Tests that building the shell configuration from the built-in texts and an empty asset table
 * gives the expected settings, package identity, isolation pattern and access-authority counts.
 * They also check that a malformed built-in text makes the build throw a ConfigurationFailure. The
 * first test pins each value and checks which parts share storage with built-in objects instead of
 * holding their own data. The second test passes single-field BuiltInTexts overrides through
 * build_shell_configuration_from and checks the failure's message and report.
 */
#include "config/shell_configuration.hpp"

#include <gtest/gtest.h>

#include "config/built_in_texts.hpp"
#include "config/configuration_failure.hpp"

namespace scribane::config {
namespace {

TEST(ShellConfiguration, HoldsTheWholeBuiltInRecord) {
    const ShellConfiguration config = build_shell_configuration(empty_asset_table());

    const ShellSettings& settings = config.settings;
    ASSERT_EQ(settings.application.windows.size(), 1u);
    EXPECT_EQ(settings.application.windows[0].label, "main");
    EXPECT_EQ(settings.product_name, "Scribane");
    EXPECT_EQ(settings.product_version, "2.2.0");
    EXPECT_EQ(settings.app_identifier, build::app_identifier);
    EXPECT_TRUE(settings.plugin_settings.empty());

    const PackageIdentity& identity = config.package_identity;
    EXPECT_EQ(identity.package_name, "Scribane");
    // The two names hold equal text, so comparing the data pointers is the only way to show they
    // are separate buffers.
    EXPECT_NE(identity.package_name.data(), settings.product_name->data());  // two separate texts
    EXPECT_EQ(identity.package_version, (web::SemVer{2, 2, 0, {}, {}}));
    EXPECT_EQ(identity.authors, std::string("Kolvarde <") + build::contact_address + ">");
    EXPECT_EQ(identity.package_description, "Éditeur de documents Markdown avec IA \u2014 Vestrel");
    EXPECT_EQ(identity.internal_name, "vestrel-scribane");

    ASSERT_TRUE(config.source_config_dir.has_value());
    EXPECT_EQ(*config.source_config_dir, build::source_config_dir);
    EXPECT_FALSE(config.image_bytes.has_value());
    ASSERT_TRUE(config.default_window_icon.has_value());
    EXPECT_EQ(config.default_window_icon->rgba.data(), default_window_icon().rgba.data());  // referred to, not copied
    // The address is compared, so the configuration must point at the very object
    // global_api_scripts() returns.
    EXPECT_EQ(config.global_api_scripts, &global_api_scripts());
    EXPECT_EQ(config.pattern, IsolationPattern::Brownfield);
    EXPECT_EQ(isolation_pattern_json(config.pattern), R"({"pattern":"brownfield"})");

    // These counts are pinned, so any change to the built-in permission lists must update the 12
    // and the 99 here.
    EXPECT_EQ(config.access_authority.catalog().size(), 12u);
    EXPECT_EQ(config.access_authority.allowed_commands().size(), 99u);
    EXPECT_TRUE(config.access_authority.denied_commands().empty());
    EXPECT_TRUE(config.access_authority.check_own_commands());
    // With empty_asset_table, a lookup finds nothing and the listing is exhausted at its first
    // next().
    EXPECT_FALSE(config.assets->get("index.html").has_value());
    EXPECT_FALSE(config.assets->listing()->next().has_value());
}

// One malformed input: a label for SCOPED_TRACE, and a BuiltInTexts whose single designated field
// is overridden while the other fields keep their default member values.
struct MalformedCase {
    std::string_view what;
    BuiltInTexts texts;
};

// Each failure must release everything built so far; the asan preset checks that.
TEST(ShellConfiguration, MalformedBuiltInValueFailsWithTheFixedLocation) {
    const MalformedCase cases[] = {
        {"page address", BuiltInTexts{.page_address = "https://exa mple.com/scribane.php"}},
        {"incomplete version", BuiltInTexts{.version_text = "2.2"}},
        {"version with leading zero", BuiltInTexts{.version_text = "02.2.0"}},
        {"window label pattern", BuiltInTexts{.label_pattern = "[main"}},
        {"origin pattern", BuiltInTexts{.origin_pattern = "https://www.vestrel.example:99999/*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // If the build returns instead of throwing, ADD_FAILURE records the case and the loop goes
        // on to the next one.
        try {
            (void)build_shell_configuration_from(c.texts, empty_asset_table());
            ADD_FAILURE() << "no failure";
        } catch (const ConfigurationFailure& failure) {
            EXPECT_FALSE(failure.parser_error.empty());
            // The user-facing what() text must contain the parser's own error, so the cause is
            // never lost from the message.
            EXPECT_NE(std::string(failure.what()).find(failure.parser_error), std::string::npos);
            const std::string report = failure.report("configuration");
            // All five cases report the same fixed location whichever value failed, so one literal
            // prefix serves for all of them.
            EXPECT_TRUE(report.starts_with("thread 'configuration' failed at src/lib:57:14:\n")) << report;
        }
    }
}

}  // namespace
}  // namespace scribane::config
