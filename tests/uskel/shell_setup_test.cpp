// The builder, the steps of launch_shell that need no event loop, and the page scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/shell_configuration.hpp"
#include "uskel/bridge.hpp"
#include "uskel/command_name.hpp"
#include "uskel/facilities/channel_facility.hpp"
#include "uskel/page_scripts.hpp"
#include "uskel/runtime_environment.hpp"
#include "uskel/shell_builder.hpp"
#include "uskel/shell_state.hpp"
#include "uskel/shell_webview.hpp"

namespace scribane::uskel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class NamedFacility final : public Facility {
public:
    NamedFacility(std::string name, int tag, std::vector<std::string>* log = nullptr, Status result = ok_status(),
                  std::vector<std::string_view> scripts = {})
        : name_(std::move(name)), tag_(tag), log_(log), result_(std::move(result)), scripts_(std::move(scripts)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return name_; }
    Status initialise(const std::optional<std::string>& settings) override {
        // log_ may be null, and then nothing is recorded; tests that do not check order pass no
        // log.
        if (log_) log_->push_back(name_ + "=" + settings.value_or("<none>"));
        return result_;
    }
    // Returning false tells the dispatcher that this facility did not take the command.
    bool handle(std::string_view, CommandCall&) override { return false; }
    [[nodiscard]] std::vector<std::string_view> page_scripts() const override { return scripts_; }
    int tag() const { return tag_; }

private:
    std::string name_;
    int tag_;
    // Not owned: the vector must outlive the facility, which holds in each test because the log is
    // a local of the same test.
    std::vector<std::string>* log_;
    Status result_;
    std::vector<std::string_view> scripts_;
};

// Keeps the list order, so ElementsAre checks order as well as membership.
std::vector<std::string> names(const std::vector<std::shared_ptr<Facility>>& list) {
    std::vector<std::string> out;
    for (const auto& f : list) out.emplace_back(f->name());
    return out;
}

// "dialog" is registered twice. The second replaces the first and is appended at the end rather
// than taking the old slot, so the order is a, b, dialog, and tag 4 shows the later instance
// survived.
TEST(ShellBuilder, RegisteringReplacesEveryFacilityOfTheSameNameAndAppends) {
    ShellBuilder builder = create_shell_builder();
    register_facility(builder, std::make_shared<NamedFacility>("a", 1));
    register_facility(builder, std::make_shared<NamedFacility>("dialog", 2));
    register_facility(builder, std::make_shared<NamedFacility>("b", 3));
    register_facility(builder, std::make_shared<NamedFacility>("dialog", 4));
    EXPECT_THAT(names(builder.facilities()), ElementsAre("a", "b", "dialog"));
    // The static_cast is sound here because every facility in this builder is a NamedFacility.
    EXPECT_EQ(static_cast<const NamedFacility&>(*builder.facilities().back()).tag(), 4);
}

TEST(ShellBuilder, DefaultHandlerHandlesNothingAndSettingReplacesIt) {
    ShellBuilder builder = create_shell_builder();
    // A fresh builder's handler answers false, meaning "not handled", even for an empty call.
    EXPECT_FALSE(builder.command_handler()(CommandCall{}));
    set_command_handler(builder, [](CommandCall) { return true; });
    EXPECT_TRUE(builder.command_handler()(CommandCall{}));
}

// Built from an empty asset table; tests then add per-facility entries to plugin_settings, keyed
// by facility name.
config::ShellConfiguration built_configuration() {
    return config::build_shell_configuration(config::empty_asset_table());
}

TEST(ShellState, FacilitiesComeInOrderWithTheirSettings) {
    std::vector<std::string> log;
    ShellBuilder builder = create_shell_builder();
    register_facility(builder, std::make_shared<NamedFacility>("dialog", 1, &log));
    register_facility(builder, std::make_shared<NamedFacility>("extra", 2, &log));
    config::ShellConfiguration configuration = built_configuration();
    configuration.settings.plugin_settings["extra"] = "{\"x\":1}";
    configuration.settings.plugin_settings["path"] = "{}";
    auto state = build_shell_state(std::move(builder), std::move(configuration));
    ASSERT_TRUE(state);
    const std::vector<std::shared_ptr<Facility>> core{std::make_shared<NamedFacility>("path", 3, &log),
                                                      std::make_shared<NamedFacility>("event", 4, &log)};
    // Order of calls: core namespaces, then the channel facility, then initialise_facilities. The
    // list ends with core first, then the channel, then builder facilities in registration order.
    // Core ones are initialised inside add_core_namespaces, and the log shows each facility only
    // once.
    ASSERT_TRUE(add_core_namespaces(*state.value(), core));
    add_channel_facility(*state.value());
    ASSERT_TRUE(initialise_facilities(*state.value()));
    EXPECT_THAT(names(state.value()->facilities->all()),
                ElementsAre("path", "event", "__USKEL_CHANNEL__", "dialog", "extra"));
    // The channel facility is not a NamedFacility, so it leaves no log entry even though it sits
    // third in the list.
    EXPECT_THAT(log, ElementsAre("path={}", "event=<none>", "dialog=<none>", "extra={\"x\":1}"));
}

TEST(ShellState, FirstFailingFacilityEndsInitialisation) {
    std::vector<std::string> log;
    ShellBuilder builder = create_shell_builder();
    // "dialog" fails with "no portal", so "later" is never initialised, and the returned error
    // names both the facility and its cause.
    register_facility(builder, std::make_shared<NamedFacility>("dialog", 1, &log, make_error("no portal")));
    register_facility(builder, std::make_shared<NamedFacility>("later", 2, &log));
    auto state = build_shell_state(std::move(builder), built_configuration());
    ASSERT_TRUE(state);
    const Status status = initialise_facilities(*state.value());
    ASSERT_FALSE(status);
    EXPECT_THAT(status.error().message, HasSubstr("dialog"));
    EXPECT_THAT(status.error().message, HasSubstr("no portal"));
    EXPECT_THAT(log, ElementsAre("dialog=<none>"));
}

TEST(ShellState, FailingCoreNamespaceEndsStartUp) {
    std::vector<std::string> log;
    auto state = build_shell_state(create_shell_builder(), built_configuration());
    ASSERT_TRUE(state);
    const std::vector<std::shared_ptr<Facility>> core{
        std::make_shared<NamedFacility>("path", 1, &log, make_error("bad settings")),
        std::make_shared<NamedFacility>("event", 2, &log)};
    // A failing core namespace stops the rest: "event" is never initialised, and the error uses
    // the fixed "failed to initialize plugin `name`: cause" form.
    const Status status = add_core_namespaces(*state.value(), core);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "failed to initialize plugin `path`: bad settings");
    EXPECT_THAT(log, ElementsAre("path=<none>"));
    // Not even the facilities before the failing one are kept: the list stays empty.
    EXPECT_TRUE(state.value()->facilities->all().empty());
}

// Data stored under id 7 for the webview labelled "main" and document 41 must be fetchable once,
// by the Uskel-Channel-Id header, and only from that webview and document.
TEST(ChannelFacility, FetchTakesStoredDataOnceByHeaderIdForItsOwnDocumentOnly) {
    auto store = std::make_shared<ChannelStore>();
    const auto facilities = std::make_shared<FacilityList>();
    const auto main_view = std::make_shared<ShellWebview>("main", "main", facilities);
    const auto other_view = std::make_shared<ShellWebview>("other", "main", facilities);
    // other_view differs from main_view only in its first label, so it checks that the owner is
    // matched by webview and not just by window.
    store->put(7, PageTarget{"main", 41}, Reply::raw("bytes"));
    const std::shared_ptr<Facility> channel = std::make_shared<ChannelFacility>(store);
    // Builds a call with the given headers, webview and document id; the ReplySlot callback copies
    // the response into a local.
    auto fetch = [&](Headers headers, std::shared_ptr<WebviewHandle> webview = nullptr, std::uint64_t document = 41) {
        std::optional<InvokeResponse> reply;
        CommandCall call{{webview, "", {}, std::move(headers), document},
                         ReplyHandle(std::make_shared<ReplySlot>([&](InvokeResponse r) { reply = r; }), "", 0, 0), {}};
        EXPECT_TRUE(channel->handle("fetch", call));
        // value() throws if handle did not reply before returning, so a reply that does not come
        // at once fails the test loudly.
        return reply.value();
    };
    const Headers seven{{"Uskel-Channel-Id", "7"}};
    // Another document of the same webview, the same document id in another webview, no webview.
    for (const auto& [webview, document] : std::vector<std::pair<std::shared_ptr<WebviewHandle>, std::uint64_t>>{
             {main_view, 42}, {other_view, 41}, {nullptr, 41}, {main_view, 0}}) {
        // Each foreign caller gets the same text as for an unknown id, and these refusals do not
        // consume the entry, so the owner's fetch below still gets the bytes.
        const InvokeResponse refused = fetch(seven, webview, document);
        EXPECT_EQ(refused.kind, InvokeResponse::Kind::Reject);
        EXPECT_EQ(refused.data, json_string("no channel data under id 7")) << "another document learns nothing";
    }
    EXPECT_EQ(fetch(seven, main_view).data, "bytes") << "the owner's data stayed for the owner";
    // The lowercase header name must still find id 7, so this rejection comes from the entry
    // having been taken already.
    EXPECT_EQ(fetch({{"uskel-channel-id", "7"}}, main_view).kind, InvokeResponse::Kind::Reject) << "fetched once only";
    // An id that is not a whole number, or a missing header, is rejected without matching any
    // entry.
    EXPECT_EQ(fetch({{"Uskel-Channel-Id", "7x"}}, main_view).kind, InvokeResponse::Kind::Reject);
    EXPECT_EQ(fetch({}, main_view).kind, InvokeResponse::Kind::Reject);
}

// Script order: the bridge, then the prototype freeze line only when FreezePrototype::On, then
// each facility's page scripts in list order ("path" adds none), then the global API scripts.
TEST(PageScripts, BridgeFirstThenFreezeThenFacilitiesThenGlobalApi) {
    FacilityList facilities;
    facilities.add(std::make_shared<NamedFacility>("path", 0));
    facilities.add(std::make_shared<NamedFacility>("dialog", 1, nullptr, ok_status(),
                                                   std::vector<std::string_view>{"dialog-1", "dialog-2"}));
    const std::array<std::string_view, 2> global{"core-api", "dialog-api"};
    EXPECT_THAT(webview_start_scripts("bridge", FreezePrototype::Off, facilities, global),
                ElementsAre("bridge", "dialog-1", "dialog-2", "core-api", "dialog-api"));
    EXPECT_THAT(webview_start_scripts("bridge", FreezePrototype::On, facilities, {}),
                ElementsAre("bridge", "Object.freeze(Object.prototype)", "dialog-1", "dialog-2"));
}

TEST(PageScripts, FilledBridgeScriptHoldsTheKeyOnlyAsAClosureValue) {
    // Each placeholder is filled as JSON: the key text between the template's own quotes, metadata
    // as an object naming the current window and webview labels, and transports as an array of
    // names. The quote in "wv\"1" comes out escaped.
    const std::string script = fill_bridge_script(
        "var KEY = \"@USKEL_BRIDGE_KEY@\"; var M = @USKEL_METADATA@; var T = @USKEL_TRANSPORTS@;",
        {"00ff", "main", "wv\"1", {Transport::Message, Transport::Scheme}});
    EXPECT_EQ(script,
              "var KEY = \"00ff\"; var M = {\"currentWindow\":{\"label\":\"main\"},\"currentWebview\":"
              "{\"windowLabel\":\"main\",\"label\":\"wv\\\"1\"}}; var T = [\"message\",\"scheme\"];");
}

// Only a FixedRuntime install mode yields a setting. Its relative folder is joined to the
// executable's folder: "/opt/scribane/bin" plus "runtime/engine". Without a known executable,
// nothing is set.
TEST(RuntimeEnvironment, OnlyAFixedRuntimeSetsTheBrowserFolder) {
    config::BundleSettings packaging;
    const std::filesystem::path exe = "/opt/scribane/bin/scribane";
    EXPECT_FALSE(browser_runtime_setting(packaging, exe)) << "the built-in install mode names no folder";
    packaging.windows.webview_install_mode = config::FixedRuntime{"runtime/engine"};
    const auto setting = browser_runtime_setting(packaging, exe);
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->name, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
    EXPECT_EQ(setting->value, "/opt/scribane/bin/runtime/engine");
    EXPECT_FALSE(browser_runtime_setting(packaging, std::nullopt)) << "unknown executable: nothing set";
}

// The "plugin:" prefix is case-sensitive. The facility runs up to the first '|', and the command
// runs up to the next '|', with the rest dropped. With no '|' the command is empty, and either
// part may be empty.
TEST(CommandName, SplitsFacilityCommands) {
    struct Case {
        std::string_view text;
        std::optional<std::pair<std::string_view, std::string_view>> split;
    };
    const std::vector<Case> cases{
        {"plugin:dialog|open", {{"dialog", "open"}}},
        {"plugin:dialog", {{"dialog", ""}}},
        {"plugin:dialog|open|x", {{"dialog", "open"}}},
        {"plugin:|x", {{"", "x"}}},
        {"plugin:", {{"", ""}}},
        {"Plugin:dialog|open", std::nullopt},
        {"pick_save_path", std::nullopt},
        {"plugin", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto split = split_facility_command(c.text);
        ASSERT_EQ(split.has_value(), c.split.has_value()) << c.text;
        if (split) {
            EXPECT_EQ(split->facility, c.split->first) << c.text;
            EXPECT_EQ(split->command, c.split->second) << c.text;
        }
    }
}

// draw can fail, hence the checks. A key's text is 32 lowercase hex characters, two draws differ,
// and matches accepts only the key's own text.
TEST(BridgeKey, DrawnKeysAreHexAndDiffer) {
    auto first = BridgeKey::draw();
    auto second = BridgeKey::draw();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->text().size(), 32u);
    EXPECT_EQ(first->text().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first->text(), second->text());
    EXPECT_TRUE(first->matches(first->text()));
    EXPECT_FALSE(first->matches(second->text()));
}

}  // namespace
}  // namespace scribane::uskel
