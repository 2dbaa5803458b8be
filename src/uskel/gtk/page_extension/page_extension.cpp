// The shell's module in the browser engine's web processes. For every new document of every
// frame it binds a function to that document alone, with the document's own security origin
// read as the document is created, before any script of the page has run, and tells the shell
// of the document. A call through the function goes to the shell as a user message carrying
// that origin; the shell judges the call by it. What the messages carry: bridge_protocol.hpp.
//
// The engine announces only documents that may run script: a frame's next document without
// script (sandboxed, or a later part of a replacing load) arrives unannounced. So a script the
// shell sends for a document runs only after a test that the frame still shows that very
// document; one that left is reported gone.
//
// Self-contained on purpose (GLib, JavaScriptCore, the web process API and header-only files):
// it runs in WebKit's processes, not in the program.
#include <sys/random.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "uskel/glib/owners.hpp"
#include "uskel/gtk/bridge_protocol.hpp"

namespace {

namespace protocol = scribane::uskel::gtk::protocol;
using scribane::uskel::gtk::GBytesPtr;
using scribane::uskel::gtk::GCharPtr;
using scribane::uskel::gtk::GErrorOwner;
using scribane::uskel::gtk::GObjectPtr;
using scribane::uskel::gtk::GVariantPtr;

WebKitWebExtension* the_extension = nullptr;
// A script world of the module's own: no script of any page ever reaches its wrappers of the
// window, so what it reads there is the document's, whatever a page did to its own world.
WebKitScriptWorld* own_world = nullptr;
std::string function_name;
std::uint64_t process_ids = 0;  // this process's number in the high half
std::uint32_t next_document = 1;

// What a frame keeps about its current document (as the frame's data, gone with the frame).
struct FrameDocument {
    std::uint64_t page_id;
    std::uint64_t id;
};
inline constexpr const char* frame_document_key = "uskel-document";

// The current document of every live frame, by document id.
std::unordered_map<std::uint64_t, WebKitFrame*> current_documents;

// In the module's own world, each window holds a test of whether it still shows the document it
// was announced with: the test keeps that document and compares it with the window's current
// one. A frame's next document always has a new document object, and a new window unless the
// engine kept the frame's first one; on a new window the name finds no such test (a named
// element or frame at most, which never answers true).
inline constexpr const char* mark_script = "globalThis.__uskelShows = (d => () => document === d)(document); self.origin";
inline constexpr const char* shown_test = "__uskelShows";

void tell_view(std::uint64_t page_id, const char* name, GVariant* fields) {
    WebKitWebPage* page = the_extension ? webkit_web_extension_get_page(the_extension, page_id) : nullptr;
    // Floating: taken by the send, or held here and released.
    GObjectPtr<WebKitUserMessage> message(WEBKIT_USER_MESSAGE(g_object_ref_sink(webkit_user_message_new(name, fields))));
    if (page) webkit_web_page_send_message_to_view(page, message.get(), nullptr, nullptr, nullptr);
}

// The document `id` is gone: no frame shows it any longer.
void report_gone(std::uint64_t page_id, std::uint64_t id) {
    current_documents.erase(id);
    tell_view(page_id, protocol::gone_message, g_variant_new(protocol::gone_type, static_cast<guint64>(id)));
}

// The current main-frame document of every live page, by page id.
std::unordered_map<std::uint64_t, std::uint64_t> main_documents;

// Makes `id` the frame's current document; gives the one it replaced, 0 for none.
std::uint64_t set_current_document(WebKitFrame* frame, std::uint64_t page_id, std::uint64_t id) {
    auto* held = static_cast<FrameDocument*>(g_object_get_data(G_OBJECT(frame), frame_document_key));
    std::uint64_t replaced = 0;
    if (held) {
        replaced = held->id;
        current_documents.erase(held->id);  // the frame's previous document is gone
        *held = FrameDocument{page_id, id};
    } else {
        g_object_set_data_full(G_OBJECT(frame), frame_document_key, new FrameDocument{page_id, id}, [](gpointer data) {
            auto* gone = static_cast<FrameDocument*>(data);
            if (gone->id != 0) report_gone(gone->page_id, gone->id);  // 0: it left before, and the shell was told
            delete gone;
        });
    }
    current_documents[id] = frame;
    return replaced;
}

// The frame whose current document is `id` in `page`, or null.
WebKitFrame* frame_of_document(WebKitWebPage* page, std::uint64_t id) {
    const auto found = current_documents.find(id);
    if (found == current_documents.end()) return nullptr;
    const auto* held = static_cast<FrameDocument*>(g_object_get_data(G_OBJECT(found->second), frame_document_key));
    return held && held->id == id && held->page_id == webkit_web_page_get_id(page) ? found->second : nullptr;
}

// Whether the frame still shows the document last announced for it. Asked in the module's own
// world, which no page script reaches: nothing a page writes on a window can make this true.
bool shows_announced_document(WebKitFrame* frame) {
    const GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, own_world));
    if (!context) return false;
    const GObjectPtr<JSCValue> test(jsc_context_get_value(context.get(), shown_test));
    GObjectPtr<JSCValue> shown;
    if (test && jsc_value_is_function(test.get())) shown = GObjectPtr<JSCValue>(jsc_value_function_call(test.get(), G_TYPE_NONE));
    jsc_context_clear_exception(context.get());
    return shown && jsc_value_is_boolean(shown.get()) && jsc_value_to_boolean(shown.get());
}

// The frame's document `id` left it unannounced: the frame shows no document the shell knows.
void forget_left_document(WebKitFrame* frame, std::uint64_t page_id, std::uint64_t id) {
    if (auto* held = static_cast<FrameDocument*>(g_object_get_data(G_OBJECT(frame), frame_document_key))) held->id = 0;
    if (const auto main = main_documents.find(page_id); main != main_documents.end() && main->second == id) main->second = 0;
    report_gone(page_id, id);
}

// The frame that shows the document `id` of `page` now, or null. A document found to have left
// its frame unannounced is reported gone.
WebKitFrame* frame_showing(WebKitWebPage* page, std::uint64_t id) {
    WebKitFrame* frame = frame_of_document(page, id);
    if (!frame || shows_announced_document(frame)) return frame;
    forget_left_document(frame, webkit_web_page_get_id(page), id);
    return nullptr;
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
    if (std::strcmp(webkit_user_message_get_name(message), protocol::run_message) != 0) return FALSE;
    GVariant* fields = webkit_user_message_get_parameters(message);
    if (!fields || !g_variant_is_of_type(fields, G_VARIANT_TYPE(protocol::run_type))) return TRUE;
    guint64 id = 0;
    GVariant* script = nullptr;
    g_variant_get(fields, "(t@ay)", &id, &script);
    const GVariantPtr held_script(script);
    if (WebKitFrame* frame = frame_showing(page, id)) {
        const GObjectPtr<JSCContext> context(
            webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default()));
        gsize size = 0;
        const auto* code = static_cast<const char*>(g_variant_get_fixed_array(script, &size, 1));
        if (context && size > 0) {
            const GObjectPtr<JSCValue> result(jsc_context_evaluate(context.get(), code, static_cast<gssize>(size)));
            jsc_context_clear_exception(context.get());
        }
    }
    return TRUE;
}

// What a document's function is bound to.
struct Document {
    std::uint64_t page_id;
    std::uint64_t id;
    std::string origin;
};

// 16 bytes from the system's random source as 32 hex digits; empty when none can be had (the
// shell then admits no request of the document).
std::string draw_secret() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

// A string argument as UTF-8 bytes; empty for anything that is not a string.
GBytesPtr string_bytes(JSCValue* value) {
    GBytesPtr bytes(value && jsc_value_is_string(value) ? jsc_value_to_string_as_bytes(value) : nullptr);
    return bytes ? std::move(bytes) : GBytesPtr(g_bytes_new(nullptr, 0));
}

GVariant* byte_array(GBytesPtr bytes) { return g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes.get(), TRUE); }

GVariant* utf8_string(JSCValue* value) {
    const GCharPtr text(value && jsc_value_is_string(value) ? jsc_value_to_string(value) : g_strdup(""));
    return g_variant_new_take_string(g_utf8_make_valid(text.get(), -1));
}

GVariant* header_list(JSCValue* headers) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(ss)"));
    if (headers && jsc_value_is_array(headers)) {
        const GObjectPtr<JSCValue> length_value(jsc_value_object_get_property(headers, "length"));
        const double length = jsc_value_to_double(length_value.get());
        for (guint i = 0; i < length; ++i) {
            const GObjectPtr<JSCValue> pair(jsc_value_object_get_property_at_index(headers, i));
            const GObjectPtr<JSCValue> name(jsc_value_object_get_property_at_index(pair.get(), 0));
            const GObjectPtr<JSCValue> value(jsc_value_object_get_property_at_index(pair.get(), 1));
            GVariant* fields[] = {utf8_string(name.get()), utf8_string(value.get())};
            g_variant_builder_add_value(&list, g_variant_new_tuple(fields, 2));
        }
    }
    return g_variant_builder_end(&list);
}

void answer(JSCValue* done, WebKitUserMessage* reply) {
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING)) return;
    const GBytesPtr bytes(g_variant_get_data_as_bytes(parameters));
    const gsize size = g_bytes_get_size(bytes.get());
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), nullptr));
    JSCContext* context = jsc_value_get_context(done);
    GObjectPtr<JSCValue> result;
    if (size > 0 && (data[0] == protocol::resolved_json || data[0] == protocol::rejected_json)) {
        const GObjectPtr<JSCValue> text(jsc_value_new_string_from_bytes(context, bytes.get()));
        result = GObjectPtr<JSCValue>(jsc_value_function_call(done, JSC_TYPE_VALUE, text.get(), G_TYPE_NONE));
    } else if (size > 0 && (data[0] == protocol::resolved_bytes || data[0] == protocol::rejected_bytes)) {
        // The page's buffer is the reply's own memory: nothing is copied.
        GBytes* raw = g_bytes_new_from_bytes(bytes.get(), 1, size - 1);
        gsize raw_size = 0;
        auto* raw_data = const_cast<void*>(g_bytes_get_data(raw, &raw_size));
        const GObjectPtr<JSCValue> buffer(jsc_value_new_array_buffer(
            context, raw_data, raw_size, [](gpointer held) { g_bytes_unref(static_cast<GBytes*>(held)); }, raw));
        result = GObjectPtr<JSCValue>(
            jsc_value_function_call(done, JSC_TYPE_VALUE, buffer.get(), G_TYPE_BOOLEAN, data[0] == protocol::resolved_bytes, G_TYPE_NONE));
    }
}

// A call on its way: the page's done function and the document that made the call.
struct PendingCall {
    GObjectPtr<JSCValue> done;
    std::uint64_t document;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    GErrorOwner error;
    WebKitWebPage* page = WEBKIT_WEB_PAGE(source);
    const GObjectPtr<WebKitUserMessage> reply(webkit_web_page_send_message_to_view_finish(page, result, error.out()));
    // Dropped by the shell (or the view is gone): no answer, so done is never called. Nor is it
    // for a document that left its frame: whatever still runs of it would hand the answer on to
    // the window of the document shown now.
    if (reply && frame_showing(page, call->document)) answer(call->done.get(), reply.get());
}

void post(JSCValue* command, JSCValue* payload, JSCValue* key, JSCValue* headers, JSCValue* done, gpointer data) {
    const auto& document = *static_cast<const Document*>(data);
    WebKitWebPage* page = webkit_web_extension_get_page(the_extension, document.page_id);
    if (!page || !done || !jsc_value_is_function(done)) return;
    GVariant* fields[] = {
        g_variant_new_uint64(document.id),
        g_variant_new_string(document.origin.c_str()),
        byte_array(string_bytes(command)),
        utf8_string(key),
        header_list(headers),
        byte_array(string_bytes(payload)),
    };
    WebKitUserMessage* message = webkit_user_message_new(protocol::call_message, g_variant_new_tuple(fields, G_N_ELEMENTS(fields)));
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply,
                                         new PendingCall{GObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(done))), document.id});
}

// Marks the frame's new document as the announced one and reads its security origin: "null" for
// an opaque one (a sandboxed frame, a data: document), the creator's for about:blank and srcdoc
// frames. Both in the module's own world: in the page's world a same-origin parent can have
// written anything on a frame's first window, which the engine keeps for the frame's next
// document of that origin.
std::string mark_document_and_read_origin(WebKitFrame* frame) {
    const GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, own_world));
    std::string text = "null";
    if (!context) return text;
    const GObjectPtr<JSCValue> origin(jsc_context_evaluate(context.get(), mark_script, -1));
    if (origin && jsc_value_is_string(origin.get())) {
        const GCharPtr chars(jsc_value_to_string(origin.get()));
        if (g_utf8_validate(chars.get(), -1, nullptr)) text = chars.get();
    }
    jsc_context_clear_exception(context.get());
    return text;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    // The frame's previous document is gone whether or not the new one can be given a function.
    const std::uint64_t page_id = webkit_web_page_get_id(page);
    const std::uint64_t id = process_ids | next_document++;
    const std::uint64_t replaced = set_current_document(frame, page_id, id);
    if (webkit_frame_is_main_frame(frame)) main_documents[page_id] = id;
    const std::uint64_t main_document = main_documents[page_id];
    const std::string origin = mark_document_and_read_origin(frame);
    const std::string secret = draw_secret();
    // Sent before any script of the document runs, so the shell knows it before its first call.
    tell_view(page_id, protocol::document_message,
              g_variant_new(protocol::document_type, static_cast<guint64>(id), origin.c_str(), secret.c_str(),
                            static_cast<guint64>(main_document), static_cast<guint64>(replaced)));
    const GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
    if (!context) return;
    auto* document = new Document{page_id, id, origin};
    const GObjectPtr<JSCValue> function(jsc_value_new_function(
        context.get(), nullptr, G_CALLBACK(post), document, [](gpointer data) { delete static_cast<Document*>(data); },
        G_TYPE_NONE, 5, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
    const std::string token = std::to_string(id) + ":" + secret;
    const GObjectPtr<JSCValue> token_value(jsc_value_new_string(context.get(), token.c_str()));
    jsc_value_object_define_property_data(function.get(), protocol::token_property, JSC_VALUE_PROPERTY_CONFIGURABLE, token_value.get());
    const GObjectPtr<JSCValue> global(jsc_context_get_global_object(context.get()));
    // Configurable, so the bridge script can delete it; neither enumerable nor writable.
    jsc_value_object_define_property_data(global.get(), function_name.c_str(), JSC_VALUE_PROPERTY_CONFIGURABLE,
                                          function.get());
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* user_data) {
    auto* data = const_cast<GVariant*>(user_data);
    if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE(protocol::initialization_type))) return;  // not started by the shell
    const gchar* name = nullptr;
    guint32 process = 0;
    g_variant_get(data, "(&su)", &name, &process);
    function_name = name;
    process_ids = static_cast<std::uint64_t>(process) << 32;
    the_extension = extension;
    own_world = webkit_script_world_new();
    g_signal_connect(extension, "page-created", G_CALLBACK(+[](WebKitWebExtension*, WebKitWebPage* page, gpointer) {
                         g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
                         g_object_weak_ref(G_OBJECT(page), [](gpointer id, GObject*) {
                             main_documents.erase(static_cast<std::uint64_t>(GPOINTER_TO_SIZE(id)));
                         }, GSIZE_TO_POINTER(webkit_web_page_get_id(page)));
                     }),
                     nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                     nullptr);
}
