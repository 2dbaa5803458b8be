#pragma once
// Windows with their webview, made from the configuration's window settings.

#include <string_view>

#include "uskel/gtk/gtk_shell.hpp"

namespace scribane::uskel::gtk {

// Defined by the build from bridge.js.
extern const std::string_view bridge_script_template;

// Creates every window of the configuration whose create flag is set.
[[nodiscard]] Status create_configured_windows(GtkShell& shell);

}  // namespace scribane::uskel::gtk
