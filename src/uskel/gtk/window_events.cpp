// The shell's own window events ("uskel://resize", ...), emitted from the window's GTK signals.
#include "uskel/gtk/window_events.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "uskel/facilities/gtk/gtk_window_queries.hpp"
#include "uskel/facilities/json_writer.hpp"

namespace scribane::uskel::gtk {

namespace {

// One window's last reported state, so that an event goes out only when something changed.
struct WindowWatch {
    // The shell whose core event sink receives every event of this window.
    GtkShell* shell;
    std::string label;
    // Answers this window's size, position, scale and theme queries.
    GtkWindowQueries view;
    // Size and position stay empty until the first configure event, which records a baseline
    // without emitting; scale and theme get their baselines in connect_window_events.
    std::optional<PhysicalSize> size;
    std::optional<PhysicalPosition> position;
    double scale = 0;
    std::optional<Theme> theme;

    WindowWatch(GtkShell* owner, std::string window_label, GtkWindow* window, WebKitWebView* webview)
        : shell(owner), label(window_label), view(window_label, window, window_label, webview, Devtools::Refused) {}

    void emit(std::string_view event, std::string_view payload_json) const {
        // An event is dropped when the core has no event sink, the emit's result is discarded, and
        // the target is only this window's label.
        if (shell->core.events) (void)shell->core.events->emit(event, EventTarget::window(label), payload_json);
    }
};

std::string size_json(PhysicalSize size) {
    return "{\"width\":" + std::to_string(size.width) + ",\"height\":" + std::to_string(size.height) + "}";
}

std::string position_json(PhysicalPosition position) {
    return "{\"x\":" + std::to_string(position.x) + ",\"y\":" + std::to_string(position.y) + "}";
}

// Any theme other than Dark is reported as "light".
std::string theme_json(Theme theme) { return theme == Theme::Dark ? "\"dark\"" : "\"light\""; }

// Size and position are compared separately, so one configure can emit a resize, a move, both or
// neither; FALSE lets GTK's own handling go on.
gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
    auto& watch = *static_cast<WindowWatch*>(data);
    const PhysicalSize size = watch.view.inner_size();
    if (!watch.size || watch.size->width != size.width || watch.size->height != size.height) {
        // The first configure is the window appearing, not a resize.
        const bool first = !watch.size;
        watch.size = size;
        if (!first) watch.emit("uskel://resize", size_json(size));
    }
    const PhysicalPosition position = watch.view.outer_position();
    if (!watch.position || watch.position->x != position.x || watch.position->y != position.y) {
        const bool first = !watch.position;
        watch.position = position;
        if (!first) watch.emit("uskel://move", position_json(position));
    }
    return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<WindowWatch*>(data)->emit("uskel://close-requested", json_null);
    return FALSE;  // no command can close a window later, so the close goes ahead
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<WindowWatch*>(data)->emit("uskel://focus", json_null);
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<WindowWatch*>(data)->emit("uskel://blur", json_null);
    return FALSE;
}

void on_scale(GObject*, GParamSpec*, gpointer data) {
    auto& watch = *static_cast<WindowWatch*>(data);
    const double scale = watch.view.scale_factor();
    // Exact comparison: a notify with an unchanged factor emits nothing.
    if (scale == watch.scale) return;
    watch.scale = scale;
    const PhysicalSize size = watch.view.inner_size();
    // Storing the new size here means a following configure with this size emits no separate
    // resize; the size goes out inside the scale-change payload instead.
    watch.size = size;
    watch.emit("uskel://scale-change", "{\"scaleFactor\":" + json_number(scale) + ",\"size\":" + size_json(size) + "}");
}

// Connected to the process-wide default GtkSettings, so a theme change reaches every watched
// window and each emits to its own label.
void on_theme(GObject*, GParamSpec*, gpointer data) {
    auto& watch = *static_cast<WindowWatch*>(data);
    const std::optional<Theme> theme = watch.view.theme();
    // A theme the view cannot tell is ignored and the stored one kept.
    if (!theme || theme == watch.theme) return;
    watch.theme = theme;
    watch.emit("uskel://theme-changed", theme_json(*theme));
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* watch = static_cast<WindowWatch*>(data);
    // The default GtkSettings outlives the window, so its two theme handlers, which carry this
    // watch as data, are removed before the watch is freed.
    g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), watch);
    watch->emit("uskel://destroyed", json_null);
    // The watch is allocated in connect_window_events and freed only here.
    delete watch;
}

}  // namespace

void connect_window_events(GtkShell& shell, const std::string& label, GtkWindow* window, WebKitWebView* webview) {
    auto* watch = new WindowWatch(&shell, label, window, webview);
    // Scale and theme baselines are read now, so only later changes emit; size and position get
    // theirs from the first configure.
    watch->scale = watch->view.scale_factor();
    watch->theme = watch->view.theme();
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), watch);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), watch);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), watch);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), watch);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale), watch);
    GtkSettings* settings = gtk_settings_get_default();
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme), watch);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_theme), watch);
    // The destroy handler frees the watch that every handler above shares.
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), watch);
}

}  // namespace scribane::uskel::gtk
