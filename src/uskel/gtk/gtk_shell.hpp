#pragma once
// The running shell on GTK: its state, its browser-engine context and its webviews.

#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "uskel/gtk/core_namespaces.hpp"
#include "uskel/gtk/gobject_ptr.hpp"
#include "uskel/page_scripts.hpp"
#include "uskel/shell_state.hpp"
#include "uskel/shell_webview.hpp"

namespace scribane::uskel::gtk {

// Defined by the build from bridge.js.
extern const std::string_view bridge_script_template;

// The scheme of the bridge's requests: "ipc://localhost/<percent-encoded command>".
inline constexpr const char* ipc_scheme = "ipc";
// The name of the script message handler that takes posted calls.
inline constexpr const char* message_handler_name = "uskelIpc";
// Both transports refuse a payload declared as JSON that is not a JSON text in UTF-8.
inline constexpr std::string_view unreadable_json_body = "the body is not a JSON text in UTF-8";

struct GtkShell {
    std::unique_ptr<ShellState> state;
    GObjectPtr<WebKitWebContext> context;
    std::map<WebKitWebView*, std::shared_ptr<ShellWebview>> webviews;
    std::vector<Transport> transports;
    CoreNamespaces core;
    int open_windows = 0;
    // Replies of posted calls that the bridge dropped unanswered. Releasing one would settle
    // the page's promise with undefined, so each is kept (up to a bound) to stay unanswered.
    std::deque<std::shared_ptr<void>> unanswered;

    void keep_unanswered(std::shared_ptr<void> reply) {
        constexpr std::size_t bound = 256;
        unanswered.push_back(std::move(reply));
        if (unanswered.size() > bound) unanswered.pop_front();
    }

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

// Connects a webview's content manager to the bridge's message transport.
void connect_message_transport(GtkShell& shell, WebKitUserContentManager* manager, WebKitWebView* view);

// Emits the shell's own events of the window ("uskel://resize", ...) from its signals.
void connect_window_events(GtkShell& shell, const std::string& label, GtkWindow* window, WebKitWebView* webview);

// Takes drops of local files on the webview and tells its page ("uskel://drag-enter", ...).
void connect_drop_events(GtkShell& shell, const std::string& label, WebKitWebView* webview);

// Creates every window of the configuration whose create flag is set.
[[nodiscard]] Status create_configured_windows(GtkShell& shell);

}  // namespace scribane::uskel::gtk
