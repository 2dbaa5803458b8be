// The bridge's message transport: the bridge script posts {cmd, callback, error, payload,
// headers, key} to the "uskelIpc" handler and the reply settles the posted message's promise
// with {ok, json} or {ok, raw}.
#include <jsc/jsc.h>

#include <cstring>
#include <optional>
#include <string>

#include "uskel/bridge.hpp"
#include "uskel/call_fields.hpp"
#include "uskel/gtk/gtk_shell.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel::gtk {

namespace {

struct MessageBinding {
    GtkShell* shell;
    WebKitWebView* view;
};

GObjectPtr<JSCValue> property(JSCValue* object, const char* name) {
    return GObjectPtr<JSCValue>(jsc_value_object_get_property(object, name));
}

std::optional<std::string> string_property(JSCValue* object, const char* name) {
    GObjectPtr<JSCValue> value = property(object, name);
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    GBytes* bytes = jsc_value_to_string_as_bytes(value.get());
    if (!bytes) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string text(data ? data : "", size);
    g_bytes_unref(bytes);
    return text;
}

std::optional<std::uint32_t> id_property(JSCValue* object, const char* name) {
    GObjectPtr<JSCValue> value = property(object, name);
    if (!value || !jsc_value_is_number(value.get())) return std::nullopt;
    return call_id_from_number(jsc_value_to_double(value.get()));
}

std::optional<Headers> header_property(JSCValue* object) {
    GObjectPtr<JSCValue> list = property(object, "headers");
    Headers headers;
    if (!list || jsc_value_is_undefined(list.get())) return headers;
    if (!jsc_value_is_array(list.get())) return std::nullopt;
    GObjectPtr<JSCValue> length_value = property(list.get(), "length");
    const double length = length_value ? jsc_value_to_double(length_value.get()) : 0;
    for (guint i = 0; i < static_cast<guint>(length); ++i) {
        GObjectPtr<JSCValue> pair(jsc_value_object_get_property_at_index(list.get(), i));
        if (!pair || !jsc_value_is_array(pair.get())) return std::nullopt;
        GObjectPtr<JSCValue> name(jsc_value_object_get_property_at_index(pair.get(), 0));
        GObjectPtr<JSCValue> value(jsc_value_object_get_property_at_index(pair.get(), 1));
        if (!jsc_value_is_string(name.get()) || !jsc_value_is_string(value.get())) return std::nullopt;
        gchar* name_text = jsc_value_to_string(name.get());
        gchar* value_text = jsc_value_to_string(value.get());
        headers.emplace_back(name_text, value_text);
        g_free(name_text);
        g_free(value_text);
    }
    return headers;
}

using SharedReply = std::shared_ptr<WebKitScriptMessageReply>;

// The reply of one posted call: when the bridge drops the call unanswered, the reply is kept
// by the shell instead of released, so the page's promise stays unsettled.
struct HeldReply {
    HeldReply(SharedReply held, GtkShell* owner) : reply(std::move(held)), shell(owner) {}
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;
    ~HeldReply() {
        if (!answered) shell->keep_unanswered(std::move(reply));
    }
    SharedReply reply;
    GtkShell* shell;
    bool answered = false;
};

void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, InvokeResponse response) {
    GObjectPtr<JSCValue> object(jsc_value_new_object(context, nullptr, nullptr));
    GObjectPtr<JSCValue> ok(jsc_value_new_boolean(context, response.kind == InvokeResponse::Kind::Resolve));
    jsc_value_object_set_property(object.get(), "ok", ok.get());
    if (response.body == InvokeResponse::Body::Json) {
        auto* owned = new std::string(std::move(response.data));
        GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                   [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
        GObjectPtr<JSCValue> json(jsc_value_new_string_from_bytes(context, bytes));
        g_bytes_unref(bytes);
        jsc_value_object_set_property(object.get(), "json", json.get());
    } else {
        GObjectPtr<JSCValue> raw(jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, response.data.size()));
        gsize length = 0;
        void* target = jsc_value_typed_array_get_data(raw.get(), &length);
        if (target && length == response.data.size()) std::memcpy(target, response.data.data(), length);
        jsc_value_object_set_property(object.get(), "raw", raw.get());
    }
    webkit_script_message_reply_return_value(reply, object.get());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    const auto& binding = *static_cast<MessageBinding*>(data);
    GtkShell& shell = *binding.shell;

    // A message this transport cannot read never reaches the bridge.
    if (!jsc_value_is_object(message)) {
        webkit_script_message_reply_return_error_message(reply, "malformed bridge message");
        return TRUE;
    }
    std::optional<std::string> command = string_property(message, "cmd");
    std::optional<std::string> key = string_property(message, "key");
    std::optional<std::string> payload = string_property(message, "payload");
    const std::optional<std::uint32_t> callback = id_property(message, "callback");
    const std::optional<std::uint32_t> error = id_property(message, "error");
    std::optional<Headers> headers = header_property(message);
    if (!command || !payload || !callback || !error || !headers) {
        webkit_script_message_reply_return_error_message(reply, "malformed bridge message");
        return TRUE;
    }
    // Answered, so that the page's call settles: the payload is not the JSON it must be.
    if (!is_json_text(*payload)) {
        send_reply(reply, jsc_value_get_context(message),
                   InvokeResponse{InvokeResponse::Kind::Reject, InvokeResponse::Body::Json, json_string(unreadable_json_body)});
        return TRUE;
    }
    std::shared_ptr<ShellWebview> webview = shell.webview_for(binding.view);
    const char* address = webkit_web_view_get_uri(binding.view);
    if (!webview || !address) {
        webkit_script_message_reply_return_error_message(reply, "the calling webview does not exist");
        return TRUE;
    }

    IncomingCall call;
    call.webview = std::move(webview);
    call.command = std::move(*command);
    call.payload = InvokePayload{InvokePayload::Kind::Json, std::move(*payload)};
    call.headers = std::move(*headers);
    // A message without a key (or with one that is not text) is dropped like one with a wrong key.
    call.key = key.value_or(std::string());
    call.callback = *callback;
    call.error = *error;
    call.page_address = address;

    webkit_script_message_reply_ref(reply);
    auto held = std::make_shared<HeldReply>(SharedReply(reply, webkit_script_message_reply_unref), &shell);
    std::shared_ptr<JSCContext> context = shared_ref(jsc_value_get_context(message));
    shell.state->bridge->submit(std::move(call), [held, context](InvokeResponse response) {
        held->answered = true;
        send_reply(held->reply.get(), context.get(), std::move(response));
    });
    return TRUE;  // the reply comes through `held`, now or later
}

}  // namespace

void connect_message_transport(GtkShell& shell, WebKitUserContentManager* manager, WebKitWebView* view) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, message_handler_name, nullptr);
    auto* binding = new MessageBinding{&shell, view};
    const std::string signal = std::string("script-message-with-reply-received::") + message_handler_name;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message), binding,
                          [](gpointer data, GClosure*) { delete static_cast<MessageBinding*>(data); },
                          GConnectFlags{});
}

}  // namespace scribane::uskel::gtk
