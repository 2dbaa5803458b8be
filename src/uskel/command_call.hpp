#pragma once
// One page call as the bridge hands it to a handler, and its single reply.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/allowed_command_table.hpp"

namespace scribane::uskel {

class Facility;

// What a handler may reach through the calling webview: its labels and the shell's facilities.
class WebviewHandle {
public:
    virtual ~WebviewHandle() = default;
    [[nodiscard]] virtual std::string label() const = 0;
    [[nodiscard]] virtual std::string window_label() const = 0;
    // The registered facility of that name, or null.
    [[nodiscard]] virtual std::shared_ptr<Facility> facility(std::string_view name) const = 0;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// The argument payload: a JSON text (the usual object of named arguments) or raw bytes.
struct InvokePayload {
    enum class Kind { Json, Raw };
    Kind kind = Kind::Json;
    std::string data;
};

// What goes back to the page: a resolve with a JSON text (or raw bytes), or a reject with a JSON value.
struct InvokeResponse {
    enum class Kind { Resolve, Reject };
    enum class Body { Json, Raw };
    Kind kind = Kind::Resolve;
    Body body = Body::Json;
    std::string data;
};

// What a command resolves with: a JSON text, or raw bytes.
struct Reply {
    InvokeResponse::Body body = InvokeResponse::Body::Json;
    std::string data;

    [[nodiscard]] static Reply json(std::string json_text) { return {InvokeResponse::Body::Json, std::move(json_text)}; }
    [[nodiscard]] static Reply raw(std::string bytes) { return {InvokeResponse::Body::Raw, std::move(bytes)}; }
    [[nodiscard]] static Reply null() { return json("null"); }
};

// Shared one-shot slot: the first reply takes the sender; a second reply is a fatal fault.
class ReplySlot {
public:
    using Sender = std::function<void(InvokeResponse)>;
    explicit ReplySlot(Sender sender) : sender_(std::move(sender)) {}
    [[nodiscard]] bool unanswered() const noexcept { return static_cast<bool>(sender_); }
    void send(InvokeResponse response);  // aborts the process if already used

private:
    Sender sender_;
};

class ReplyHandle {
public:
    ReplyHandle() = default;
    ReplyHandle(std::shared_ptr<ReplySlot> slot, std::string command, std::uint32_t callback, std::uint32_t error)
        : slot_(std::move(slot)), command_(std::move(command)), callback_(callback), error_(error) {}

    void resolve_json(std::string json_text) { send({InvokeResponse::Kind::Resolve, InvokeResponse::Body::Json, std::move(json_text)}); }
    void resolve_raw(std::string bytes) { send({InvokeResponse::Kind::Resolve, InvokeResponse::Body::Raw, std::move(bytes)}); }
    void reject_json(std::string json_value) { send({InvokeResponse::Kind::Reject, InvokeResponse::Body::Json, std::move(json_value)}); }
    void send(InvokeResponse response) { slot_->send(std::move(response)); }

    [[nodiscard]] const std::string& command() const noexcept { return command_; }
    [[nodiscard]] std::uint32_t callback() const noexcept { return callback_; }
    [[nodiscard]] std::uint32_t error_callback() const noexcept { return error_; }
    [[nodiscard]] bool replied() const noexcept { return !slot_ || !slot_->unanswered(); }

private:
    std::shared_ptr<ReplySlot> slot_;
    std::string command_;
    std::uint32_t callback_ = 0;
    std::uint32_t error_ = 0;
};

struct CallMessage {
    std::shared_ptr<WebviewHandle> webview;
    std::string command;  // exactly as the page sent it
    InvokePayload payload;
    Headers headers;
    // The sending document as the transport knows it; 0 when it knows none (its webview's main
    // document then stands for it).
    std::uint64_t document = 0;
};

struct CommandCall {
    CallMessage message;
    ReplyHandle reply;
    std::optional<std::vector<config::CommandRule>> rules;
};

// The program's command handler: true when it knew the command (and has replied).
using CommandHandler = std::function<bool(CommandCall)>;

}  // namespace scribane::uskel
