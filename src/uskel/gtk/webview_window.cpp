// Windows with their webview, made from WindowSettings.
#include "uskel/gtk/webview_window.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <string>

#include "config/global_api_scripts.hpp"
#include "uskel/facilities/json_writer.hpp"
#include "uskel/glib/widget_owner.hpp"
#include "uskel/gtk/drop_events.hpp"
#include "uskel/gtk/message_transport.hpp"
#include "uskel/gtk/window_events.hpp"

namespace scribane::uskel::gtk {

namespace {

// Made on the heap for each window and given to its destroy handler, which deletes it; it carries
// the shell and the view so the handler can drop the view's entry from the shell.
struct WindowBinding {
    GtkShell* shell;
    WebKitWebView* view;
};

// std::lround rounds halfway values away from zero: 799.5 gives 800, and -0.5 gives -1.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

std::string page_address(const config::WindowUrl& url) {
    if (const auto* external = std::get_if<config::ExternalPage>(&url)) return external->address.href();
    std::string_view path = std::get<config::OwnPage>(url).path;
    while (path.starts_with('/')) path.remove_prefix(1);
    return std::string(own_pages_scheme) + "://" + std::string(own_pages_host) + "/" + std::string(path);
}

Result<GObjectPtr<GdkPixbuf>> icon_pixbuf(const config::IconImage& icon) {
    // Computed in std::size_t from the start: a 32x32 icon needs 32*32*4 = 4096 bytes.
    const std::size_t expected = std::size_t{icon.width} * icon.height * 4;
    // A zero width or height is refused even though its expected size of 0 would match empty data.
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != expected) {
        return make_error("invalid window icon: " + std::to_string(icon.width) + "x" + std::to_string(icon.height) +
                          " needs " + std::to_string(expected) + " RGBA bytes, has " + std::to_string(icon.rgba.size()));
    }
    // The pixels are constant data of the program: the pixbuf refers to them, copies nothing.
    return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                          static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                          static_cast<int>(icon.width * 4), nullptr, nullptr));
}

void apply_geometry(GtkWindow* window, const config::WindowSettings& settings) {
    gtk_window_set_default_size(window, pixels(settings.width), pixels(settings.height));
    GdkGeometry hints{};
    int mask = 0;
    // The minimum hint is set when either bound is given, and the missing one becomes 0: a
    // minWidth of 400 alone gives 400x0.
    if (settings.minWidth || settings.minHeight) {
        hints.min_width = pixels(settings.minWidth.value_or(0));
        hints.min_height = pixels(settings.minHeight.value_or(0));
        mask |= GDK_HINT_MIN_SIZE;
    }
    // A missing maximum becomes G_MAXINT16 (32767), so only the given axis is limited.
    if (settings.maxWidth || settings.maxHeight) {
        hints.max_width = settings.maxWidth ? pixels(*settings.maxWidth) : G_MAXINT16;
        hints.max_height = settings.maxHeight ? pixels(*settings.maxHeight) : G_MAXINT16;
        mask |= GDK_HINT_MAX_SIZE;
    }
    if (mask != 0) gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
    // A position needs both x and y; x alone is ignored, and center applies only when no full
    // position is given.
    if (settings.x && settings.y) {
        gtk_window_move(window, pixels(*settings.x), pixels(*settings.y));
    } else if (settings.center) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
}

// Applied before the window is shown. Sticking, maximizing and fullscreen are only ever turned on
// here, never off.
void apply_window_flags(GtkWindow* window, const config::WindowSettings& settings) {
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_skip_taskbar_hint(window, settings.skipTaskbar);
    gtk_window_set_keep_above(window, settings.alwaysOnTop);
    gtk_window_set_keep_below(window, settings.alwaysOnBottom);
    gtk_window_set_focus_on_map(window, settings.focus);
    gtk_window_set_accept_focus(window, settings.focusable);
    if (settings.visibleOnAllWorkspaces) gtk_window_stick(window);
    if (settings.maximized) gtk_window_maximize(window);
    if (settings.fullscreen) gtk_window_fullscreen(window);
}

GObjectPtr<WebKitSettings> webview_settings(const config::WindowSettings& settings) {
    GObjectPtr<WebKitSettings> web(webkit_settings_new());
    webkit_settings_set_enable_javascript(web.get(), !settings.javascriptDisabled);
    // A page restored from the back/forward cache comes back without a new window object, so
    // the web process module would not see it replace the page that left: going back loads anew.
    webkit_settings_set_enable_page_cache(web.get(), FALSE);
    // Only an explicit devtools value is written; otherwise WebKit's default stays.
    if (settings.devtools) webkit_settings_set_enable_developer_extras(web.get(), *settings.devtools);
    if (settings.userAgent) webkit_settings_set_user_agent(web.get(), settings.userAgent->c_str());
    return web;
}

void add_start_scripts(GtkShell& shell, WebKitUserContentManager* manager, const config::WindowSettings& settings) {
    const config::ShellConfiguration& configuration = shell.state->configuration;
    // The label fills two places of the template, and the bridge key and transports fill the
    // others.
    const std::string bridge = fill_bridge_script(
        bridge_script_template, {shell.state->bridge->key().text(), settings.label, settings.label, shell.transports});
    const std::span<const std::string_view> global =
        configuration.global_api_scripts ? configuration.global_api_scripts->scripts : std::span<const std::string_view>{};
    const FreezePrototype freeze = configuration.settings.application.security.freeze_prototype ? FreezePrototype::On
                                                                                                : FreezePrototype::Off;
    // Each start script goes into every frame at document start, so it runs before the page's own
    // scripts in each frame.
    for (const std::string& source : webview_start_scripts(bridge, freeze, *shell.state->facilities, global)) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        // The manager holds its own reference to the script once it is added, so this one is
        // released.
        webkit_user_script_unref(script);
    }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    // A new document replaced the old one, whether or not it will be announced (one that runs no
    // script is not): every document of the old page is gone, and so are its listeners. The new
    // document's announcement comes after its commit, on the same connection.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto& shell = *static_cast<GtkShell*>(data);
    // A view the shell no longer knows is skipped.
    if (const std::shared_ptr<ShellWebview> webview = shell.webview_for(view)) {
        webview->documents().main_frame_committed();
        shell.core.forget_webview(webview->label());
    }
}

void bind_main_window(GtkShell& shell, const std::string& label, GtkWindow* window, WebKitWebView* view) {
    // Only the first window made while an unbound main window exists is bound to it; later ones
    // return here.
    if (!shell.core.main_window || shell.core.main_window->bound()) return;
    // Read back from the view's own settings, so it matches what webview_settings applied.
    const Devtools devtools =
        webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)) ? Devtools::Allowed : Devtools::Refused;
    // Held weakly: once the menu facility is gone, an activated entry does nothing.
    std::weak_ptr<MenuFacility> menu = shell.core.menu;
    shell.core.main_window->bind(label, window, view, devtools, [menu](const std::shared_ptr<MenuEntry>& entry) {
        if (const std::shared_ptr<MenuFacility> facility = menu.lock()) facility->activate(*entry);
    });
}

void on_window_destroyed(GtkWidget*, gpointer data) {
    auto* binding = static_cast<WindowBinding*>(data);
    // The shell is taken from the binding before the binding is freed below.
    GtkShell& shell = *binding->shell;
    if (const std::shared_ptr<ShellWebview> webview = shell.webview_for(binding->view)) {
        shell.core.forget_webview(webview->label());
    }
    shell.webviews.erase(binding->view);
    delete binding;
    // The shell's default: the run ends with its last window.
    if (--shell.open_windows == 0) gtk_main_quit();
}

void emit_created(GtkShell& shell, std::string_view event, const std::string& label) {
    if (!shell.core.events) return;
    // For the label "main" the payload is {"label":"main"}; nothing is sent when the shell has no
    // event facility, and the outcome of the emit is ignored.
    const std::string payload = JsonWriter().begin_object().key("label").string(label).end_object().take();
    (void)shell.core.events->emit(event, EventTarget::any(), payload);
}

Status create_window(GtkShell& shell, const config::WindowSettings& settings) {
    // Destroyed if the window cannot be made whole; the toolkit keeps it once it is.
    WidgetOwner made(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWindow* window = GTK_WINDOW(made.get());
    gtk_window_set_title(window, settings.title.c_str());
    apply_geometry(window, settings);
    apply_window_flags(window, settings);
    if (const auto& icon = shell.state->configuration.default_window_icon) {
        Result<GObjectPtr<GdkPixbuf>> pixbuf = icon_pixbuf(*icon);
        if (!pixbuf) return std::move(pixbuf).error();
        gtk_window_set_icon(window, pixbuf.value().get());
    }

    // From here on nothing returns early, so the window is handed to the toolkit before the
    // webview is built.
    made.release();
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    // Scripts are added before the view is made with this manager, so the first document already
    // gets them.
    add_start_scripts(shell, manager.get(), settings);
    GObjectPtr<WebKitSettings> web_settings = webview_settings(settings);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.context.get(),
                                              "user-content-manager", manager.get(), "settings", web_settings.get(),
                                              nullptr));
    // Connected before the load at the end starts, so the transport is in place for the first
    // document's messages.
    connect_message_transport(shell, view);
    if (settings.backgroundColor) {
        const config::Color& c = *settings.backgroundColor;
        // Each 0–255 component is scaled to 0–1: 128 becomes about 0.502.
        const GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
        webkit_web_view_set_background_color(view, &rgba);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    // The entry is made before the first load, so on_load_changed and the transport can find it by
    // view.
    shell.webviews[view] = std::make_shared<ShellWebview>(settings.label, settings.label, shell.state->facilities);
    ++shell.open_windows;
    // The binding is freed by on_window_destroyed.
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), (new WindowBinding{&shell, view}));
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &shell);
    bind_main_window(shell, settings.label, window, view);
    connect_window_events(shell, settings.label, window, view);
    if (settings.dragDropEnabled) connect_drop_events(shell, settings.label, view);

    // Loading starts only after every handler is connected.
    webkit_web_view_load_uri(view, page_address(settings.url).c_str());
    if (settings.visible) {
        gtk_widget_show_all(GTK_WIDGET(window));
    } else {
        // A hidden window still has its view marked visible, so showing the window later shows the
        // page as well.
        gtk_widget_show(GTK_WIDGET(view));
    }
    // Both events carry the same payload and go to any target.
    emit_created(shell, "uskel://window-created", settings.label);
    emit_created(shell, "uskel://webview-created", settings.label);
    return ok_status();
}

}  // namespace

Status create_configured_windows(GtkShell& shell) {
    // Windows are made in the order of the configuration; entries whose create flag is off are
    // skipped.
    for (const config::WindowSettings& settings : shell.state->configuration.settings.application.windows) {
        if (!settings.create) continue;
        // Windows made before a failing one stay open.
        SCRIBANE_TRY(create_window(shell, settings));
    }
    return ok_status();
}

}  // namespace scribane::uskel::gtk
