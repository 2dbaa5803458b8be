#pragma once
// The running shell on GTK: its state, its browser-engine context and its webviews.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "uskel/gtk/core_namespaces.hpp"
#include "uskel/facilities/gtk/gobject_ptr.hpp"
#include "uskel/page_scripts.hpp"
#include "uskel/shell_state.hpp"
#include "uskel/shell_webview.hpp"

namespace scribane::uskel::gtk {

// Defined by the build from bridge.js.
extern const std::string_view bridge_script_template;

// The scheme of the bridge's requests: "ipc://localhost/<percent-encoded command>".
inline constexpr const char* ipc_scheme = "ipc";
// The name under which the web process module offers each document its own call function, until
// the bridge script takes it (bridge.js uses the same name).
inline constexpr const char* page_function_name = "__uskelPost";
// The request header by which the bridge script names its document: "{id}:{secret}", both
// given to the document by the web process module.
inline constexpr const char* document_header = "Uskel-Document";
// Both transports refuse a payload declared as JSON that is not a JSON text in UTF-8.
inline constexpr std::string_view unreadable_json_body = "the body is not a JSON text in UTF-8";

struct GtkShell {
    std::unique_ptr<ShellState> state;
    GObjectPtr<WebKitWebContext> context;
    std::map<WebKitWebView*, std::shared_ptr<ShellWebview>> webviews;
    std::vector<Transport> transports;
    CoreNamespaces core;
    int open_windows = 0;

    [[nodiscard]] std::shared_ptr<ShellWebview> webview_for(WebKitWebView* view) const {
        const auto found = webviews.find(view);
        return found == webviews.end() ? nullptr : found->second;
    }

    // The webview with that label, or null.
    [[nodiscard]] WebKitWebView* webview_labelled(std::string_view label) const {
        for (const auto& [view, webview] : webviews) {
            if (webview->label() == label) return view;
        }
        return nullptr;
    }
};

// The custom schemes of the shell: the bridge's requests and the shell's own pages.
void register_shell_schemes(GtkShell& shell);

// Connects a webview to the bridge's message transport: calls from its documents' functions.
void connect_message_transport(GtkShell& shell, WebKitWebView* view);

// Hands each web process the module's initialization data as it starts: the function name and
// a number of its own, so that document ids never repeat across processes.
void connect_page_extension(WebKitWebContext* context);

// Runs `script` in the view's document `document` (an id from a call message), only if that
// document is still its frame's current one; otherwise the script is dropped.
void run_in_document(WebKitWebView* view, std::uint64_t document, std::string_view script);

// Emits the shell's own events of the window ("uskel://resize", ...) from its signals.
void connect_window_events(GtkShell& shell, const std::string& label, GtkWindow* window, WebKitWebView* webview);

// Takes drops of local files on the webview and tells its page ("uskel://drag-enter", ...).
void connect_drop_events(GtkShell& shell, const std::string& label, WebKitWebView* webview);

// Creates every window of the configuration whose create flag is set.
[[nodiscard]] Status create_configured_windows(GtkShell& shell);

}  // namespace scribane::uskel::gtk
