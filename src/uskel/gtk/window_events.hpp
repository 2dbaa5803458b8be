#pragma once
// The shell's own events of a window ("uskel://resize", ...), from its signals.

#include <string>

#include "uskel/gtk/gtk_shell.hpp"

namespace scribane::uskel::gtk {

void connect_window_events(GtkShell& shell, const std::string& label, GtkWindow* window, WebKitWebView* webview);

}  // namespace scribane::uskel::gtk
