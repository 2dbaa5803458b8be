/*
 * Exercises the Bridge that takes calls from webviews: it checks the key, classifies the page's
 * origin, asks a decider, then routes an admitted call either to a facility (for
 * "plugin:<name>|<command>") or to the command handler, and each call gets at most one reply
 * through its sender. The fixture records every step (decider subjects, facility and handler log,
 * diagnostics, replies) so the tests can assert both order and what never happened. Admitted calls
 * that arrive while a handler runs wait in a bounded queue and are served in order afterwards. A
 * second reply on one slot is fatal.
 */
#include "uskel/bridge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "config/shell_configuration.hpp"
#include "uskel/authority_gate.hpp"
#include "uskel/shell_state.hpp"
#include "uskel/shell_webview.hpp"

namespace scribane::uskel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The key every valid call carries; from_text builds the bridge's key from the same text, and the
// wrong-key test offers near misses of it.
constexpr std::string_view key_text = "0123456789abcdef0123456789abcdef";
// An address on the editor host that the listing decider sees as a remote page; call() uses it by
// default.
const std::string remote_page = std::string("https://") + config::build::editor_host + "/scribane.php";

// A facility that records its commands and knows only "open".
class RecordingFacility final : public Facility {
public:
    // Holds a reference to the fixture's log, so that log must outlive the facility.
    explicit RecordingFacility(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    [[nodiscard]] std::string_view name() const noexcept override { return name_; }
    // Logs every command before deciding, so the log also shows commands it declines; returning
    // false leaves the answer to the bridge, which rejects with "Command <command> not found".
    bool handle(std::string_view command, CommandCall& call) override {
        log_.push_back(name_ + ":" + std::string(command));
        if (command != "open") return false;
        call.reply.resolve_json("\"opened\"");
        return true;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// One sender invocation: whether it resolved or rejected, and its JSON text.
struct Reply {
    InvokeResponse::Kind kind;
    std::string data;
};

class BridgeTest : public ::testing::Test {
protected:
    // Registers the only facility, named "dialog"; a "plugin:tray|..." call therefore finds no
    // facility.
    BridgeTest() { facilities->add(std::make_shared<RecordingFacility>("dialog", log)); }

    // A decider that admits what `allowed` lists, with one rule, and refuses the rest.
    CallDecider listing_decider() {
        // Records each subject before deciding, channel data fetches included, which are admitted
        // with no rules; listed commands get one empty CommandRule so the handler can be seen to
        // receive rules; names compare exactly, so a change of case or a trailing space is
        // refused.
        return [this](const CallSubject& subject) {
            subjects.push_back({std::string(subject.command), std::string(subject.window_label),
                                std::holds_alternative<config::LocalPage>(subject.origin), subject.kind});
            if (subject.kind == config::CallKind::ChannelDataFetch) return config::AccessDecision{config::Decision::Allowed, {}, {}};
            for (const auto& name : allowed) {
                if (name == subject.command) {
                    return config::AccessDecision{config::Decision::Allowed, {config::CommandRule{}}, {}};
                }
            }
            return config::AccessDecision{config::Decision::Refused, {}, not_allowed_text(subject.command)};
        };
    }

    Bridge make_bridge(CallDecider decider) {
        // Logs, records whether rules came with the call, then handles only pick_save_path;
        // returning false for anything else lets the bridge answer "Command <name> not found".
        CommandHandler handler = [this](CommandCall call) {
            log.push_back("handler:" + call.message.command);
            handler_rules.push_back(call.rules.has_value());
            if (call.message.command != "pick_save_path") return false;
            call.reply.resolve_json("null");
            return true;
        };
        // Every bridge built here accepts only key_text, treats own pages per default settings and
        // sends its diagnostic lines to the diagnostics vector.
        return Bridge(BridgeKey::from_text(std::string(key_text)), own_pages(config::ShellSettings{}), std::move(decider),
                      facilities, std::move(handler), [this](std::string_view line) { diagnostics.emplace_back(line); });
    }

    // Builds a call that passes the key check: a fresh webview labelled with the window name, the
    // two-byte JSON payload "{}", and callback and error ids 1 and 2.
    IncomingCall call(std::string command, std::string page = remote_page, std::string window = "main") {
        IncomingCall incoming;
        incoming.webview = std::make_shared<ShellWebview>(window, window, facilities);
        incoming.command = std::move(command);
        incoming.payload = {InvokePayload::Kind::Json, "{}"};
        incoming.key = std::string(key_text);
        incoming.callback = 1;
        incoming.error = 2;
        incoming.page_address = std::move(page);
        return incoming;
    }

    // Sender that stores each response; a call that gets no reply leaves replies unchanged.
    ReplySlot::Sender recorder() {
        return [this](InvokeResponse response) { replies.push_back({response.kind, response.data}); };
    }

    struct Subject {
        std::string command;
        std::string window;
        bool local;
        config::CallKind kind;
    };

    // Shared by the bridge and by every webview that call() creates.
    std::shared_ptr<FacilityList> facilities = std::make_shared<FacilityList>();
    std::vector<std::string> log;
    std::vector<bool> handler_rules;
    std::vector<std::string> diagnostics;
    std::vector<Reply> replies;
    std::vector<Subject> subjects;
    // Commands the listing decider admits; "plugin:dialog|confirm" and case or space variants are
    // not listed, so they are refused.
    std::vector<std::string> allowed{"pick_save_path", "read_text_file", "plugin:dialog|open", "plugin:dialog|save",
                                     "plugin:dialog", "plugin:tray|new"};
};

TEST_F(BridgeTest, WrongKeyGetsNoReplyAndOneLineWithoutTheKey) {
    Bridge bridge = make_bridge(listing_decider());
    // An empty key, the key with its last character changed, its first half, and the key with one
    // more character: length counts as well as content.
    const std::vector<std::string> offers{"", "0123456789abcdef0123456789abcdee", "0123456789abcdef", std::string(key_text) + "0"};
    for (const std::string& offered : offers) {
        IncomingCall incoming = call("pick_save_path");
        incoming.key = offered;
        bridge.submit(std::move(incoming), recorder());
    }
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(subjects.empty()) << "a call without the key never reaches the authority";
    // One diagnostic line per refused call, none of which may echo the key or span more than one
    // line.
    ASSERT_EQ(diagnostics.size(), 4u);
    for (const std::string& line : diagnostics) {
        EXPECT_THAT(line, Not(HasSubstr(std::string(key_text))));
        EXPECT_THAT(line, Not(HasSubstr("\n")));
    }
}

TEST_F(BridgeTest, RefusalsAndRoutingGiveTheBridgeTexts) {
    struct Case {
        std::string command;
        InvokeResponse::Kind kind;
        std::string reply;
    };
    // Traces: read_text_file is admitted but the handler declines, so "not found";
    // "plugin:dialog|save" reaches the dialog facility, which declines, and the reply names only
    // the part after "|"; "plugin:dialog" hands the facility an empty command; tray is admitted
    // but has no facility; unlisted names are refused before any routing.
    const std::vector<Case> cases{
        {"pick_save_path", InvokeResponse::Kind::Resolve, "null"},
        {"read_text_file", InvokeResponse::Kind::Reject, "\"Command read_text_file not found\""},
        {"Pick_save_path ", InvokeResponse::Kind::Reject, "\"Command Pick_save_path  not allowed by ACL\""},
        {"plugin:dialog|open", InvokeResponse::Kind::Resolve, "\"opened\""},
        {"plugin:dialog|save", InvokeResponse::Kind::Reject, "\"Command save not found\""},
        {"plugin:dialog", InvokeResponse::Kind::Reject, "\"Command  not found\""},
        {"plugin:dialog|confirm", InvokeResponse::Kind::Reject, "\"Command plugin:dialog|confirm not allowed by ACL\""},
        {"plugin:tray|new", InvokeResponse::Kind::Reject, "\"plugin tray not found\""},
        {"plugin:pick_save_path", InvokeResponse::Kind::Reject, "\"Command plugin:pick_save_path not allowed by ACL\""},
    };
    Bridge bridge = make_bridge(listing_decider());
    for (const Case& c : cases) {
        replies.clear();
        bridge.submit(call(c.command), recorder());
        ASSERT_EQ(replies.size(), 1u) << c.command;
        EXPECT_EQ(replies[0].kind, c.kind) << c.command;
        EXPECT_EQ(replies[0].data, c.reply) << c.command;
    }
    // Refused calls reach neither the handler nor a facility, so confirm and the two unlisted
    // names are absent from the log.
    EXPECT_THAT(log, ElementsAre("handler:pick_save_path", "handler:read_text_file", "dialog:open", "dialog:save", "dialog:"));
    EXPECT_THAT(handler_rules, ElementsAre(true, true)) << "the handler gets the admitting rules";
}

TEST_F(BridgeTest, OriginIsClassifiedBeforeTheAuthorityIsAsked) {
    Bridge bridge = make_bridge(listing_decider());
    bridge.submit(call("pick_save_path", remote_page), recorder());
    bridge.submit(call("pick_save_path", "uskel://uskel.localhost/index.html"), recorder());
    bridge.submit(call("pick_save_path", remote_page, "other"), recorder());
    bridge.submit(call(std::string(channel_fetch_command)), recorder());
    ASSERT_EQ(subjects.size(), 4u);
    EXPECT_FALSE(subjects[0].local);
    EXPECT_TRUE(subjects[1].local);
    EXPECT_EQ(subjects[2].window, "other");
    EXPECT_EQ(subjects[0].kind, config::CallKind::Ordinary);
    EXPECT_EQ(subjects[3].kind, config::CallKind::ChannelDataFetch);
}

TEST_F(BridgeTest, UnreadableOriginIsRefusedAsNotAllowed) {
    Bridge bridge = make_bridge(listing_decider());
    // Unparsable page addresses get the same ACL text as a refused command and never reach the
    // handler.
    for (const char* page : {"null", "", "not a url"}) bridge.submit(call("pick_save_path", page), recorder());
    ASSERT_EQ(replies.size(), 3u);
    for (const Reply& reply : replies) EXPECT_EQ(reply.data, "\"Command pick_save_path not allowed by ACL\"");
    EXPECT_TRUE(log.empty());
}

TEST_F(BridgeTest, CallsArrivingWhileAHandlerRunsWaitAndAreServedInOrder) {
    // Optional so the handler lambda can capture the bridge before it is constructed.
    std::optional<Bridge> bridge;
    std::vector<std::string> events;
    CommandHandler handler = [&](CommandCall c) {
        events.push_back("start " + c.message.command);
        if (c.message.command == "pick_save_path") {
            // As if a dialog's nested loop delivered two more calls.
            bridge->submit(call("pick_open_path"), [&](InvokeResponse) { events.push_back("reply pick_open_path"); });
            bridge->submit(call("read_text_file"), [&](InvokeResponse) { events.push_back("reply read_text_file"); });
        }
        // The reply is sent at once, before the handler returns, which is why each "reply" event
        // comes before its "end".
        c.reply.resolve_json("null");
        events.push_back("end " + c.message.command);
        return true;
    };
    bridge.emplace(BridgeKey::from_text(std::string(key_text)), own_pages(config::ShellSettings{}),
                   [](const CallSubject&) { return config::AccessDecision{config::Decision::Allowed, {}, {}}; },
                   facilities, handler, [](std::string_view) {});
    bridge->submit(call("pick_save_path"), [&](InvokeResponse) { events.push_back("reply pick_save_path"); });
    // The two nested calls start only after the outer handler ends, in submission order, each
    // running to completion before the next.
    EXPECT_THAT(events, ElementsAre("start pick_save_path", "reply pick_save_path", "end pick_save_path",
                                    "start pick_open_path", "reply pick_open_path", "end pick_open_path",
                                    "start read_text_file", "reply read_text_file", "end read_text_file"));
}

TEST_F(BridgeTest, BehindARunningHandlerOnlyAdmittedCallsWaitAndWithinBounds) {
    std::optional<Bridge> bridge;
    std::vector<std::string> events;
    // Tags each reply with the command and the payload size, and with the rejection text when it
    // rejects.
    auto submit = [&](IncomingCall incoming) {
        const std::string name = incoming.command + " " + std::to_string(incoming.payload.data.size());
        bridge->submit(std::move(incoming), [&events, name](InvokeResponse response) {
            events.push_back("reply " + name + (response.kind == InvokeResponse::Kind::Reject ? " " + response.data : ""));
        });
    };
    auto sized = [&](std::string command, std::size_t size) {
        IncomingCall incoming = call(std::move(command));
        incoming.payload.data.assign(size, ' ');
        return incoming;
    };
    CommandHandler handler = [&](CommandCall c) {
        events.push_back("start " + c.message.command);
        if (c.message.command == "pick_save_path") {
            // As if a dialog's nested loop delivered these while it is open.
            IncomingCall keyless = sized("write_text_file", 10);
            // With an empty key the call is dropped with a diagnostic line and no reply, and takes
            // no queue room.
            keyless.key = "";
            submit(std::move(keyless));
            // From a foreign origin: refused by the decider at once, even while a handler runs,
            // and never queued.
            submit(call("write_text_file", "https://evil.example/"));
            // Queued: 60 of the 100 bytes are taken, 40 are left.
            submit(sized("read_text_file", 60));
            submit(sized("read_text_file", 41));  // over the bytes still free
            // Exactly the 40 bytes left, so it queues; the queue now holds 2 calls and 100 bytes.
            submit(sized("read_text_file", 40));
            submit(sized("read_text_file", 0));  // over the number of calls
            events.push_back("queued " + std::to_string(bridge->queued_calls()));
        }
        c.reply.resolve_json("null");
        return true;
    };
    // QueueBounds{2, 100}: at most two waiting calls and 100 payload bytes among them.
    bridge.emplace(BridgeKey::from_text(std::string(key_text)), own_pages(config::ShellSettings{}), listing_decider(),
                   facilities, handler, [&](std::string_view) { events.push_back("dropped"); }, QueueBounds{2, 100});
    submit(call("pick_save_path"));
    // The rejection sent at once to a call that does not fit, shown after the space the event
    // format adds.
    const std::string busy = " \"Command read_text_file refused: too many calls are waiting for the one being served\"";
    // Every refusal happens synchronously inside the outer handler; the queued 60- and 40-byte
    // calls run after its reply, in order.
    EXPECT_THAT(events, ElementsAre("start pick_save_path", "dropped",
                                    "reply write_text_file 2 \"Command write_text_file not allowed by ACL\"",
                                    "reply read_text_file 41" + busy, "reply read_text_file 0" + busy, "queued 2",
                                    "reply pick_save_path 2", "start read_text_file", "reply read_text_file 60",
                                    "start read_text_file", "reply read_text_file 40"));
    EXPECT_EQ(bridge->queued_calls(), 0u);

    // Once served, the queue's room is free again.
    events.clear();
    // Submitted while no handler runs, so it starts at once; 100 bytes is the whole byte bound.
    submit(sized("read_text_file", 100));
    EXPECT_THAT(events, ElementsAre("start read_text_file", "reply read_text_file 100"));
}

TEST(ReplySlotDeathTest, SecondReplyIsFatal) {
    // Copies of a ReplyHandle share one ReplySlot, so a reply through either marks both as
    // replied.
    auto slot = std::make_shared<ReplySlot>([](InvokeResponse) {});
    ReplyHandle first(slot, "write_text_file", 1, 2);
    ReplyHandle second = first;
    first.resolve_json("null");
    EXPECT_TRUE(second.replied());
    // The second reply aborts the process with a message containing "replied twice".
    EXPECT_DEATH(second.reject_json("\"again\""), "replied twice");
}

TEST_F(BridgeTest, HandlerThatRepliesAndReportsNotHandledIsFatal) {
    // Replies and then returns false, so the bridge also tries its not-found rejection on the same
    // slot: a second reply.
    CommandHandler liar = [](CommandCall c) {
        c.reply.resolve_json("null");
        return false;
    };
    Bridge bridge(BridgeKey::from_text(std::string(key_text)), own_pages(config::ShellSettings{}), listing_decider(),
                  facilities, liar, [](std::string_view) {});
    EXPECT_DEATH(bridge.submit(call("pick_save_path"), [](InvokeResponse) {}), "replied twice");
}

// The bridge with the program's own authority: the capability set decides.
TEST(BridgeWithBuiltInAuthority, AdmitsOnlyTheMainWindowOnTheEditorSiteOrOwnPages) {
    // The real configuration and its access authority, with no facilities registered.
    const config::ShellConfiguration configuration = config::build_shell_configuration(config::empty_asset_table());
    auto facilities = std::make_shared<FacilityList>();
    std::vector<std::string> handled;
    Bridge bridge(BridgeKey::from_text(std::string(key_text)), own_pages(configuration.settings),
                  make_authority_decider(configuration.access_authority), facilities,
                  [&](CommandCall c) {
                      handled.push_back(c.message.command);
                      c.reply.resolve_json("null");
                      return true;
                  },
                  [](std::string_view) {});
    const std::string host = config::build::editor_host;
    struct Case {
        std::string page;
        std::string window;
        std::string command;
        std::string reply;
    };
    const std::string refused = "\"Command pick_save_path not allowed by ACL\"";
    const std::vector<Case> cases{
        {"https://" + host + "/scribane.php", "main", "pick_save_path", "null"},
        {"https://" + host, "main", "pick_save_path", "null"},  // an Origin header
        {"https://" + host + "/other/page?q=1#top", "main", "pick_save_path", "null"},
        {"uskel://uskel.localhost/index.html", "main", "pick_save_path", "null"},
        {"http://" + host + "/scribane.php", "main", "pick_save_path", refused},
        {"https://" + host + ":8443", "main", "pick_save_path", refused},
        {"https://evil.example", "main", "pick_save_path", refused},
        {"https://" + host, "Main", "pick_save_path", refused},
        {"uskel://uskel.localhost/index.html", "other", "pick_save_path", refused},
        // Not the shell's pages here: a server of the machine could answer at these addresses.
        {"http://uskel.localhost/index.html", "main", "pick_save_path", refused},
        {"https://uskel.localhost:3000/", "main", "pick_save_path", refused},
        {"https://" + host, "main", "plugin:dialog|confirm", "\"Command plugin:dialog|confirm not allowed by ACL\""},
        {"https://" + host, "main", "plugin:tray|new", "\"plugin tray not found\""},
        {"https://evil.example", "other", std::string(channel_fetch_command), "\"plugin __USKEL_CHANNEL__ not found\""},
    };
    for (const Case& c : cases) {
        IncomingCall incoming;
        incoming.webview = std::make_shared<ShellWebview>(c.window, c.window, facilities);
        incoming.command = c.command;
        incoming.key = std::string(key_text);
        incoming.page_address = c.page;
        std::optional<std::string> reply;
        bridge.submit(std::move(incoming), [&](InvokeResponse r) { reply = r.data; });
        ASSERT_TRUE(reply) << c.page << " " << c.window;
        EXPECT_EQ(*reply, c.reply) << c.page << " " << c.window << " " << c.command;
    }
    // Only the first four cases reach the handler; the channel fetch passes the authority even
    // from a foreign page in another window, but finds no facility.
    EXPECT_EQ(handled.size(), 4u);
}

}  // namespace
}  // namespace scribane::uskel
