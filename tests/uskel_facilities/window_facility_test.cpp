/*
 * Tests the window and webview facilities, which answer read-only queries and two internal toggles
 * from a fake backend. FakeQueries implements both query interfaces over one FakeWindow labelled
 * main, two monitors and a devtools flag. Both facilities hold a shared pointer to it, so a test
 * can change the fake between calls. Replies are compared as exact JSON text, and commands that
 * would change or close a window are expected to go unhandled.
 */
#include "uskel/facilities/window_facility.hpp"

#include <gtest/gtest.h>

#include <map>

#include "facility_harness.hpp"

namespace scribane::uskel {
namespace {

using testing::call;

class FakeWindow final : public WindowView {
public:
    PhysicalPosition inner_position() const override { return {110, 240}; }
    PhysicalPosition outer_position() const override { return {100, 200}; }
    PhysicalSize inner_size() const override { return {1600, 1200}; }
    PhysicalSize outer_size() const override { return {1620, 1280}; }
    double scale_factor() const override { return 2; }
    std::optional<Monitor> current_monitor() const override { return monitor; }
    std::optional<Theme> theme() const override { return Theme::Dark; }
    std::string title() const override { return "Scribane \xe2\x80\x94 Vestrel"; }
    // A state missing from the map reads as false, so only Resizable, Maximizable and Visible
    // start true; toggle_maximize creates the entry when it is absent.
    bool state(WindowState s) const override { return states.count(s) ? states.at(s) : false; }
    void toggle_maximize() override { states[WindowState::Maximized] = !states[WindowState::Maximized]; }

    // As the dp1 JSON confirms: name DP-1, scale 2, origin 0,0, size 3840 by 2160, and a work area
    // starting 64 pixels down.
    Monitor monitor{"DP-1", 2, {0, 0}, {3840, 2160}, {0, 64}, {3840, 2096}};
    std::map<WindowState, bool> states{{WindowState::Resizable, true}, {WindowState::Maximizable, true}, {WindowState::Visible, true}};
};

class FakeQueries final : public WindowQueries, public WebviewQueries {
public:
    std::vector<std::string> window_labels() const override { return {"main"}; }
    // Only main exists; any other label yields nullptr, which the facility reports as window not
    // found.
    WindowView* window(const std::string& label) override { return label == "main" ? &main : nullptr; }
    // The second monitor has no name, serialised as null, and sits right of the first at x 3840,
    // 1920 wide.
    std::vector<Monitor> monitors() const override { return {main.monitor, {std::nullopt, 1, {3840, 0}, {1920, 1080}, {3840, 0}, {1920, 1080}}}; }
    std::optional<Monitor> primary_monitor() const override { return main.monitor; }
    std::optional<PhysicalPosition> cursor_position() const override { return PhysicalPosition{-5, 7}; }

    std::vector<WebviewLabels> webviews() const override { return {{"main", "main"}}; }
    std::optional<PhysicalPosition> webview_position(const std::string& label) const override {
        if (label != "main") return std::nullopt;
        return PhysicalPosition{0, 0};
    }
    std::optional<PhysicalSize> webview_size(const std::string& label) const override {
        if (label != "main") return std::nullopt;
        return PhysicalSize{1600, 1200};
    }
    bool toggle_devtools(const std::string& label) override {
        if (label != "main") return false;
        devtools = !devtools;
        return true;
    }

    FakeWindow main;
    bool devtools = false;
};

// The JSON the facility must produce for the DP-1 monitor, with keys in exactly this order.
constexpr const char* dp1 = R"({"name":"DP-1","scaleFactor":2,"position":{"x":0,"y":0},"size":{"width":3840,"height":2160},"workArea":{"position":{"x":0,"y":64},"size":{"width":3840,"height":2096}}})";

TEST(WindowFacility, AnswersEveryQuery) {
    auto queries = std::make_shared<FakeQueries>();
    WindowFacility windows(queries);
    const std::string second = R"({"name":null,"scaleFactor":1,"position":{"x":3840,"y":0},"size":{"width":1920,"height":1080},"workArea":{"position":{"x":3840,"y":0},"size":{"width":1920,"height":1080}}})";
    // Every command is asked about main. The is_ answers follow the fake's state map, and
    // activity_name and scene_identifier answer null.
    const std::pair<const char*, std::string> rows[] = {
        {"get_all_windows", R"(["main"])"},
        {"inner_position", R"({"x":110,"y":240})"}, {"outer_position", R"({"x":100,"y":200})"},
        {"inner_size", R"({"width":1600,"height":1200})"}, {"outer_size", R"({"width":1620,"height":1280})"},
        {"scale_factor", "2"}, {"title", "\"Scribane \xe2\x80\x94 Vestrel\""}, {"theme", "\"dark\""},
        {"is_resizable", "true"}, {"is_maximized", "false"}, {"is_fullscreen", "false"}, {"is_visible", "true"},
        {"is_always_on_top", "false"}, {"is_closable", "false"}, {"is_decorated", "false"}, {"is_enabled", "false"},
        {"is_focused", "false"}, {"is_maximizable", "true"}, {"is_minimizable", "false"}, {"is_minimized", "false"},
        {"current_monitor", dp1}, {"primary_monitor", dp1}, {"available_monitors", std::string("[") + dp1 + "," + second + "]"},
        {"cursor_position", R"({"x":-5,"y":7})"}, {"activity_name", "null"}, {"scene_identifier", "null"},
    };
    for (const auto& [command, reply] : rows) {
        auto outcome = call(windows, command, R"({"label":"main"})");
        ASSERT_TRUE(outcome.resolved()) << command << ": " << outcome.error();
        EXPECT_EQ(outcome.data(), reply) << command;
    }
    // Without a label: the caller's own window.
    EXPECT_EQ(call(windows, "title", "{}").data(), "\"Scribane \xe2\x80\x94 Vestrel\"");
    // A point belongs to a monitor when it falls in its half-open range. y 2159 is on DP-1, y 2160
    // is just below it and gives null, and x 4000.5 lies in the second monitor's span of 3840 to
    // 5760.
    EXPECT_EQ(call(windows, "monitor_from_point", R"({"x":4000.5,"y":10})").data(), second);
    EXPECT_EQ(call(windows, "monitor_from_point", R"({"x":100,"y":2159})").data(), dp1);
    EXPECT_EQ(call(windows, "monitor_from_point", R"({"x":100,"y":2160})").data(), "null");
    EXPECT_EQ(call(windows, "monitor_from_point", R"({"x":"1","y":0})").error(),
              "invalid args `x` for command `monitor_from_point`: invalid type: string, expected a number");
}

TEST(WindowFacility, ToggleMaximizeAndUnknownWindows) {
    auto queries = std::make_shared<FakeQueries>();
    WindowFacility windows(queries);
    EXPECT_EQ(call(windows, "internal_toggle_maximize", R"({"label":"main"})").data(), "null");
    EXPECT_EQ(call(windows, "is_maximized", R"({"label":"main"})").data(), "true");
    // With the window no longer resizable, the test expects a toggle to leave it maximized.
    queries->main.states[WindowState::Resizable] = false;
    call(windows, "internal_toggle_maximize", R"({"label":"main"})");
    EXPECT_EQ(call(windows, "is_maximized", R"({"label":"main"})").data(), "true");
    EXPECT_EQ(call(windows, "is_maximized", R"({"label":"settings"})").error(), "window `settings` not found");
    EXPECT_EQ(call(windows, "inner_size", R"({"label":7})").error(),
              "invalid args `label` for command `inner_size`: invalid type: integer `7`, expected a string");
    // Commands that would change or close the window are not handled by this facility.
    EXPECT_FALSE(call(windows, "set_title", R"({"label":"main","value":"x"})").handled);
    EXPECT_FALSE(call(windows, "close", R"({"label":"main"})").handled);
}

TEST(WebviewFacility, AnswersItsQueries) {
    auto queries = std::make_shared<FakeQueries>();
    WebviewFacility webviews(queries);
    EXPECT_EQ(call(webviews, "get_all_webviews", "{}").data(), R"([{"label":"main","windowLabel":"main"}])");
    EXPECT_EQ(call(webviews, "webview_position", R"({"label":"main"})").data(), R"({"x":0,"y":0})");
    // With no label, the main webview's size comes back, as title did for windows.
    EXPECT_EQ(call(webviews, "webview_size", "{}").data(), R"({"width":1600,"height":1200})");
    EXPECT_EQ(call(webviews, "internal_toggle_devtools", R"({"label":"main"})").data(), "null");
    EXPECT_TRUE(queries->devtools);
    // An unknown webview label gives a not-found error, like an unknown window.
    EXPECT_EQ(call(webviews, "webview_size", R"({"label":"side"})").error(), "webview `side` not found");
    EXPECT_FALSE(call(webviews, "webview_close", R"({"label":"main"})").handled);
}

}  // namespace
}  // namespace scribane::uskel
