/*
 * Tests the event facility through the same command path the page bridge uses. listen registers a
 * listener and sends the owning page document a registration script. emit and emit_to deliver
 * runCallback scripts to the listeners whose targets match. unlisten, forget_webview and
 * forget_gone_documents remove listeners. A RecordingSink collects every script the facility
 * sends, in order, so each assertion reads or drains that record.
 */
#include "uskel/facilities/event_facility.hpp"

#include <gtest/gtest.h>

#include "facility_harness.hpp"

namespace scribane::uskel {
namespace {

using testing::call;
using testing::callback_id;
using testing::callback_value;
using testing::FakeWebview;
using testing::RecordingSink;

class EventFacilityTest : public ::testing::Test {
protected:
    // Declared before events because members are built in declaration order; the facility receives
    // this sink at construction, so every script it sends lands in sink->scripts.
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    EventFacility events{sink};
    std::shared_ptr<FakeWebview> main_view = std::make_shared<FakeWebview>("main", "main");
    std::shared_ptr<FakeWebview> other_view = std::make_shared<FakeWebview>("other", "other");

    // The payload is built by string concatenation, so target must already be JSON text (an object
    // or a quoted string); returns the resolved data (the new listener id as text) or the
    // rejection text, so either compares with one EXPECT_EQ.
    std::string listen(const std::string& event, const std::string& target, int handler, std::shared_ptr<FakeWebview> view) {
        auto outcome = call(events, "listen", R"({"event":")" + event + R"(","target":)" + target + R"(,"handler":)" + std::to_string(handler) + "}", view);
        return outcome.resolved() ? outcome.data() : outcome.error();
    }

    // The handlers reached by the deliveries recorded since the last look, as "webview:handler".
    std::vector<std::string> delivered() {
        std::vector<std::string> out;
        for (const auto& [webview, script] : sink->scripts) {
            // Only runCallback scripts count as deliveries, so registration scripts such as
            // registerListener are skipped; a script sent to main calling runCallback(3,...) gives
            // "main:3".
            if (script.find("runCallback(") != std::string::npos) out.push_back(webview + ":" + std::to_string(callback_id(script)));
        }
        // Clearing the record makes the next call report only deliveries made after this one.
        sink->scripts.clear();
        return out;
    }
};

TEST_F(EventFacilityTest, ListenReturnsIdsAndDeliversTheEventObject) {
    // Listener ids start at 1 and rise by one per listen; the reply data is the id as JSON number
    // text.
    EXPECT_EQ(listen("doc-saved", R"({"kind":"Any"})", 41, main_view), "1");
    EXPECT_EQ(listen("doc-saved", R"({"kind":"Any"})", 42, main_view), "2");
    // The page side is told which callback serves each listener.
    ASSERT_EQ(sink->scripts.size(), 2u);
    // The registration script carries the event name, the new listener id 1 and the page handler
    // 41.
    EXPECT_NE(sink->scripts[0].second.find("registerListener(\"doc-saved\",1,41)"), std::string::npos);
    sink->scripts.clear();

    // emit resolves to null and sends one script per matching listener, in registration order.
    auto outcome = call(events, "emit", R"({"event":"doc-saved","payload":{"path":"/a.md","n":[1,2]}})", main_view);
    EXPECT_EQ(outcome.data(), "null");
    ASSERT_EQ(sink->scripts.size(), 2u);
    // The callback value wraps the payload, kept as sent, together with the event name and the
    // receiving listener's id.
    EXPECT_EQ(callback_value(sink->scripts[0].second), R"({"event":"doc-saved","id":1,"payload":{"path":"/a.md","n":[1,2]}})");
    // The second delivery calls handler 42 while its listener id is 2, so runCallback is keyed by
    // the handler.
    EXPECT_EQ(callback_id(sink->scripts[1].second), 42u);
    sink->scripts.clear();

    // Without a payload the listeners get null; other events reach nobody.
    call(events, "emit", R"({"event":"doc-saved"})", main_view);
    EXPECT_EQ(callback_value(sink->scripts[0].second), R"({"event":"doc-saved","id":1,"payload":null})");
    sink->scripts.clear();
    call(events, "emit", R"({"event":"other"})", main_view);
    EXPECT_TRUE(sink->scripts.empty());
}

TEST_F(EventFacilityTest, EmitToReachesMatchingTargets) {
    // Five listeners across two views, one per target kind; handlers 1 to 5 identify them in
    // delivered().
    listen("e", R"({"kind":"Any"})", 1, main_view);
    listen("e", R"({"kind":"Window","label":"main"})", 2, main_view);
    listen("e", R"({"kind":"Webview","label":"main"})", 3, main_view);
    listen("e", R"({"kind":"WebviewWindow","label":"other"})", 4, other_view);
    listen("e", R"("other")", 5, other_view);  // a text target is AnyLabel
    sink->scripts.clear();

    struct Row {
        const char* target;
        std::vector<std::string> reached;
    };
    // Each row pairs an emit_to target with the listeners expected to hear it, in registration
    // order. Listener 1 (Any) hears every emit, even one aimed at a label nobody has. Window and
    // Webview targets on main split listeners 2 and 3. The listeners on other hear emits aimed at
    // the other window.
    const Row rows[] = {
        {R"({"kind":"Any"})", {"main:1", "main:2", "main:3", "other:4", "other:5"}},
        {R"({"kind":"AnyLabel","label":"main"})", {"main:1", "main:2", "main:3"}},
        {R"({"kind":"Window","label":"main"})", {"main:1", "main:2"}},
        {R"({"kind":"Webview","label":"main"})", {"main:1", "main:3"}},
        {R"({"kind":"WebviewWindow","label":"main"})", {"main:1", "main:2", "main:3"}},
        {R"({"kind":"Window","label":"other"})", {"main:1", "other:4", "other:5"}},
        {R"({"kind":"Webview","label":"nobody"})", {"main:1"}},
        {R"("other")", {"main:1", "other:4", "other:5"}},
    };
    // Every emit comes from main_view, yet the first row reaches listeners on other, so the sender
    // does not limit who hears.
    for (const auto& row : rows) {
        auto outcome = call(events, "emit_to", std::string(R"({"event":"e","target":)") + row.target + "}", main_view);
        // Stops at a rejection so the delivered() check is never read against a failed emit.
        ASSERT_TRUE(outcome.resolved()) << outcome.error();
        EXPECT_EQ(delivered(), row.reached) << row.target;
    }
}

TEST_F(EventFacilityTest, UnlistenAndForgetWebview) {
    listen("e", R"({"kind":"Any"})", 7, main_view);
    listen("e", R"({"kind":"Any"})", 8, other_view);
    // Another page cannot remove this page's listener; a repeated unlisten is no error.
    EXPECT_EQ(call(events, "unlisten", R"({"event":"e","eventId":1})", other_view).data(), "null");
    EXPECT_EQ(events.listener_count(), 2u);
    EXPECT_EQ(call(events, "unlisten", R"({"event":"e","eventId":1})", main_view).data(), "null");
    EXPECT_EQ(call(events, "unlisten", R"({"event":"e","eventId":1})", main_view).data(), "null");
    EXPECT_EQ(events.listener_count(), 1u);
    // Drops every listener registered from that label, here the one with handler 8.
    events.forget_webview("other");
    EXPECT_EQ(events.listener_count(), 0u);
}

TEST_F(EventFacilityTest, ListenersBelongToTheDocumentThatListened) {
    // Two documents of one webview (a page and its frame, or a page and its successor).
    auto listen_from = [&](std::uint64_t document, int handler) {
        // Passes a document id through call's last parameter; the payload has no target, which
        // listen accepts.
        return call(events, "listen", R"({"event":"e","handler":)" + std::to_string(handler) + "}", main_view,
                    InvokePayload::Kind::Json, document);
    };
    EXPECT_EQ(listen_from(5, 50).data(), "1");
    EXPECT_EQ(listen_from(6, 60).data(), "2");
    // Each registration script is addressed to the document that listened, not only to its
    // webview.
    EXPECT_EQ(sink->documents, (std::vector<std::uint64_t>{5, 6}));  // each told about its own listener
    sink->scripts.clear();
    sink->documents.clear();

    // A native emit that skips the command path; the payload text is null.
    ASSERT_TRUE(events.emit("e", EventTarget::any(), "null").ok());
    ASSERT_EQ(sink->scripts.size(), 2u);
    EXPECT_EQ(callback_id(sink->scripts[0].second), 50u);
    EXPECT_EQ(callback_id(sink->scripts[1].second), 60u);
    // Deliveries are also addressed to the document that owns each listener.
    EXPECT_EQ(sink->documents, (std::vector<std::uint64_t>{5, 6}));

    // One document cannot remove another's listener, even in the same webview.
    call(events, "unlisten", R"({"event":"e","eventId":1})", main_view, InvokePayload::Kind::Json, 6);
    EXPECT_EQ(events.listener_count(), 2u);
    call(events, "unlisten", R"({"event":"e","eventId":1})", main_view, InvokePayload::Kind::Json, 5);
    EXPECT_EQ(events.listener_count(), 1u);
    // forget_webview removes the listeners of every document under that label.
    events.forget_webview("main");
    EXPECT_EQ(events.listener_count(), 0u);
}

TEST_F(EventFacilityTest, DocumentsThatLeftKeepNoListeners) {
    auto listen_from = [&](std::uint64_t document, int handler) {
        return call(events, "listen", R"({"event":"e","handler":)" + std::to_string(handler) + "}", main_view,
                    InvokePayload::Kind::Json, document);
    };
    // Served after its document left (held behind a dialog while the page went on): answered,
    // but nothing is registered, not even on the page side.
    sink->gone.insert({"main", 5});
    EXPECT_TRUE(listen_from(5, 50).resolved());
    EXPECT_TRUE(sink->scripts.empty());
    EXPECT_EQ(events.listener_count(), 0u);

    // A document that leaves after listening takes its listeners with it; others stay.
    listen_from(6, 60);
    listen_from(7, 70);
    sink->gone.insert({"main", 6});
    // Asks the sink which documents are current and drops the listeners of the rest: document 6's
    // listener goes, document 7's stays.
    events.forget_gone_documents();
    EXPECT_EQ(events.listener_count(), 1u);
    sink->scripts.clear();
    ASSERT_TRUE(events.emit("e", EventTarget::any(), "null").ok());
    EXPECT_EQ(delivered(), (std::vector<std::string>{"main:70"}));
}

TEST_F(EventFacilityTest, ShellEventsReachWindowListeners) {
    // The name passes validation because `/` and `:` are allowed characters.
    listen("uskel://resize", R"({"kind":"Window","label":"main"})", 9, main_view);
    sink->scripts.clear();
    // A native emit with a Window target reaches a listener whose target is that same window.
    ASSERT_TRUE(events.emit("uskel://resize", EventTarget::window("main"), R"({"width":800,"height":600})").ok());
    ASSERT_EQ(sink->scripts.size(), 1u);
    EXPECT_EQ(callback_value(sink->scripts[0].second), R"({"event":"uskel://resize","id":1,"payload":{"width":800,"height":600}})");
    // A space is not an allowed character, so emit reports failure instead of delivering.
    EXPECT_FALSE(events.emit("bad name", EventTarget::any(), "null").ok());
}

TEST_F(EventFacilityTest, BadArgumentsHaveClearErrors) {
    // Each row holds a listen payload and its exact rejection text, which names the command and
    // the offending argument path, such as target.kind.
    const std::pair<const char*, const char*> rows[] = {
        {R"({"event":"a b","target":{"kind":"Any"},"handler":1})",
         "invalid args `event` for command `listen`: invalid event name `a b`: only alphanumeric characters, `-`, `/`, `:` and `_` are allowed"},
        {R"({"event":"","handler":1})", "invalid args `event` for command `listen`: an event name cannot be empty"},
        {R"({"event":"e","target":{"kind":"App"},"handler":1})",
         "invalid args `target.kind` for command `listen`: unknown event target kind `App`, expected one of `Any`, `AnyLabel`, `Window`, `Webview`, `WebviewWindow`"},
        {R"({"event":"e","target":{"kind":"Window"},"handler":1})",
         "invalid args `target` for command `listen`: an event target of kind `Window` needs a `label`"},
        {R"({"event":"e","target":5,"handler":1})",
         "invalid args `target` for command `listen`: invalid type: integer `5`, expected an event target {kind, label}"},
        {R"({"event":"e","target":{"kind":"Any"},"handler":-1})",
         "invalid args `handler` for command `listen`: invalid type: integer `-1`, expected u32"},
    };
    // With no view given, call uses a fresh FakeWebview; none of these calls should register
    // anything.
    for (const auto& [payload, text] : rows) EXPECT_EQ(call(events, "listen", payload).error(), text) << payload;
    // emit_to requires target, unlike listen, which accepted a payload without one in the document
    // tests.
    EXPECT_EQ(call(events, "emit_to", R"({"event":"e"})").error(),
              "invalid args `target` for command `emit_to`: command emit_to missing required key target");
    // An eventId given as a JSON string is rejected by type even when its text is a number.
    EXPECT_EQ(call(events, "unlisten", R"({"event":"e","eventId":"1"})").error(),
              "invalid args `eventId` for command `unlisten`: invalid type: string, expected u32");
    // No rejected call leaves a listener behind.
    EXPECT_EQ(events.listener_count(), 0u);
    // An unknown command is not rejected; handle() reports that it did not take it at all.
    EXPECT_FALSE(call(events, "emit_all", "{}").handled);
}

}  // namespace
}  // namespace scribane::uskel
