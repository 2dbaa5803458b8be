/*
 * Checks that the shell configuration built on its own thread from an empty asset table comes back
 * whole, and that the settings for that thread are fixed.
 */
#include "lib.hpp"

#include <gtest/gtest.h>

namespace scribane {
namespace {

TEST(Startup, ConfigurationComesBackFromItsThreadWithTheEmptyAssets) {
    const config::ShellConfiguration configuration = build_configuration_on_thread(config::empty_asset_table());
    ASSERT_EQ(configuration.settings.application.windows.size(), 1u);
    EXPECT_EQ(configuration.settings.application.windows[0].label, "main");
    EXPECT_FALSE(configuration.assets->get("index.html"));
    EXPECT_FALSE(configuration.assets->listing()->next());
    EXPECT_FALSE(configuration.assets->csp_hashes("index.html")->next());
}

TEST(Startup, ThreadSettingsAreFixed) {
    const os::ThreadSettings settings = configuration_thread_settings();
    // 8'388'608 is 8 × 1024 × 1024, so the stack is 8 MiB.
    EXPECT_EQ(settings.stack_size, 8'388'608u);
    // The whole name: only the POSIX back-end cuts it to the 15 bytes Linux keeps.
    EXPECT_EQ(settings.name, "generated application context creation");
    // Fifteen bytes: the nine of "generated", the space, then "appli".
    EXPECT_EQ(os::system_thread_name(settings.name), "generated appli");
}

}  // namespace
}  // namespace scribane
