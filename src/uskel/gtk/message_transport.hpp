#pragma once
// The bridge's message transport, and what the shell tells the web process module.

#include <cstdint>
#include <string_view>

#include "uskel/gtk/gtk_shell.hpp"

namespace scribane::uskel::gtk {

// Connects a webview to the bridge's message transport: calls from its documents' functions,
// and the module's news of its documents.
void connect_message_transport(GtkShell& shell, WebKitWebView* view);

// Hands each web process the module's initialization data as it starts: the function name and
// a number of its own, so that document ids never repeat across processes.
void connect_page_extension(WebKitWebContext* context);

// Runs `script` in the view's document `document` (an id from a call message), only if that
// document is still its frame's current one; otherwise the script is dropped.
void run_in_document(WebKitWebView* view, std::uint64_t document, std::string_view script);

}  // namespace scribane::uskel::gtk
