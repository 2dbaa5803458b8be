#pragma once
// Shows the menu model with GTK: popups over the web view and a menu bar above it. Widgets are
// rebuilt from the model whenever it changes; choosing an item calls the activation handler
// (the menu facility's activate), and predefined items do their standard work here.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "uskel/glib/owners.hpp"
#include "uskel/glib/widget_owner.hpp"
#include "uskel/facilities/menu_facility.hpp"

namespace scribane::uskel::gtk {

class GtkMenuPresenter final : public MenuPresenter {
public:
    using Activate = std::function<void(const std::shared_ptr<MenuEntry>&)>;

    GtkMenuPresenter(std::string window_label, GtkWindow* window, WebKitWebView* webview);
    ~GtkMenuPresenter() override;
    GtkMenuPresenter(const GtkMenuPresenter&) = delete;
    GtkMenuPresenter& operator=(const GtkMenuPresenter&) = delete;

    // Where the user's choices go; set once the menu facility exists.
    void set_activate(Activate activate) { activate_ = std::move(activate); }
    // What the predefined Quit item does; closing the window when unset.
    void set_quit(std::function<void()> quit) { quit_ = std::move(quit); }

    Status popup(const std::shared_ptr<MenuEntry>& menu, std::string_view window_label, std::optional<MenuPosition> at) override;
    void set_app_menu(const std::shared_ptr<MenuEntry>& menu) override;
    Status set_window_menu(std::string_view window_label, const std::shared_ptr<MenuEntry>& menu) override;
    void menus_changed() override;

    // Fills `shell` with widgets for the items of `menu` (exposed for tests).
    void fill(GtkMenuShell* shell, const MenuEntry& menu, GtkAccelGroup* accelerators);

private:
    struct Choice;
    void rebuild_bar();
    GtkWidget* item_widget(const std::shared_ptr<MenuEntry>& entry, GtkAccelGroup* accelerators);
    void run_predefined(const MenuEntry& entry);
    void chosen(const std::shared_ptr<MenuEntry>& entry);

    std::string window_label_;
    GObjectPtr<GtkWindow> window_;
    GObjectPtr<WebKitWebView> webview_;
    GObjectPtr<GtkAccelGroup> accelerators_;
    GtkWidget* box_ = nullptr;  // holds the bar above the window's content, once a bar is shown
    WidgetOwner bar_;
    WidgetOwner popup_;
    std::shared_ptr<MenuEntry> app_menu_;
    std::shared_ptr<MenuEntry> window_menu_;
    Activate activate_;
    std::function<void()> quit_;
};

// A pixbuf copy of the pixels.
[[nodiscard]] GObjectPtr<GdkPixbuf> pixbuf_from(const RgbaImage& image);

}  // namespace scribane::uskel::gtk
