#pragma once
// The shell's core command namespaces on GTK, and the main window they answer about.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "config/shell_settings.hpp"
#include "uskel/facilities/app_facility.hpp"
#include "uskel/facilities/event_facility.hpp"
#include "uskel/facilities/gtk/gtk_menu_presenter.hpp"
#include "uskel/facilities/gtk/gtk_window_queries.hpp"
#include "uskel/facilities/menu_facility.hpp"
#include "uskel/facilities/page_sink.hpp"

namespace scribane::uskel::gtk {

// The namespaces are registered before the loop runs and any window exists, so they ask this
// handle, which the window code binds once it has made the main window. Until then there are no
// windows and no webviews, and no menu can be shown.
class MainWindowHandle final : public WindowQueries, public WebviewQueries, public MenuPresenter {
public:
    void bind(const std::string& label, GtkWindow* window, WebKitWebView* webview, Devtools devtools,
              GtkMenuPresenter::Activate activate);
    [[nodiscard]] bool bound() const noexcept { return queries_ != nullptr; }

    [[nodiscard]] std::vector<std::string> window_labels() const override;
    [[nodiscard]] WindowView* window(const std::string& label) override;
    [[nodiscard]] std::vector<Monitor> monitors() const override;
    [[nodiscard]] std::optional<Monitor> primary_monitor() const override;
    [[nodiscard]] std::optional<PhysicalPosition> cursor_position() const override;

    [[nodiscard]] std::vector<WebviewLabels> webviews() const override;
    [[nodiscard]] std::optional<PhysicalPosition> webview_position(const std::string& label) const override;
    [[nodiscard]] std::optional<PhysicalSize> webview_size(const std::string& label) const override;
    bool toggle_devtools(const std::string& label) override;

    Status popup(const std::shared_ptr<MenuEntry>& menu, std::string_view window_label, std::optional<MenuPosition> at) override;
    void set_app_menu(const std::shared_ptr<MenuEntry>& menu) override;
    Status set_window_menu(std::string_view window_label, const std::shared_ptr<MenuEntry>& menu) override;
    void menus_changed() override;

private:
    std::unique_ptr<GtkWindowQueries> queries_;
    std::unique_ptr<GtkMenuPresenter> presenter_;
};

struct CoreNamespaces {
    std::shared_ptr<MainWindowHandle> main_window;
    std::shared_ptr<EventFacility> events;
    std::shared_ptr<AppFacility> app;
    std::shared_ptr<MenuFacility> menu;
    // "path", "event", "window", "webview", "app", "resources", "image", "menu".
    std::vector<std::shared_ptr<Facility>> list;

    // The document of a webview went away: its listeners go with it.
    void forget_webview(std::string_view webview_label) const {
        events->forget_webview(webview_label);
        app->forget_webview(webview_label);
    }
    // Documents left their frames: their listeners go with them.
    void forget_gone_documents() const {
        events->forget_gone_documents();
        app->forget_gone_documents();
    }
};

[[nodiscard]] CoreNamespaces make_core_namespaces(const config::ShellSettings& settings, std::shared_ptr<PageSink> sink);

}  // namespace scribane::uskel::gtk
