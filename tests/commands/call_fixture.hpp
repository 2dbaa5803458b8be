/*
 * Test doubles for running a command call without a real page. CallRig owns a FakeWebview whose
 * "dialog" facility wraps ScriptedDialogs, and a RecordedReply that the reply slot callback fills.
 * The Log and the RecordedReply are held by shared_ptr, so the test reads what the dialog back-end
 * and the reply callback wrote after the call has run.
 */
#pragma once
// Page calls for tests: a fake calling webview holding the facilities, and a reply slot that
// records the one reply.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "uskel/command_call.hpp"
#include "uskel/facilities/dialog_facility.hpp"

namespace scribane::testing {

class FakeWebview final : public uskel::WebviewHandle {
public:
    // std::less<> lets facility() look names up by string_view without building a std::string.
    std::map<std::string, std::shared_ptr<uskel::Facility>, std::less<>> facilities;

    [[nodiscard]] std::string label() const override { return "main"; }
    [[nodiscard]] std::string window_label() const override { return "main"; }
    // An unregistered name gives nullptr.
    [[nodiscard]] std::shared_ptr<uskel::Facility> facility(std::string_view name) const override {
        const auto it = facilities.find(name);
        return it == facilities.end() ? nullptr : it->second;
    }
};

// A dialog back-end that answers from a script and records what it was asked.
class ScriptedDialogs final : public uskel::DialogBackend {
public:
    struct Log {
        std::vector<std::pair<std::string, uskel::FileDialogRequest>> file_dialogs;  // "save"/"open"
        std::vector<uskel::MessageDialogRequest> messages;
        // Returned by both file dialogs; nullopt stands for the user cancelling.
        std::optional<uskel::PickedPath> answer;
        std::string pressed;  // empty: the ok label
    };

    explicit ScriptedDialogs(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    std::optional<uskel::PickedPath> show_save_dialog(uskel::FileDialogRequest request) override {
        log_->file_dialogs.emplace_back("save", std::move(request));
        return log_->answer;
    }
    std::optional<uskel::PickedPath> show_open_dialog(uskel::FileDialogRequest request) override {
        log_->file_dialogs.emplace_back("open", std::move(request));
        return log_->answer;
    }
    std::string show_message(uskel::MessageDialogRequest request) override {
        log_->messages.push_back(request);
        // Answers with the request's ok_label unless the script set a pressed label.
        return log_->pressed.empty() ? request.ok_label : log_->pressed;
    }

private:
    std::shared_ptr<Log> log_;
};

struct RecordedReply {
    // Counts every reply, so a test can check that exactly one was sent.
    int count = 0;
    uskel::InvokeResponse response;

    [[nodiscard]] bool resolved() const { return response.kind == uskel::InvokeResponse::Kind::Resolve; }
};

struct CallRig {
    std::shared_ptr<FakeWebview> webview = std::make_shared<FakeWebview>();
    std::shared_ptr<ScriptedDialogs::Log> dialogs = std::make_shared<ScriptedDialogs::Log>();
    std::shared_ptr<RecordedReply> reply = std::make_shared<RecordedReply>();

    CallRig() {
        webview->facilities["dialog"] =
            uskel::create_dialog_facility(std::make_unique<ScriptedDialogs>(dialogs));
    }

    [[nodiscard]] uskel::CommandCall call(std::string command, std::string payload,
                                          uskel::InvokePayload::Kind kind = uskel::InvokePayload::Kind::Json) {
        // The callback captures its own shared_ptr copy, so the record stays alive as long as the
        // slot does, even past the rig.
        auto record = reply;
        auto slot = std::make_shared<uskel::ReplySlot>([record](uskel::InvokeResponse response) {
            ++record->count;
            record->response = std::move(response);
        });
        uskel::CommandCall made;
        made.message.webview = webview;
        made.message.command = command;
        made.message.payload = {kind, std::move(payload)};
        // The command name is moved into the handle only after it was copied into the message.
        made.reply = uskel::ReplyHandle(slot, std::move(command), 1, 2);
        made.rules.emplace();
        return made;
    }

    // Throws if "dialog" was removed or holds another facility type.
    [[nodiscard]] uskel::DialogFacility& facility() {
        return dynamic_cast<uskel::DialogFacility&>(*webview->facilities.at("dialog"));
    }
};

}  // namespace scribane::testing
