#pragma once
// The GTK dialogs behind the dialog facility: GtkFileChooserDialog for saving and opening,
// GtkMessageDialog for messages. Each call runs the dialog to its end (gtk_dialog_run spins a
// nested main loop; the shell queues page calls meanwhile). Call on the GTK main thread.

#include <memory>

#include "uskel/facilities/dialog_facility.hpp"

namespace scribane::uskel::gtk {

[[nodiscard]] std::unique_ptr<DialogBackend> make_gtk_dialog_backend();

}  // namespace scribane::uskel::gtk
