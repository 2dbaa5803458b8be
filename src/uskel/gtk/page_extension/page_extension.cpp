// The shell's module in the browser engine's web processes. For every new document of every
// frame it binds a function to that document alone, with the document's own security origin
// read as the document is created, before any script of the page has run. A call through it
// goes to the shell as a user message carrying that origin; the shell judges the call by it.
//
//   initialization data  "(su)": the name under which each document's function is offered on
//                        window (the bridge script takes it and deletes it before page scripts),
//                        and this process's number, the high half of its document ids, so that
//                        no id names documents of two processes
//   document id          given to each document as it is created; the frame keeps the id of
//                        its current document
//   function             (command, payload, key, headers, done): command, payload (a JSON text)
//                        and key are strings; headers is an array of [name, value], or anything
//                        else for none
//   call message         "uskel-call" "(tsaysa(ss)ay)": document id, origin, command, key,
//                        headers, payload
//   reply message        "ay": 'R' or 'E' then a JSON text, done(text) being called with it
//                        whole; or 'B' / 'b' then raw bytes, done(ArrayBuffer, resolved)
//   run message          "uskel-run" "(tay)" from the shell: document id, script. The script
//                        runs in that document's frame only while it is the frame's current
//                        document; for a document that is gone it is dropped.
//   document message     "uskel-document" "(tsstt)" to the shell, as a document is created and
//                        before any script of it runs: document id, origin, secret, the id of
//                        its page's main document (its own for a main frame's), and the id of
//                        the document it replaced in its frame (0 for none)
//   gone message         "uskel-document-gone" "(t)": a frame went, with its current document
// The function carries the document's token, "{id}:{secret}", as its `document` property: the
// bridge script sends it with each request, by which the shell knows the requesting document.
// A call that the shell drops unanswered comes back as an error: done is then never called.
//
// Self-contained on purpose (GLib, JavaScriptCore, the web process API and header-only owners):
// it runs in WebKit's processes, not in the program.
#include <sys/random.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "uskel/facilities/gtk/gobject_ptr.hpp"

namespace {

using scribane::uskel::gtk::GBytesPtr;
using scribane::uskel::gtk::GCharPtr;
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

void tell_view(std::uint64_t page_id, const char* name, GVariant* fields) {
    WebKitWebPage* page = the_extension ? webkit_web_extension_get_page(the_extension, page_id) : nullptr;
    WebKitUserMessage* message = webkit_user_message_new(name, fields);  // floating: sent or sunk here
    if (page) {
        webkit_web_page_send_message_to_view(page, message, nullptr, nullptr, nullptr);
    } else {
        g_object_unref(g_object_ref_sink(message));
    }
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
            current_documents.erase(gone->id);
            tell_view(gone->page_id, "uskel-document-gone", g_variant_new("(t)", static_cast<guint64>(gone->id)));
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

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
    if (std::strcmp(webkit_user_message_get_name(message), "uskel-run") != 0) return FALSE;
    GVariant* fields = webkit_user_message_get_parameters(message);
    if (!fields || !g_variant_is_of_type(fields, G_VARIANT_TYPE("(tay)"))) return TRUE;
    guint64 id = 0;
    GVariant* script = nullptr;
    g_variant_get(fields, "(t@ay)", &id, &script);
    const GVariantPtr held_script(script);
    if (WebKitFrame* frame = frame_of_document(page, id)) {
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
    if (size > 0 && (data[0] == 'R' || data[0] == 'E')) {
        const GObjectPtr<JSCValue> text(jsc_value_new_string_from_bytes(context, bytes.get()));
        result = GObjectPtr<JSCValue>(jsc_value_function_call(done, JSC_TYPE_VALUE, text.get(), G_TYPE_NONE));
    } else if (size > 0 && (data[0] == 'B' || data[0] == 'b')) {
        // The page's buffer is the reply's own memory: nothing is copied.
        GBytes* raw = g_bytes_new_from_bytes(bytes.get(), 1, size - 1);
        gsize raw_size = 0;
        auto* raw_data = const_cast<void*>(g_bytes_get_data(raw, &raw_size));
        const GObjectPtr<JSCValue> buffer(jsc_value_new_array_buffer(
            context, raw_data, raw_size, [](gpointer held) { g_bytes_unref(static_cast<GBytes*>(held)); }, raw));
        result = GObjectPtr<JSCValue>(
            jsc_value_function_call(done, JSC_TYPE_VALUE, buffer.get(), G_TYPE_BOOLEAN, data[0] == 'B', G_TYPE_NONE));
    }
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    const GObjectPtr<JSCValue> done(static_cast<JSCValue*>(data));  // the reference taken when sent
    GError* error = nullptr;
    const GObjectPtr<WebKitUserMessage> reply(
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error));
    if (reply) {
        answer(done.get(), reply.get());
    } else {
        // Dropped by the shell (or the view is gone): no answer, so done is never called.
        g_clear_error(&error);
    }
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
    WebKitUserMessage* message = webkit_user_message_new("uskel-call", g_variant_new_tuple(fields, G_N_ELEMENTS(fields)));
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, g_object_ref(done));
}

// The document's security origin: "null" for an opaque one (a sandboxed frame, a data:
// document), the creator's for about:blank and srcdoc frames. Read in the module's own world:
// in the page's world a same-origin parent can have written anything on a frame's first window,
// which the engine keeps for the frame's next document of that origin.
std::string document_origin(WebKitFrame* frame) {
    const GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, own_world));
    std::string text = "null";
    if (!context) return text;
    const GObjectPtr<JSCValue> origin(jsc_context_evaluate(context.get(), "self.origin", -1));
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
    const std::string origin = document_origin(frame);
    const std::string secret = draw_secret();
    // Sent before any script of the document runs, so the shell knows it before its first call.
    tell_view(page_id, "uskel-document",
              g_variant_new("(tsstt)", static_cast<guint64>(id), origin.c_str(), secret.c_str(),
                            static_cast<guint64>(main_document), static_cast<guint64>(replaced)));
    const GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
    if (!context) return;
    auto* document = new Document{page_id, id, origin};
    const GObjectPtr<JSCValue> function(jsc_value_new_function(
        context.get(), nullptr, G_CALLBACK(post), document, [](gpointer data) { delete static_cast<Document*>(data); },
        G_TYPE_NONE, 5, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
    const std::string token = std::to_string(id) + ":" + secret;
    const GObjectPtr<JSCValue> token_value(jsc_value_new_string(context.get(), token.c_str()));
    jsc_value_object_define_property_data(function.get(), "document", JSC_VALUE_PROPERTY_CONFIGURABLE, token_value.get());
    const GObjectPtr<JSCValue> global(jsc_context_get_global_object(context.get()));
    // Configurable, so the bridge script can delete it; neither enumerable nor writable.
    jsc_value_object_define_property_data(global.get(), function_name.c_str(), JSC_VALUE_PROPERTY_CONFIGURABLE,
                                          function.get());
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* user_data) {
    auto* data = const_cast<GVariant*>(user_data);
    if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE("(su)"))) return;  // not started by the shell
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
