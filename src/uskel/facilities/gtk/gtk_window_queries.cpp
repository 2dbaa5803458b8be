/*
 * Answers queries about one GTK window and its single web view: geometry, monitors, cursor, theme
 * and state flags, plus toggling maximize and the WebKit inspector. GTK 3 reports positions and
 * sizes in logical pixels, so each result is multiplied by an integer scale factor to give
 * physical pixels; that factor is the widget's own, or the monitor's for monitor records and the
 * cursor. Labels are checked against the one window label and the one webview label given at
 * construction, and other labels find nothing. When devtools are allowed, a "closed" handler on
 * the inspector keeps devtools_open_ in step, and the destructor disconnects it.
 */
#include "uskel/facilities/gtk/gtk_window_queries.hpp"

#include <cmath>
#include <cstring>

namespace scribane::uskel::gtk {

namespace {

// Widened to 64 bits before multiplying, so a large coordinate times the scale cannot overflow
// int; negatives stay negative, so -100 at scale 2 gives -200.
[[nodiscard]] std::int64_t physical(int logical, int scale) { return std::int64_t{logical} * scale; }

// Lengths are unsigned: a zero or negative logical length gives 0, and a non-positive scale counts
// as 1. For example, 800 at scale 2 gives 1600, and -5 gives 0.
[[nodiscard]] std::uint64_t physical_length(int logical, int scale) {
    return logical > 0 ? static_cast<std::uint64_t>(logical) * static_cast<std::uint64_t>(scale > 0 ? scale : 1) : 0;
}

}  // namespace

// The monitor's own scale converts both its full geometry and its work area to physical pixels; a
// missing or empty model string leaves name unset.
Monitor monitor_record(GdkMonitor* monitor) {
    Monitor record;
    const int scale = gdk_monitor_get_scale_factor(monitor);
    record.scale_factor = scale;
    const char* model = gdk_monitor_get_model(monitor);
    if (model && *model) record.name = model;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    record.position = {physical(area.x, scale), physical(area.y, scale)};
    record.size = {physical_length(area.width, scale), physical_length(area.height, scale)};
    GdkRectangle work{};
    gdk_monitor_get_workarea(monitor, &work);
    record.work_position = {physical(work.x, scale), physical(work.y, scale)};
    record.work_size = {physical_length(work.width, scale), physical_length(work.height, scale)};
    return record;
}

GtkWindowQueries::GtkWindowQueries(std::string window_label, GtkWindow* window, std::string webview_label,
                                   WebKitWebView* webview, Devtools devtools)
    : window_label_(std::move(window_label)),
      window_(GObjectPtr<GtkWindow>::ref(window)),
      webview_label_(std::move(webview_label)),
      webview_(GObjectPtr<WebKitWebView>::ref(webview)),
      devtools_(devtools) {
    // The handler is connected only when devtools are allowed, the same condition under which the
    // destructor disconnects it.
    if (devtools_ == Devtools::Allowed) {
        WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview_.get());
        // The user may close the inspector too.
        g_signal_connect(inspector, "closed", G_CALLBACK(+[](WebKitWebInspector*, gpointer self) {
                             static_cast<GtkWindowQueries*>(self)->devtools_open_ = false;
                         }), this);
    }
}

GtkWindowQueries::~GtkWindowQueries() {
    if (devtools_ == Devtools::Allowed) {
        // Disconnects every inspector handler whose data is this object, so the closed callback no
        // longer runs with this pointer.
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_inspector(webview_.get()), this);
    }
}

// Null until the window is realized, and the geometry getters below then return zero values.
GdkWindow* GtkWindowQueries::surface() const { return gtk_widget_get_window(GTK_WIDGET(window_.get())); }

std::vector<std::string> GtkWindowQueries::window_labels() const { return {window_label_}; }

// Only one window is known: a matching label returns this object as the view, and any other label
// returns nullptr.
WindowView* GtkWindowQueries::window(const std::string& label) { return label == window_label_ ? this : nullptr; }

std::vector<Monitor> GtkWindowQueries::monitors() const {
    std::vector<Monitor> list;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
    // A window not yet on a display gives an empty list.
    if (!display) return list;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        // Null monitors are skipped, so the list can be shorter than count.
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) list.push_back(monitor_record(monitor));
    }
    return list;
}

std::optional<Monitor> GtkWindowQueries::primary_monitor() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
    if (!display) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Some display servers name no primary monitor: the first one stands for it.
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return std::nullopt;
    return monitor_record(monitor);
}

std::optional<PhysicalPosition> GtkWindowQueries::cursor_position() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return std::nullopt;
    int x = 0;
    int y = 0;
    // The pointer's screen position in logical pixels; it is scaled by the factor of the monitor
    // under the pointer, or by 1 when no monitor is found there.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
    return PhysicalPosition{physical(x, scale), physical(y, scale)};
}

double GtkWindowQueries::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_.get())); }

PhysicalPosition GtkWindowQueries::inner_position() const {
    GdkWindow* gdk_window = surface();
    if (!gdk_window) return {};
    int x = 0;
    int y = 0;
    // The origin of the GDK window, that is, the client area without decorations, in root
    // coordinates.
    gdk_window_get_origin(gdk_window, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {physical(x, scale), physical(y, scale)};
}

PhysicalPosition GtkWindowQueries::outer_position() const {
    GdkWindow* gdk_window = surface();
    if (!gdk_window) return {};
    GdkRectangle frame{};
    // Frame extents include the window manager's decorations, so the outer values can differ from
    // the inner ones.
    gdk_window_get_frame_extents(gdk_window, &frame);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {physical(frame.x, scale), physical(frame.y, scale)};
}

PhysicalSize GtkWindowQueries::inner_size() const {
    GdkWindow* gdk_window = surface();
    if (!gdk_window) return {};
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {physical_length(gdk_window_get_width(gdk_window), scale), physical_length(gdk_window_get_height(gdk_window), scale)};
}

PhysicalSize GtkWindowQueries::outer_size() const {
    GdkWindow* gdk_window = surface();
    if (!gdk_window) return {};
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {physical_length(frame.width, scale), physical_length(frame.height, scale)};
}

std::optional<Monitor> GtkWindowQueries::current_monitor() const {
    GdkWindow* gdk_window = surface();
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
    if (!gdk_window || !display) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk_window);
    if (!monitor) return std::nullopt;
    return monitor_record(monitor);
}

std::optional<Theme> GtkWindowQueries::theme() const {
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_.get()));
    if (!settings) return std::nullopt;
    gboolean prefer_dark = FALSE;
    gchar* theme_text = nullptr;
    // g_object_get hands back a newly allocated copy of the theme name, which GCharPtr frees.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_text, nullptr);
    const GCharPtr theme_name(theme_text);
    // Dark when the app asks for dark, or when the theme name ends in "-dark" in any case, such as
    // "Adwaita-dark" or "Foo-DARK"; a name shorter than five characters never matches the suffix.
    bool dark = prefer_dark != FALSE;
    if (theme_name) {
        const std::size_t length = std::strlen(theme_name.get());
        // Themes ship their dark variant under the name "<theme>-dark" by convention.
        dark = dark || (length >= 5 && g_ascii_strcasecmp(theme_name.get() + length - 5, "-dark") == 0);
    }
    return dark ? Theme::Dark : Theme::Light;
}

std::string GtkWindowQueries::title() const {
    const char* text = gtk_window_get_title(window_.get());
    return text ? text : "";
}

bool GtkWindowQueries::state(WindowState which) const {
    GdkWindow* gdk_window = surface();
    // A window that is not realized reads as having no GDK state flags, so AlwaysOnTop, Fullscreen
    // and Minimized come out false.
    const GdkWindowState flags = gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
    auto has = [flags](GdkWindowState flag) { return (flags & flag) != 0; };
    switch (which) {
    case WindowState::AlwaysOnTop: return has(GDK_WINDOW_STATE_ABOVE);
    case WindowState::Closable: return gtk_window_get_deletable(window_.get()) != FALSE;
    case WindowState::Decorated: return gtk_window_get_decorated(window_.get()) != FALSE;
    case WindowState::Enabled: return gtk_widget_get_sensitive(GTK_WIDGET(window_.get())) != FALSE;
    case WindowState::Focused: return gtk_window_is_active(window_.get()) != FALSE;
    case WindowState::Fullscreen: return has(GDK_WINDOW_STATE_FULLSCREEN);
    // GTK 3 has no separate switch for maximising: a resizable window can be maximised.
    case WindowState::Maximizable: return gtk_window_get_resizable(window_.get()) != FALSE;
    case WindowState::Maximized: return gtk_window_is_maximized(window_.get()) != FALSE;
    // Only windows with the normal type hint count as minimizable; dialogs, utility windows and
    // other hints do not.
    case WindowState::Minimizable: return gtk_window_get_type_hint(window_.get()) == GDK_WINDOW_TYPE_HINT_NORMAL;
    case WindowState::Minimized: return has(GDK_WINDOW_STATE_ICONIFIED);
    case WindowState::Resizable: return gtk_window_get_resizable(window_.get()) != FALSE;
    // Visible needs the widget to be shown and its GDK window not to be withdrawn.
    case WindowState::Visible: return gtk_widget_get_visible(GTK_WIDGET(window_.get())) != FALSE && !has(GDK_WINDOW_STATE_WITHDRAWN);
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

void GtkWindowQueries::toggle_maximize() {
    if (gtk_window_is_maximized(window_.get())) {
        gtk_window_unmaximize(window_.get());
    } else {
        gtk_window_maximize(window_.get());
    }
}

std::vector<WebviewLabels> GtkWindowQueries::webviews() const { return {{webview_label_, window_label_}}; }

std::optional<PhysicalPosition> GtkWindowQueries::webview_position(const std::string& label) const {
    if (label != webview_label_) return std::nullopt;
    int x = 0;
    int y = 0;
    GtkWidget* top = GTK_WIDGET(window_.get());
    // When the coordinates cannot be translated, a zero position is returned rather than none, so
    // the label still counts as found.
    if (!gtk_widget_translate_coordinates(GTK_WIDGET(webview_.get()), top, 0, 0, &x, &y)) return PhysicalPosition{};
    const int scale = gtk_widget_get_scale_factor(top);
    return PhysicalPosition{physical(x, scale), physical(y, scale)};
}

std::optional<PhysicalSize> GtkWindowQueries::webview_size(const std::string& label) const {
    if (label != webview_label_) return std::nullopt;
    GtkWidget* widget = GTK_WIDGET(webview_.get());
    // The allocated size is in logical pixels and is scaled by the view's own factor.
    const int scale = gtk_widget_get_scale_factor(widget);
    return PhysicalSize{physical_length(gtk_widget_get_allocated_width(widget), scale),
                        physical_length(gtk_widget_get_allocated_height(widget), scale)};
}

bool GtkWindowQueries::toggle_devtools(const std::string& label) {
    if (label != webview_label_) return false;
    // Builds that do not offer the inspector leave the call without effect.
    if (devtools_ != Devtools::Allowed) return true;
    WebKitSettings* settings = webkit_web_view_get_settings(webview_.get());
    // Developer extras are switched on whenever this call reaches here, before the inspector is
    // shown or closed.
    webkit_settings_set_enable_developer_extras(settings, TRUE);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview_.get());
    // devtools_open_ follows opens and closes made here and closes reported by the closed signal;
    // each call flips it.
    if (devtools_open_) {
        webkit_web_inspector_close(inspector);
        devtools_open_ = false;
    } else {
        webkit_web_inspector_show(inspector);
        devtools_open_ = true;
    }
    return true;
}

}  // namespace scribane::uskel::gtk
