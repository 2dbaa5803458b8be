// The engine's floor for the end-to-end benchmarks: a window with one WebKitGTK webview and
// nothing of the shell, opening the page it is given.
//
//   engine_floor --mode roundtrip|message|documents|startup --url URL [--trust-cert FILE] [--dir DIR]
//
// roundtrip: floor://localhost/<anything> answers at once with a short JSON body.
// message:   the script message handler "floor" (with reply) answers a posted string at once
//            with a short string.
// documents: POST floor://localhost/<name> writes the body to DIR/<name> with write(2);
//            GET floor://localhost/<name> answers with the file, read with read(2).
// startup:   the page alone.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

enum class Mode { RoundTrip, Message, Documents, StartUp };

struct Options {
    Mode mode = Mode::StartUp;
    std::string url;
    std::string trust_cert;
    std::string dir = "/tmp";
};

void free_string(gpointer data) { delete static_cast<std::string*>(data); }

void respond(WebKitURISchemeRequest* request, guint status, const char* type, std::string body) {
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), free_string, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, status, status < 400 ? "OK" : "Error");
    webkit_uri_scheme_response_set_content_type(response, type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    SoupMessageHeaders* asked = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = asked ? soup_message_headers_get_one(asked, "Origin") : nullptr;
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin ? origin : "*");
    soup_message_headers_append(headers, "Content-Type", type);
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void handle_roundtrip(WebKitURISchemeRequest* request, gpointer) {
    respond(request, 200, "application/json", "\"2.2.0\"");
}

gboolean handle_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), "\"2.2.0\"");
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// The posted body, as the engine hands it over.
bool read_body(WebKitURISchemeRequest* request, std::string& body) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream) return true;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (got < 0) ok = false;
        if (got <= 0) break;
        body.append(buffer, static_cast<std::size_t>(got));
    }
    g_object_unref(stream);
    return ok;
}

void handle_documents(WebKitURISchemeRequest* request, gpointer data) {
    const auto& options = *static_cast<const Options*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::string name = path && path[0] == '/' ? path + 1 : "";
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') {
        respond(request, 400, "text/plain", "bad name");
        return;
    }
    const std::string file = options.dir + "/" + name;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && std::strcmp(method, "POST") == 0) {
        std::string body;
        if (!read_body(request, body)) {
            respond(request, 400, "text/plain", "body unreadable");
            return;
        }
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && write_all(fd, body.data(), body.size());
        if (fd >= 0) ::close(fd);
        respond(request, ok ? 200 : 500, "application/json", ok ? "null" : "\"write failed\"");
        return;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0) ::close(fd);
        respond(request, 404, "text/plain", "no such document");
        return;
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(have);
    respond(request, 200, "text/plain; charset=utf-8", std::move(text));
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag(argv[i]);
        const char* value = argv[i + 1];
        if (flag == "--mode") {
            const std::string_view mode(value);
            if (mode == "roundtrip") options.mode = Mode::RoundTrip;
            else if (mode == "message") options.mode = Mode::Message;
            else if (mode == "documents") options.mode = Mode::Documents;
            else if (mode == "startup") options.mode = Mode::StartUp;
            else return false;
        } else if (flag == "--url") {
            options.url = value;
        } else if (flag == "--trust-cert") {
            options.trust_cert = value;
        } else if (flag == "--dir") {
            options.dir = value;
        } else {
            return false;
        }
    }
    return !options.url.empty();
}

void trust(WebKitWebContext* context, const std::string& file) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(file.c_str(), &error);
    if (!certificate) {
        std::fprintf(stderr, "engine_floor: cannot load %s: %s\n", file.c_str(), error->message);
        g_clear_error(&error);
        return;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, "localhost");
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_unref(certificate);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: engine_floor --mode roundtrip|message|documents|startup --url URL "
                             "[--trust-cert FILE] [--dir DIR]\n");
        return 2;
    }
    gtk_init(nullptr, nullptr);

    // The same engine set-up as the shell's: its own web context, a scheme that is secure (no
    // mixed-content blocking from https pages) and CORS-enabled.
    WebKitWebContext* context = webkit_web_context_new();
    if (options.mode == Mode::RoundTrip || options.mode == Mode::Documents) {
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security, "floor");
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "floor");
        webkit_web_context_register_uri_scheme(
            context, "floor", options.mode == Mode::RoundTrip ? handle_roundtrip : handle_documents, &options, nullptr);
    }
    if (!options.trust_cert.empty()) trust(context, options.trust_cert);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "engine floor");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    if (options.mode == Mode::Message) {
        webkit_user_content_manager_register_script_message_handler_with_reply(manager, "floor", nullptr);
        g_signal_connect(manager, "script-message-with-reply-received::floor", G_CALLBACK(handle_message), nullptr);
    }
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
    g_object_unref(manager);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(view, options.url.c_str());
    gtk_widget_show_all(window);
    gtk_main();
    g_object_unref(context);
    return 0;
}
