/*
 * Declares one final class that serves as the window list, the single window view and the webview
 * list at once, for one labelled GTK window and one labelled WebKit web view. It also declares a
 * free function that turns a GDK monitor into a Monitor record. Each label is stored beside the
 * object it names, and the webview calls take a label to pick their target. Besides the two owned
 * GTK objects, the class keeps a devtools setting fixed at construction and a separate open flag.
 */
#pragma once
// Window, webview and screen queries over one GTK window and its WebKit web view. Holds a
// reference to both; a destroyed window answers with empty values rather than failing.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "uskel/glib/owners.hpp"
#include "uskel/facilities/window_queries.hpp"

namespace scribane::uskel::gtk {

// The setting passed to the constructor and kept in devtools_; these two values are the only
// choices.
enum class Devtools { Allowed, Refused };

class GtkWindowQueries final : public WindowQueries, public WebviewQueries, public WindowView {
public:
    GtkWindowQueries(std::string window_label, GtkWindow* window, std::string webview_label, WebKitWebView* webview,
                     Devtools devtools);
    ~GtkWindowQueries() override;
    // Copying is deleted, so each instance keeps the one pair of GObject owners it was built with.
    GtkWindowQueries(const GtkWindowQueries&) = delete;
    GtkWindowQueries& operator=(const GtkWindowQueries&) = delete;

    // WindowQueries
    [[nodiscard]] std::vector<std::string> window_labels() const override;
    [[nodiscard]] WindowView* window(const std::string& label) override;
    [[nodiscard]] std::vector<Monitor> monitors() const override;
    [[nodiscard]] std::optional<Monitor> primary_monitor() const override;
    [[nodiscard]] std::optional<PhysicalPosition> cursor_position() const override;

    // WindowView (the one window)
    [[nodiscard]] PhysicalPosition inner_position() const override;
    [[nodiscard]] PhysicalPosition outer_position() const override;
    [[nodiscard]] PhysicalSize inner_size() const override;
    [[nodiscard]] PhysicalSize outer_size() const override;
    [[nodiscard]] double scale_factor() const override;
    [[nodiscard]] std::optional<Monitor> current_monitor() const override;
    [[nodiscard]] std::optional<Theme> theme() const override;
    [[nodiscard]] std::string title() const override;
    [[nodiscard]] bool state(WindowState state) const override;
    void toggle_maximize() override;

    // WebviewQueries
    [[nodiscard]] std::vector<WebviewLabels> webviews() const override;
    [[nodiscard]] std::optional<PhysicalPosition> webview_position(const std::string& label) const override;
    [[nodiscard]] std::optional<PhysicalSize> webview_size(const std::string& label) const override;
    bool toggle_devtools(const std::string& label) override;

private:
    [[nodiscard]] GdkWindow* surface() const;
    std::string window_label_;
    // Held through GObjectPtr owners rather than raw pointers.
    GObjectPtr<GtkWindow> window_;
    std::string webview_label_;
    GObjectPtr<WebKitWebView> webview_;
    Devtools devtools_;
    // Starts false for every instance and is kept apart from devtools_, which never changes after
    // construction.
    bool devtools_open_ = false;
};

// A monitor record in physical pixels.
[[nodiscard]] Monitor monitor_record(GdkMonitor* monitor);

}  // namespace scribane::uskel::gtk
