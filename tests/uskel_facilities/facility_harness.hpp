/*
 * Lets tests run a facility command without a bridge. call() wraps the payload in a CallMessage
 * and a ReplyHandle whose slot writes the reply into a shared Outcome, then returns a copy of that
 * Outcome once handle() returns. A reply that arrives after handle() returns is not in the copy.
 * RecordingSink keeps every script a facility sends and answers is_current from its gone set.
 * callback_value and callback_id read the runCallback arguments out of a recorded script.
 */
#pragma once
// Calls a facility command as the bridge would and records the one reply.

#include <simdjson.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/fake_webview.hpp"
#include "uskel/command_call.hpp"
#include "uskel/facilities/page_sink.hpp"
#include "uskel/facility.hpp"

namespace scribane::uskel::testing {

using scribane::testing::FakeWebview;

// handled says whether the facility took the command; response stays empty until a reply comes.
struct Outcome {
    bool handled = false;
    std::optional<InvokeResponse> response;

    [[nodiscard]] bool resolved() const { return response && response->kind == InvokeResponse::Kind::Resolve; }
    [[nodiscard]] bool rejected() const { return response && response->kind == InvokeResponse::Kind::Reject; }
    // Needs a reply to be present; check resolved() or rejected() first.
    [[nodiscard]] const std::string& data() const { return response->data; }
    // The rejection's text (a JSON string).
    [[nodiscard]] std::string error() const {
        // Returns a marker text instead of failing, so a broken EXPECT_EQ shows what actually came
        // back.
        if (!rejected()) return "<not rejected: " + (response ? response->data : std::string("no reply")) + ">";
        simdjson::dom::parser parser;
        std::string_view text;
        // Rejection data is a JSON string literal; parsing it yields the unquoted, unescaped text.
        if (parser.parse(response->data).get_string().get(text) != simdjson::SUCCESS) return "<not a string>";
        return std::string(text);
    }
};

inline Outcome call(Facility& facility, std::string_view command, std::string payload,
                    std::shared_ptr<WebviewHandle> webview = std::make_shared<FakeWebview>(),
                    InvokePayload::Kind kind = InvokePayload::Kind::Json, std::uint64_t document = 0) {
    auto outcome = std::make_shared<Outcome>();
    // The slot holds its own reference to outcome, so a reply written after call returns still has
    // an object to land in.
    auto slot = std::make_shared<ReplySlot>([outcome](InvokeResponse response) { outcome->response = std::move(response); });
    // The document defaults to 0 when a test does not pass one.
    CommandCall command_call{CallMessage{std::move(webview), std::string(command), InvokePayload{kind, std::move(payload)}, {}, document},
                             ReplyHandle(slot, std::string(command), 1, 2), std::nullopt};
    outcome->handled = facility.handle(command, command_call);
    return *outcome;
}

// Records every script a facility sends to the pages.
class RecordingSink final : public PageSink {
public:
    void evaluate(const PageTarget& target, std::string script) override {
        scripts.emplace_back(target.webview, std::move(script));
        documents.push_back(target.document);
    }
    [[nodiscard]] bool is_current(const PageTarget& target) const override {
        // A target counts as current unless its exact (label, document) pair was put in gone.
        return !gone.contains({target.webview, target.document});
    }
    std::vector<std::pair<std::string, std::string>> scripts;  // webview label, script
    std::vector<std::uint64_t> documents;                      // the document of each script
    std::set<std::pair<std::string, std::uint64_t>> gone;      // documents that left: webview label, id
};

// The JSON value of the runCallback(id, value) call in a recorded script.
inline std::string callback_value(const std::string& script) {
    // Returns an empty string when the script has no runCallback.
    const auto open = script.find("runCallback(");
    if (open == std::string::npos) return {};
    const auto comma = script.find(',', open);
    const auto close = script.rfind(");})();");
    // Takes the text after the first comma following runCallback( up to the last ");})();", so
    // "runCallback(41,{"a":1});})();" gives {"a":1}.
    return script.substr(comma + 1, close - comma - 1);
}

inline std::uint32_t callback_id(const std::string& script) {
    // Adding 12 skips the text "runCallback("; the id is the digits up to the next comma. The
    // script must contain a runCallback call.
    const auto open = script.find("runCallback(") + 12;
    return static_cast<std::uint32_t>(std::stoul(script.substr(open, script.find(',', open) - open)));
}

}  // namespace scribane::uskel::testing
