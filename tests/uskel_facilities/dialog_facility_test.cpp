/*
 * Tests the dialog facility through CallRig, which records each dialog the facility asks for and
 * answers with a button or path the test sets beforehand. run builds a "plugin:dialog|command"
 * call, passes only the bare command to handle, and reports whether it was handled and resolved
 * along with the reply data, which holds the JSON error text on rejection. The cases cover button
 * labels and the pressed label as reply, argument errors that show no dialog, open and save
 * options, and the commands the facility refuses.
 */
#include <string>

#include <gtest/gtest.h>

#include "fixtures/call_fixture.hpp"
#include "uskel/facilities/dialog_facility.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {
namespace {

using scribane::testing::CallRig;

// Runs one facility command; gives (handled, resolved, data).
struct Outcome {
    bool handled;
    bool resolved;
    std::string data;
};

// The reply data is read whether the call resolved or was rejected, so callers check resolved
// before trusting data.
Outcome run(CallRig& rig, std::string_view command, const std::string& payload) {
    auto call = rig.call("plugin:dialog|" + std::string(command), payload);
    const bool handled = rig.facility().handle(command, call);
    return {handled, rig.reply->resolved(), rig.reply->response.data};
}

TEST(DialogFacility, MessageButtonsAndTheirReplies) {
    struct Case {
        std::string payload;
        std::string ok;
        std::optional<std::string> cancel;
        std::string pressed;  // empty: the ok button
    };
    // An absent or null buttons value gives Ok alone; OkCancel gives Ok/Cancel and YesNo gives
    // Yes/No, while OkCustom and OkCancelCustom supply their own labels. The reply is the pressed
    // label as a JSON string; for the Discard/Keep_it case with "Keep_it" pressed, it is
    // "\"Keep_it\"".
    const Case cases[] = {
        {R"({"message":"Saved"})", "Ok", std::nullopt, ""},
        {R"({"message":"Q","buttons":"OkCancel"})", "Ok", "Cancel", "Cancel"},
        {R"({"message":"Q","buttons":"YesNo"})", "Yes", "No", ""},
        {R"({"message":"Q","buttons":{"OkCustom":"Fine"}})", "Fine", std::nullopt, ""},
        {R"({"message":"Q","buttons":{"OkCancelCustom":["Discard","Keep_it"]}})", "Discard", "Keep_it", "Keep_it"},
        {R"({"message":"Q","buttons":null,"title":null})", "Ok", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        CallRig rig;
        rig.dialogs->pressed = c.pressed;
        const Outcome outcome = run(rig, "message", c.payload);
        EXPECT_TRUE(outcome.handled);
        ASSERT_EQ(rig.dialogs->messages.size(), 1u) << c.payload;
        EXPECT_EQ(rig.dialogs->messages[0].ok_label, c.ok);
        EXPECT_EQ(rig.dialogs->messages[0].cancel_label, c.cancel);
        EXPECT_TRUE(outcome.resolved);
        EXPECT_EQ(outcome.data, json_string(c.pressed.empty() ? c.ok : c.pressed));
    }
    CallRig rig;
    (void)run(rig, "message", R"({"message":"Careful","title":"Vestrel","kind":"warning"})");
    ASSERT_EQ(rig.dialogs->messages.size(), 1u);
    EXPECT_EQ(rig.dialogs->messages[0].message, "Careful");
    EXPECT_EQ(rig.dialogs->messages[0].title, std::optional<std::string>("Vestrel"));
    EXPECT_EQ(rig.dialogs->messages[0].kind, MessageKind::Warning);
}

TEST(DialogFacility, RejectsBadMessageArgumentsWithoutADialog) {
    // Each bad argument is handled but rejected with a JSON string naming the argument and the
    // command, and no dialog is shown.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "invalid args `message` for command `message`: command message missing required key message"},
        {R"({"message":3})", "invalid args `message` for command `message`: invalid type: integer `3`, expected a string"},
        {R"({"message":"m","kind":"loud"})",
         "invalid args `kind` for command `message`: unknown variant `loud`, expected one of `info`, `warning`, `error`"},
        {R"({"message":"m","buttons":"Maybe"})",
         "invalid args `buttons` for command `message`: unknown variant `Maybe`, expected one of `Ok`, `OkCancel`, "
         "`YesNo`, `OkCustom`, `OkCancelCustom`"},
        {R"({"message":"m","buttons":{"OkCancelCustom":["only one"]}})",
         "invalid args `buttons` for command `message`: invalid type: sequence, expected two labels"},
    };
    for (const auto& [payload, text] : cases) {
        CallRig rig;
        const Outcome outcome = run(rig, "message", payload);
        EXPECT_TRUE(outcome.handled);
        EXPECT_FALSE(outcome.resolved) << payload;
        EXPECT_EQ(outcome.data, json_string(text)) << payload;
        EXPECT_TRUE(rig.dialogs->messages.empty());
    }
}

TEST(DialogFacility, OpenAndSaveTakeTheirOptions) {
    CallRig rig;
    // Save splits defaultPath "/home/u/draft.md" into starting folder "/home/u" and suggested name
    // "draft.md"; for open, "/srv" becomes the starting folder. Empty options give no filters.
    rig.dialogs->answer = PickedPath{PickedPath::Form::FileSystemPath, "/home/u/a.md"};
    Outcome outcome = run(rig, "save",
                          R"({"options":{"title":"Save","defaultPath":"/home/u/draft.md",)"
                          R"("filters":[{"name":"Markdown","extensions":["md","markdown"]}]}})");
    EXPECT_EQ(outcome.data, R"("/home/u/a.md")");
    outcome = run(rig, "open", R"({"options":{"defaultPath":"/srv"}})");
    outcome = run(rig, "open", R"({"options":{}})");
    ASSERT_EQ(rig.dialogs->file_dialogs.size(), 3u);
    const auto& save = rig.dialogs->file_dialogs[0].second;
    EXPECT_EQ(rig.dialogs->file_dialogs[0].first, "save");
    EXPECT_EQ(save.title, std::optional<std::string>("Save"));
    EXPECT_EQ(save.starting_folder, std::optional<std::string>("/home/u"));
    EXPECT_EQ(save.suggested_file_name, std::optional<std::string>("draft.md"));
    ASSERT_EQ(save.filters.size(), 1u);
    EXPECT_EQ(save.filters[0].extensions, (std::vector<std::string>{"md", "markdown"}));
    EXPECT_EQ(rig.dialogs->file_dialogs[1].second.starting_folder, std::optional<std::string>("/srv"));
    EXPECT_TRUE(rig.dialogs->file_dialogs[2].second.filters.empty());

    // A rig with no answer set acts as a cancelled dialog, and open replies with JSON null.
    CallRig cancelled;
    EXPECT_EQ(run(cancelled, "open", "{}").data, "null");

    CallRig several;
    // Multiple selection is rejected before any dialog is shown.
    outcome = run(several, "open", R"({"options":{"multiple":true}})");
    EXPECT_FALSE(outcome.resolved);
    EXPECT_EQ(outcome.data,
              json_string("invalid args `options` for command `open`: selecting several files or a folder is not supported"));
    EXPECT_TRUE(several.dialogs->file_dialogs.empty());
}

TEST(DialogFacility, KnowsOnlyItsThreeCommands) {
    // Unknown names, a different letter case and the empty command are all left unhandled, and no
    // reply is sent.
    for (const char* command : {"confirm", "ask", "Message", ""}) {
        CallRig rig;
        EXPECT_FALSE(run(rig, command, R"({"message":"m"})").handled) << command;
        EXPECT_EQ(rig.reply->count, 0);
    }
    CallRig rig;
    EXPECT_EQ(rig.facility().name(), "dialog");
    // The facility adds one page script, and it must name both the message and the confirm
    // command.
    const auto scripts = rig.facility().page_scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("plugin:dialog|message"), std::string_view::npos);
    EXPECT_NE(scripts[0].find("plugin:dialog|confirm"), std::string_view::npos);
}

}  // namespace
}  // namespace scribane::uskel
