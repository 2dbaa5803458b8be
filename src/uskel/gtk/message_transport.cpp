// The bridge's message transport: the shell's web process module gives every document a function
// of its own, bound to the document's security origin when the document was created; a call
// through it arrives here as a user message (bridge_protocol.hpp) and is judged by that origin.
// A call the bridge drops is released unreplied, which the module takes as "no answer". Scripts
// for one document go back as run messages to the page, which the module runs in that document
// only. The module's news of documents keeps each webview's document registry.
#include "uskel/gtk/message_transport.hpp"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "uskel/bridge.hpp"
#include "uskel/gtk/bridge_protocol.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel::gtk {

namespace {


struct MessageBinding {
    GtkShell* shell;
    WebKitWebView* view;
};

std::string byte_string(GVariant* array) {
    gsize size = 0;
    const void* data = g_variant_get_fixed_array(array, &size, 1);
    return size == 0 ? std::string() : std::string(static_cast<const char*>(data), size);
}

void send_reply(WebKitUserMessage* message, InvokeResponse response) {
    const bool resolved = response.kind == InvokeResponse::Kind::Resolve;
    const char status = response.body == InvokeResponse::Body::Json
                            ? (resolved ? protocol::resolved_json : protocol::rejected_json)
                            : (resolved ? protocol::resolved_bytes : protocol::rejected_bytes);
    response.data.insert(response.data.begin(), status);
    const GBytesPtr bytes = bytes_owning(std::move(response.data));
    GVariant* reply = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes.get(), TRUE);
    webkit_user_message_send_reply(message, webkit_user_message_new(protocol::call_message, reply));
}

void reject_now(WebKitUserMessage* message, std::string_view why) {
    send_reply(message, InvokeResponse{InvokeResponse::Kind::Reject, InvokeResponse::Body::Json, json_string(why)});
}

// The module's news of the view's documents: one created (and the one it replaced in its frame),
// or one whose frame went. Documents that are gone take their listeners with them.
void on_document_message(GtkShell& shell, WebKitWebView* view, const char* name, GVariant* fields) {
    const std::shared_ptr<ShellWebview> webview = shell.webview_for(view);
    if (!webview || !fields) return;
    DocumentRegistry& documents = webview->documents();
    if (std::strcmp(name, protocol::document_message) == 0 && g_variant_is_of_type(fields, G_VARIANT_TYPE(protocol::document_type))) {
        guint64 id = 0;
        const gchar* origin = nullptr;
        const gchar* secret = nullptr;
        guint64 main_document = 0;
        guint64 replaced = 0;
        g_variant_get(fields, "(t&s&stt)", &id, &origin, &secret, &main_document, &replaced);
        if (replaced != 0) documents.gone(replaced);
        documents.created(PageDocument{id, origin, BridgeKey::from_text(secret), main_document});
    } else if (std::strcmp(name, protocol::gone_message) == 0 && g_variant_is_of_type(fields, G_VARIANT_TYPE(protocol::gone_type))) {
        guint64 id = 0;
        g_variant_get(fields, "(t)", &id);
        documents.gone(id);
    } else {
        return;
    }
    shell.core.forget_gone_documents();
}

gboolean on_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
    const auto& binding = *static_cast<MessageBinding*>(data);
    GtkShell& shell = *binding.shell;
    const char* name = webkit_user_message_get_name(message);
    if (std::strcmp(name, protocol::call_message) != 0) {
        if (std::strcmp(name, protocol::document_message) != 0 && std::strcmp(name, protocol::gone_message) != 0) return FALSE;
        on_document_message(shell, view, name, webkit_user_message_get_parameters(message));
        return TRUE;
    }
    GVariant* fields = webkit_user_message_get_parameters(message);
    // A message this transport cannot read never reaches the bridge.
    if (!fields || !g_variant_is_of_type(fields, G_VARIANT_TYPE(protocol::call_type))) {
        reject_now(message, "malformed bridge message");
        return TRUE;
    }
    std::shared_ptr<ShellWebview> webview = shell.webview_for(binding.view);
    if (!webview) {
        reject_now(message, "the calling webview does not exist");
        return TRUE;
    }

    guint64 document = 0;
    const gchar* origin = nullptr;
    GVariant* command = nullptr;
    const gchar* key = nullptr;
    GVariantIter* header_iter = nullptr;
    GVariant* payload = nullptr;
    g_variant_get(fields, "(t&s@ay&sa(ss)@ay)", &document, &origin, &command, &key, &header_iter, &payload);
    const GVariantPtr held_command(command);
    const GVariantPtr held_payload(payload);
    const GVariantIterPtr headers(header_iter);
    // A call without the key is dropped before anything of it is copied; so is one from a
    // document that is gone (it left its frame, or its page went).
    if (!shell.state->bridge->accepts_key(key)) return TRUE;  // released unreplied
    if (!webview->documents().live(document)) {
        shell.state->bridge->drop_undocumented();
        return TRUE;
    }
    IncomingCall call;
    call.command = byte_string(command);
    call.payload = InvokePayload{InvokePayload::Kind::Json, byte_string(payload)};
    const gchar* header = nullptr;
    const gchar* value = nullptr;
    while (g_variant_iter_next(headers.get(), "(&s&s)", &header, &value)) call.headers.emplace_back(header, value);

    // Answered, so that the page's call settles: the payload is not the JSON it must be.
    if (!is_json_text(call.payload.data)) {
        reject_now(message, unreadable_json_body);
        return TRUE;
    }
    call.webview = std::move(webview);
    call.key = key;
    // The origin the sending document had when it was created; never the view's address.
    call.page_address = origin;
    // Scripts the call's facility sends later go to this document alone.
    call.document = document;

    std::shared_ptr<WebKitUserMessage> held = shared_ref(message);
    shell.state->bridge->submit(std::move(call), [held](InvokeResponse response) {
        send_reply(held.get(), std::move(response));
    });
    return TRUE;  // replied through `held`, now or later; released unreplied when dropped
}

}  // namespace

void connect_message_transport(GtkShell& shell, WebKitWebView* view) {
    auto* binding = new MessageBinding{&shell, view};
    g_signal_connect_data(view, "user-message-received", G_CALLBACK(on_message), binding,
                          [](gpointer data, GClosure*) { delete static_cast<MessageBinding*>(data); },
                          GConnectFlags{});
}

void connect_page_extension(WebKitWebContext* context) {
    g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(+[](WebKitWebContext* starting, gpointer) {
                         static std::uint32_t next_process = 1;
                         webkit_web_context_set_web_extensions_initialization_user_data(
                             starting, g_variant_new(protocol::initialization_type, protocol::page_function_name, next_process++));
                     }),
                     nullptr);
}

void run_in_document(WebKitWebView* view, std::uint64_t document, std::string_view script) {
    const GBytesPtr bytes(g_bytes_new(script.data(), script.size()));
    GVariant* fields[] = {g_variant_new_uint64(document),
                          g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes.get(), TRUE)};
    webkit_web_view_send_message_to_page(view, webkit_user_message_new(protocol::run_message, g_variant_new_tuple(fields, 2)),
                                         nullptr, nullptr, nullptr);
}

}  // namespace scribane::uskel::gtk
