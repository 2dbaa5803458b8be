/*
 * Builds the GTK shell's core facilities and implements MainWindowHandle, which forwards window,
 * webview and menu questions to the GTK query and menu objects that bind creates. Before bind
 * runs, queries answer with empty lists, nullopt or false. Before bind, popup and set_window_menu
 * report "window not found", and set_app_menu and menus_changed do nothing. make_core_namespaces
 * hands the same unbound handle to the window, webview and menu facilities, so they start
 * answering once the window code calls bind.
 */
#include "uskel/gtk/core_namespaces.hpp"

#include "uskel/facilities/gtk/pixbuf_image_decoder.hpp"
#include "uskel/facilities/image_facility.hpp"
#include "uskel/facilities/path_facility.hpp"
#include "uskel/facilities/resource_table.hpp"
#include "uskel/facilities/window_facility.hpp"

namespace scribane::uskel::gtk {

// Calling bind again replaces both objects, destroying the earlier ones; bound() is true from here
// on.
void MainWindowHandle::bind(const std::string& label, GtkWindow* window, WebKitWebView* webview, Devtools devtools,
                            GtkMenuPresenter::Activate activate) {
    queries_ = std::make_unique<GtkWindowQueries>(label, window, label, webview, devtools);
    presenter_ = std::make_unique<GtkMenuPresenter>(label, window, webview);
    presenter_->set_activate(std::move(activate));
}

std::vector<std::string> MainWindowHandle::window_labels() const {
    return queries_ ? queries_->window_labels() : std::vector<std::string>{};
}

WindowView* MainWindowHandle::window(const std::string& label) { return queries_ ? queries_->window(label) : nullptr; }

std::vector<Monitor> MainWindowHandle::monitors() const { return queries_ ? queries_->monitors() : std::vector<Monitor>{}; }

std::optional<Monitor> MainWindowHandle::primary_monitor() const {
    return queries_ ? queries_->primary_monitor() : std::nullopt;
}

std::optional<PhysicalPosition> MainWindowHandle::cursor_position() const {
    return queries_ ? queries_->cursor_position() : std::nullopt;
}

std::vector<WebviewLabels> MainWindowHandle::webviews() const {
    return queries_ ? queries_->webviews() : std::vector<WebviewLabels>{};
}

std::optional<PhysicalPosition> MainWindowHandle::webview_position(const std::string& label) const {
    return queries_ ? queries_->webview_position(label) : std::nullopt;
}

std::optional<PhysicalSize> MainWindowHandle::webview_size(const std::string& label) const {
    return queries_ ? queries_->webview_size(label) : std::nullopt;
}

// False both before bind and when the queries refuse the label.
bool MainWindowHandle::toggle_devtools(const std::string& label) { return queries_ && queries_->toggle_devtools(label); }

Status MainWindowHandle::popup(const std::shared_ptr<MenuEntry>& menu, std::string_view window_label,
                               std::optional<MenuPosition> at) {
    // Before bind no window exists for any label, so the call fails the same way an unknown window
    // would.
    if (!presenter_) return make_error("window not found");
    return presenter_->popup(menu, window_label, at);
}

// A menu set before bind is not kept anywhere: it is dropped, not applied later.
void MainWindowHandle::set_app_menu(const std::shared_ptr<MenuEntry>& menu) {
    if (presenter_) presenter_->set_app_menu(menu);
}

Status MainWindowHandle::set_window_menu(std::string_view window_label, const std::shared_ptr<MenuEntry>& menu) {
    if (!presenter_) return make_error("window not found");
    return presenter_->set_window_menu(window_label, menu);
}

void MainWindowHandle::menus_changed() {
    if (presenter_) presenter_->menus_changed();
}

CoreNamespaces make_core_namespaces(const config::ShellSettings& settings, std::shared_ptr<PageSink> sink) {
    CoreNamespaces core;
    // One table is shared by the image source and the resources facility, so both see the same
    // resources; images are decoded through decode_image.
    auto table = std::make_shared<ResourceTable>();
    auto images = std::make_shared<ImageSource>(table, decode_image);
    // Created unbound; the window code binds it after making the main window.
    core.main_window = std::make_shared<MainWindowHandle>();
    core.events = std::make_shared<EventFacility>(sink);
    // Whether the program came from a package is not known here: no bundle type.
    core.app = std::make_shared<AppFacility>(
        AppInfo{settings.product_name.value_or(""), settings.product_version.value_or(""), settings.app_identifier,
                std::string(uskel_version), std::nullopt, true},
        sink);
    // The menu facility gets the handle as its presenter and shares the image source with the
    // image facility.
    core.menu = std::make_shared<MenuFacility>(images, sink, core.main_window);
    // events, app and menu here are the same objects kept in the named fields, so forget_webview
    // and forget_gone_documents reach the registered instances.
    core.list = {
        std::make_shared<PathFacility>(settings.app_identifier, PathEnvironment::system()),
        core.events,
        std::make_shared<WindowFacility>(core.main_window),
        std::make_shared<WebviewFacility>(core.main_window),
        core.app,
        std::make_shared<ResourcesFacility>(table),
        std::make_shared<ImageFacility>(images),
        core.menu,
    };
    return core;
}

}  // namespace scribane::uskel::gtk
