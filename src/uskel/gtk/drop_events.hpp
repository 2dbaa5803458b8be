#pragma once
// Drops of local files on a webview, told to its page ("uskel://drag-enter", ...).

#include <string>

#include "uskel/gtk/gtk_shell.hpp"

namespace scribane::uskel::gtk {

void connect_drop_events(GtkShell& shell, const std::string& label, WebKitWebView* webview);

}  // namespace scribane::uskel::gtk
