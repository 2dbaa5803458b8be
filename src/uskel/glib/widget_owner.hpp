#pragma once
// The owner of a widget the shell made (a dialog, a popup menu, a menu bar, a window until it is
// shown): it holds a reference of its own, so the widget may already be destroyed with its
// container, and destroys the widget when it goes.

#include <gtk/gtk.h>

#include <utility>

namespace scribane::uskel::gtk {

class WidgetOwner {
public:
    WidgetOwner() = default;
    // Takes a new widget (its floating reference becomes this owner's).
    explicit WidgetOwner(GtkWidget* widget) noexcept : widget_(widget ? GTK_WIDGET(g_object_ref_sink(widget)) : nullptr) {}
    WidgetOwner(WidgetOwner&& other) noexcept : widget_(std::exchange(other.widget_, nullptr)) {}
    WidgetOwner& operator=(WidgetOwner&& other) noexcept {
        if (this != &other) {
            reset();
            widget_ = std::exchange(other.widget_, nullptr);
        }
        return *this;
    }
    WidgetOwner(const WidgetOwner&) = delete;
    WidgetOwner& operator=(const WidgetOwner&) = delete;
    ~WidgetOwner() { reset(); }

    [[nodiscard]] GtkWidget* get() const noexcept { return widget_; }
    explicit operator bool() const noexcept { return widget_ != nullptr; }
    // Leaves the widget to the toolkit (a shown window, a packed child), which holds it from now.
    GtkWidget* release() noexcept {
        GtkWidget* widget = std::exchange(widget_, nullptr);
        if (widget) g_object_unref(widget);
        return widget;
    }
    void reset() noexcept {
        if (GtkWidget* widget = std::exchange(widget_, nullptr)) {
            gtk_widget_destroy(widget);
            g_object_unref(widget);
        }
    }

private:
    GtkWidget* widget_ = nullptr;
};

}  // namespace scribane::uskel::gtk
