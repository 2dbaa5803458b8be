// The bridge's request transport: POST ipc://localhost/<percent-encoded command> with the
// argument payload as the body; the reply is the response body.
#include <libsoup/soup.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "uskel/bridge.hpp"
#include "uskel/call_fields.hpp"
#include "uskel/gtk/gtk_shell.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel::gtk {

namespace {

// The calling page may read the bridge's reply: the authority, not CORS, decides what a page
// may call.
const char* cors_origin(const std::string& origin) { return origin.empty() ? "*" : origin.c_str(); }

// `allow_origin`: the origin allowed to read the response, none for the shell's own pages.
void finish(WebKitURISchemeRequest* request, const char* allow_origin, guint status, const char* reason,
            const char* content_type, std::string body) {
    const GBytesPtr bytes = bytes_owning(std::move(body));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));

    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), status, reason);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (allow_origin) {
        soup_message_headers_append(headers, "Access-Control-Allow-Origin", allow_origin);
        soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Content-Type");
    }
    soup_message_headers_append(headers, "Content-Type", content_type);
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// A request this transport cannot read never reaches the bridge.
void refuse(WebKitURISchemeRequest* request, const std::string& origin, guint status, const char* reason,
            std::string_view why) {
    finish(request, cors_origin(origin), status, reason, "application/json", json_string(why));
}

// 204 with no body: the answer to a preflight, and to a call the bridge dropped.
void finish_no_content(WebKitURISchemeRequest* request, const std::string& origin,
                       std::initializer_list<std::pair<const char*, const char*>> more_headers) {
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new());
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), 0));
    webkit_uri_scheme_response_set_status(response.get(), 204, "No Content");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", cors_origin(origin));
    for (const auto& [name, value] : more_headers) soup_message_headers_append(headers, name, value);
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer_preflight(WebKitURISchemeRequest* request, const std::string& origin) {
    finish_no_content(request, origin, {{"Access-Control-Allow-Methods", "POST"},
                                        {"Access-Control-Allow-Headers", "*"},
                                        {"Access-Control-Max-Age", "600"}});
}

// A request handed to the bridge. One the bridge drops unanswered is finished all the same, so
// that the engine keeps nothing for it: with 204 and no body, which the bridge script takes as
// "no answer" (every reply has a body).
struct HeldRequest {
    HeldRequest(std::shared_ptr<WebKitURISchemeRequest> held, std::string from)
        : request(std::move(held)), origin(std::move(from)) {}
    HeldRequest(const HeldRequest&) = delete;
    HeldRequest& operator=(const HeldRequest&) = delete;
    ~HeldRequest() {
        if (!answered) finish_no_content(request.get(), origin, {});
    }
    std::shared_ptr<WebKitURISchemeRequest> request;
    std::string origin;
    bool answered = false;
};

std::optional<std::string_view> header_text(const char* value) {
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

std::optional<std::string> read_body(GInputStream* stream) {
    std::string body;
    if (!stream) return body;
    char buffer[65536];
    for (;;) {
        GError* error = nullptr;
        const gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error);
        if (got < 0) {
            g_clear_error(&error);
            return std::nullopt;
        }
        if (got == 0) return body;
        body.append(buffer, static_cast<std::size_t>(got));
    }
}

void collect_header(const char* name, const char* value, gpointer data) {
    static_cast<Headers*>(data)->emplace_back(name, value);
}

// The request as a call for the bridge; none when the request is answered here instead (a
// preflight, or a request this transport cannot read, which never reaches the bridge).
std::optional<IncomingCall> read_ipc_request(const GtkShell& shell, WebKitURISchemeRequest* request,
                                             const std::string& origin) {
    SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);

    if (method && std::strcmp(method, "OPTIONS") == 0) {
        answer_preflight(request, origin);
        return std::nullopt;
    }
    if (!method || std::strcmp(method, "POST") != 0) {
        refuse(request, origin, 405, "Method Not Allowed", "the bridge takes POST requests only");
        return std::nullopt;
    }
    if (origin.empty()) {
        refuse(request, origin, 400, "Bad Request", "missing Origin header");
        return std::nullopt;
    }
    std::shared_ptr<ShellWebview> webview = shell.webview_for(webkit_uri_scheme_request_get_web_view(request));
    if (!webview) {
        refuse(request, origin, 400, "Bad Request", "the calling webview does not exist");
        return std::nullopt;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<std::string> command = command_from_request_path(path ? path : "");
    if (!command) {
        refuse(request, origin, 400, "Bad Request", "malformed command in the request address");
        return std::nullopt;
    }

    const char* key = soup_message_headers_get_one(request_headers, "Uskel-Invoke-Key");
    const std::optional<std::uint32_t> callback = parse_call_id(header_text(soup_message_headers_get_one(request_headers, "Uskel-Callback")));
    const std::optional<std::uint32_t> error = parse_call_id(header_text(soup_message_headers_get_one(request_headers, "Uskel-Error")));
    if (!callback || !error) {
        refuse(request, origin, 400, "Bad Request", "missing or malformed Uskel-Callback or Uskel-Error header");
        return std::nullopt;
    }
    const std::optional<InvokePayload::Kind> kind =
        payload_kind_for(header_text(soup_message_headers_get_content_type(request_headers, nullptr)));
    if (!kind) {
        refuse(request, origin, 400, "Bad Request", "the body must be application/json or application/octet-stream");
        return std::nullopt;
    }
    // A call without the key, or one that does not name a live document of this webview with
    // the origin the engine gave the request, is dropped before its body is read.
    if (!shell.state->bridge->accepts_key(key ? key : "")) {
        finish_no_content(request, origin, {});
        return std::nullopt;
    }
    const char* token = soup_message_headers_get_one(request_headers, document_header);
    const std::optional<std::uint64_t> document = webview->documents().verify(token ? token : "", origin);
    if (!document) {
        shell.state->bridge->drop_undocumented();
        finish_no_content(request, origin, {});
        return std::nullopt;
    }
    InvokePayload payload;
    payload.kind = *kind;
    GObjectPtr<GInputStream> body_stream(webkit_uri_scheme_request_get_http_body(request));
    std::optional<std::string> body = read_body(body_stream.get());
    if (!body) {
        refuse(request, origin, 400, "Bad Request", "the request body could not be read");
        return std::nullopt;
    }
    if (payload.kind == InvokePayload::Kind::Json && !is_json_text(*body)) {
        refuse(request, origin, 400, "Bad Request", unreadable_json_body);
        return std::nullopt;
    }
    payload.data = std::move(*body);

    IncomingCall call;
    call.webview = std::move(webview);
    call.command = std::move(*command);
    call.payload = std::move(payload);
    soup_message_headers_foreach(request_headers, collect_header, &call.headers);
    call.key = key;
    call.callback = *callback;
    call.error = *error;
    call.page_address = origin;
    // Scripts the call's facility sends later go to this document alone.
    call.document = *document;
    return call;
}

// Hands the call to the bridge; its one reply finishes the request.
void submit_request_call(GtkShell& shell, WebKitURISchemeRequest* request, const std::string& origin, IncomingCall call) {
    auto held = std::make_shared<HeldRequest>(shared_ref(request), origin);
    shell.state->bridge->submit(std::move(call), [held](InvokeResponse response) {
        const bool resolved = response.kind == InvokeResponse::Kind::Resolve;
        const char* type = response.body == InvokeResponse::Body::Json ? "application/json" : "application/octet-stream";
        held->answered = true;
        finish(held->request.get(), cors_origin(held->origin), resolved ? 200 : 400, resolved ? "OK" : "Bad Request",
               type, std::move(response.data));
    });
}

void handle_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
    GtkShell& shell = *static_cast<GtkShell*>(data);
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin_header = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    const std::string origin = origin_header ? origin_header : "";
    if (std::optional<IncomingCall> call = read_ipc_request(shell, request, origin)) {
        submit_request_call(shell, request, origin, std::move(*call));
    }
}

void handle_own_page(WebKitURISchemeRequest* request, gpointer data);

}  // namespace

void register_shell_schemes(GtkShell& shell) {
    WebKitWebContext* context = shell.context.get();
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    const std::string own_scheme(own_pages_scheme);
    for (const char* scheme : {ipc_scheme, own_scheme.c_str()}) {
        // Secure, so https pages may call it without mixed-content blocking; CORS-enabled, so
        // a page of another origin may send it requests at all.
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
    webkit_web_context_register_uri_scheme(context, ipc_scheme, handle_ipc_request, &shell, nullptr);
    webkit_web_context_register_uri_scheme(context, own_scheme.c_str(), handle_own_page, &shell, nullptr);
}

namespace {

// The shell's own pages, from the asset box: uskel://uskel.localhost/<path>.
void handle_own_page(WebKitURISchemeRequest* request, gpointer data) {
    GtkShell& shell = *static_cast<GtkShell*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    const bool own_host = parsed && g_uri_get_host(parsed) && std::string_view(g_uri_get_host(parsed)) == own_pages_host;
    if (parsed) g_uri_unref(parsed);

    std::string asset = path && path[0] == '/' ? path + 1 : (path ? path : "");
    if (asset.empty()) asset = "index.html";
    std::optional<std::vector<std::uint8_t>> contents;
    if (own_host) contents = shell.state->configuration.assets->get(asset);
    if (!contents) {
        finish(request, nullptr, 404, "Not Found", "text/plain", "not found: " + asset);
        return;
    }
    gboolean uncertain = FALSE;
    const GCharPtr guessed(g_content_type_guess(asset.c_str(), contents->data(), contents->size(), &uncertain));
    const GCharPtr mime(guessed ? g_content_type_get_mime_type(guessed.get()) : nullptr);
    const std::string type = mime ? mime.get() : "application/octet-stream";
    finish(request, nullptr, 200, "OK", type.c_str(), std::string(contents->begin(), contents->end()));
}

}  // namespace

}  // namespace scribane::uskel::gtk
