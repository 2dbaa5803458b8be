#pragma once
// The shell's custom schemes: the bridge's request transport and the shell's own pages.

#include "uskel/gtk/gtk_shell.hpp"

namespace scribane::uskel::gtk {

// The scheme of the bridge's requests: "ipc://localhost/<percent-encoded command>".
inline constexpr const char* ipc_scheme = "ipc";
// The request header by which the bridge script names its document: "{id}:{secret}", both
// given to the document by the web process module.
inline constexpr const char* document_header = "Uskel-Document";

// Registers the bridge's requests and the shell's own pages with the shell's web context.
void register_shell_schemes(GtkShell& shell);

}  // namespace scribane::uskel::gtk
