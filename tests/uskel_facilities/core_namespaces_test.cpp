// The shell's set of core namespaces on GTK, before any window exists.
#include <memory>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef SCRIBANE_HAVE_USKEL_GTK
#include "config/shell_configuration.hpp"
#include "facility_harness.hpp"
#include "uskel/gtk/core_namespaces.hpp"

namespace scribane::uskel {
namespace {

using ::testing::ElementsAre;
using testing::call;

// make_core_namespaces, with nullptr as its second argument and no window yet, gives a fixed order
// of namespaces; the app namespace answers name, version and identifier from the settings.
TEST(CoreNamespaces, ComeInOrderAndAnswerFromTheSettings) {
    // Heap-held so GCC 12 does not misread the optional members as uninitialised.
    auto held = std::make_unique<config::ShellSettings>();
    config::ShellSettings& settings = *held;
    settings.product_name = "Scribane";
    settings.product_version = "2.2.0";
    settings.app_identifier = "org.example.scribane";
    const gtk::CoreNamespaces core = gtk::make_core_namespaces(settings, nullptr);
    std::vector<std::string> names;
    for (const auto& facility : core.list) names.emplace_back(facility->name());
    EXPECT_THAT(names, ElementsAre("path", "event", "window", "webview", "app", "resources", "image", "menu"));

    EXPECT_EQ(call(*core.app, "name", "{}").data(), "\"Scribane\"");
    EXPECT_EQ(call(*core.app, "version", "{}").data(), "\"2.2.0\"");
    EXPECT_EQ(call(*core.app, "identifier", "{}").data(), "\"org.example.scribane\"");
}

TEST(CoreNamespaces, NoWindowYetMeansNoWindowsAndNoMenus) {
    const gtk::CoreNamespaces core = gtk::make_core_namespaces(config::ShellSettings{}, nullptr);
    // list[2] and list[3] are window and webview in the order checked above. With no window, both
    // report empty lists and setting a menu for "main" fails.
    EXPECT_EQ(call(*core.list[2], "get_all_windows", "{}").data(), "[]");
    EXPECT_EQ(call(*core.list[3], "get_all_webviews", "{}").data(), "[]");
    EXPECT_TRUE(core.main_window->window_labels().empty());
    EXPECT_FALSE(core.main_window->set_window_menu("main", nullptr));
}

}  // namespace
}  // namespace scribane::uskel
#endif
