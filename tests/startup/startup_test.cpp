#include "lib.hpp"

#include <gtest/gtest.h>

namespace scribane {
namespace {

TEST(Startup, FatalReportNamesThreadPlaceAndMessage) {
    EXPECT_EQ(fatal_report("main", "src/lib", 58, 10, "Erreur au démarrage de Scribane: no display"),
              "thread 'main' failed at src/lib:58:10:\nErreur au démarrage de Scribane: no display\n"
              "note: run with core dumps enabled (ulimit -c unlimited) to obtain a backtrace\n");
}

TEST(Startup, ConfigurationComesBackFromItsThreadWithTheEmptyAssets) {
    const config::ShellConfiguration configuration = build_configuration_on_thread(config::empty_asset_table());
    ASSERT_EQ(configuration.settings.application.windows.size(), 1u);
    EXPECT_EQ(configuration.settings.application.windows[0].label, "main");
    EXPECT_FALSE(configuration.assets->get("index.html"));
    EXPECT_FALSE(configuration.assets->listing()->next());
    EXPECT_FALSE(configuration.assets->csp_hashes("index.html")->next());
}

TEST(Startup, ThreadSettingsAreFixed) {
    EXPECT_EQ(CONFIGURATION_THREAD_STACK_SIZE, 8'388'608u);
    EXPECT_LE(configuration_thread_system_name.size(), 15u) << "Linux keeps 15 bytes of a thread name";
}

}  // namespace
}  // namespace scribane
