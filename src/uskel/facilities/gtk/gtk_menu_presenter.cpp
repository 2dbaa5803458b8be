/*
 * Turns a menu model of MenuEntry trees into GTK 3 widgets: popup menus anchored to the web view,
 * and a menu bar packed above the window's content. fill walks one menu's items, and item_widget
 * builds one widget per entry, recursing through fill for submenus; every item shares the one
 * accelerator group attached to the window. Each activatable widget carries a heap Choice that
 * holds a weak reference to its entry, so an activation reaches chosen only while the model still
 * owns that entry. chosen sends predefined items to run_predefined and all other items to the
 * activate handler. rebuild_bar rebuilds the bar from scratch whenever the app menu or window menu
 * is set or the model changes, and the window menu takes precedence.
 */
#include "uskel/facilities/gtk/gtk_menu_presenter.hpp"

#include <cmath>

namespace scribane::uskel::gtk {

// What one item widget's "activate" carries; freed with the widget's handler.
struct GtkMenuPresenter::Choice {
    // Back pointer used by the activate handler; the widgets that carry it are held by this
    // presenter's bar_ or popup_.
    GtkMenuPresenter* presenter;
    // Weak, so a widget built from an older model does not keep its entry alive; once the entry is
    // gone, activating the widget does nothing.
    std::weak_ptr<MenuEntry> entry;
};

namespace {

// Maps each model modifier bit to its GDK mask, with Alt becoming GDK_MOD1_MASK; for example,
// Ctrl|Shift gives GDK_CONTROL_MASK|GDK_SHIFT_MASK.
[[nodiscard]] GdkModifierType modifiers_of(const Accelerator& accelerator) {
    unsigned mask = 0;
    if (accelerator.modifiers & Accelerator::Ctrl) mask |= GDK_CONTROL_MASK;
    if (accelerator.modifiers & Accelerator::Shift) mask |= GDK_SHIFT_MASK;
    if (accelerator.modifiers & Accelerator::Alt) mask |= GDK_MOD1_MASK;
    if (accelerator.modifiers & Accelerator::Super) mask |= GDK_SUPER_MASK;
    return static_cast<GdkModifierType>(mask);
}

// Predefined items that exist on macOS only are left out here.
[[nodiscard]] bool shown_here(PredefinedItem item) {
    // The default covers every other item, Separator included, which item_widget then builds as a
    // separator widget.
    switch (item) {
    case PredefinedItem::Hide:
    case PredefinedItem::HideOthers:
    case PredefinedItem::ShowAll:
    case PredefinedItem::Services:
    case PredefinedItem::BringAllToFront: return false;
    default: return true;
    }
}

}  // namespace

// g_bytes_new copies the RGBA bytes, and the pixbuf keeps its own reference to them, so the pixels
// outlive `bytes`. The row stride is width*4, so rows are read as tightly packed: a 3x2 image uses
// 24 bytes.
GObjectPtr<GdkPixbuf> pixbuf_from(const RgbaImage& image) {
    const GBytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
    return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                           static_cast<int>(image.width), static_cast<int>(image.height),
                                                           static_cast<int>(image.width * 4)));
}

GtkMenuPresenter::GtkMenuPresenter(std::string window_label, GtkWindow* window, WebKitWebView* webview)
    : window_label_(std::move(window_label)),
      window_(GObjectPtr<GtkWindow>::ref(window)),
      webview_(GObjectPtr<WebKitWebView>::ref(webview)),
      accelerators_(gtk_accel_group_new()) {
    // Every accelerator added by item_widget lands in this one group, and attaching the group to
    // the window makes the shortcuts work while the window has focus.
    gtk_window_add_accel_group(window_.get(), accelerators_.get());
}

GtkMenuPresenter::~GtkMenuPresenter() {
    // The popup is destroyed first, and only then is the shared accelerator group detached from
    // the window.
    popup_.reset();
    gtk_window_remove_accel_group(window_.get(), accelerators_.get());
}

void GtkMenuPresenter::chosen(const std::shared_ptr<MenuEntry>& entry) {
    // Predefined items never reach the activate handler; they do their work here.
    if (entry->kind() == MenuKind::Predefined) {
        run_predefined(*entry);
        return;
    }
    // While no handler is set, choosing an ordinary item does nothing.
    if (activate_) activate_(entry);
}

void GtkMenuPresenter::run_predefined(const MenuEntry& entry) {
    // Editing items act on the web view's content through WebKit editing commands, not on GTK
    // widgets.
    auto edit = [this](const char* command) { webkit_web_view_execute_editing_command(webview_.get(), command); };
    switch (entry.predefined) {
    case PredefinedItem::Copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
    case PredefinedItem::Cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
    case PredefinedItem::Paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
    case PredefinedItem::SelectAll: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case PredefinedItem::Undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
    case PredefinedItem::Redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
    case PredefinedItem::Minimize: gtk_window_iconify(window_.get()); break;
    case PredefinedItem::Maximize:
        if (gtk_window_is_maximized(window_.get())) gtk_window_unmaximize(window_.get());
        else gtk_window_maximize(window_.get());
        break;
    case PredefinedItem::Fullscreen: {
        // The GDK window exists only once the window is realized; without it, the window counts as
        // not fullscreen and is made fullscreen.
        GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_.get()));
        if (surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN)) gtk_window_unfullscreen(window_.get());
        else gtk_window_fullscreen(window_.get());
        break;
    }
    case PredefinedItem::CloseWindow: gtk_window_close(window_.get()); break;
    case PredefinedItem::Quit:
        // A set Quit handler takes over; without one, Quit only closes this window, just like
        // CloseWindow.
        if (quit_) quit_();
        else gtk_window_close(window_.get());
        break;
    case PredefinedItem::About: {
        GtkWidget* dialog = gtk_about_dialog_new();
        GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
        const AboutMetadata& data = entry.about;
        if (data.name) gtk_about_dialog_set_program_name(about, data.name->c_str());
        if (data.version) gtk_about_dialog_set_version(about, data.version->c_str());
        if (data.comments) gtk_about_dialog_set_comments(about, data.comments->c_str());
        if (data.copyright) gtk_about_dialog_set_copyright(about, data.copyright->c_str());
        if (data.license) gtk_about_dialog_set_license(about, data.license->c_str());
        if (data.website) gtk_about_dialog_set_website(about, data.website->c_str());
        if (data.website_label) gtk_about_dialog_set_website_label(about, data.website_label->c_str());
        // GTK takes a NULL-terminated array of C strings; the pointers borrow from data.authors,
        // which outlives the call.
        std::vector<const gchar*> authors;
        for (const auto& author : data.authors) authors.push_back(author.c_str());
        authors.push_back(nullptr);
        if (!data.authors.empty()) gtk_about_dialog_set_authors(about, authors.data());
        if (data.icon) {
            gtk_about_dialog_set_logo(about, pixbuf_from(data.icon->image()).get());
        }
        gtk_window_set_transient_for(GTK_WINDOW(dialog), window_.get());
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        // Any response, closing included, destroys the dialog, so nothing here keeps track of it.
        g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
        gtk_widget_show_all(dialog);
        break;
    }
    // Other predefined items have no action here.
    default: break;
    }
}

// Returns a new widget for one entry, or nullptr when the entry shows nothing here (a Menu-kind
// entry, or a predefined item left out on this platform); fill appends only non-null results.
GtkWidget* GtkMenuPresenter::item_widget(const std::shared_ptr<MenuEntry>& entry, GtkAccelGroup* accelerators) {
    GtkWidget* item = nullptr;
    switch (entry->kind()) {
    case MenuKind::Menu: return nullptr;
    case MenuKind::Predefined:
        if (!shown_here(entry->predefined)) return nullptr;
        // Separators return early, without sensitivity, accelerator or activate handler.
        if (entry->predefined == PredefinedItem::Separator) return gtk_separator_menu_item_new();
        item = gtk_menu_item_new_with_mnemonic(entry->text.c_str());
        break;
    case MenuKind::Check:
        item = gtk_check_menu_item_new_with_mnemonic(entry->text.c_str());
        // Set before the handler is connected, so that it is not a choice.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry->checked);
        break;
    case MenuKind::Icon:
    case MenuKind::Submenu:
    case MenuKind::MenuItem: {
        item = gtk_menu_item_new();
        // The accel label is tied to the item, so it also shows the item's accelerator text, which
        // a plain label would not.
        GtkWidget* label = gtk_accel_label_new(entry->text.c_str());
        gtk_label_set_use_underline(GTK_LABEL(label), TRUE);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
        GtkWidget* image = nullptr;
        if (entry->icon) {
            image = gtk_image_new_from_pixbuf(pixbuf_from(entry->icon->image()).get());
        } else if (entry->native_icon) {
            image = gtk_image_new_from_icon_name(entry->native_icon->c_str(), GTK_ICON_SIZE_MENU);
        }
        if (image) {
            GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
            gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
            gtk_container_add(GTK_CONTAINER(item), box);
        } else {
            gtk_container_add(GTK_CONTAINER(item), label);
        }
        break;
    }
    }
    // Predefined items are always sensitive; every other kind follows entry->enabled.
    gtk_widget_set_sensitive(item, entry->kind() == MenuKind::Predefined || entry->enabled);
    // A submenu item gets its own GtkMenu, filled recursively with the same accelerator group. It
    // returns before any accelerator or activate handler is added, so choosing a submenu title
    // only opens it.
    if (entry->kind() == MenuKind::Submenu) {
        GtkWidget* submenu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
        fill(GTK_MENU_SHELL(submenu), *entry, accelerators);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        return item;
    }
    if (entry->accelerator) {
        // The key is looked up by its GDK keyval name, such as "a" or "F5"; an unknown name yields
        // VoidSymbol or 0, and that accelerator is skipped while the item is still built.
        const guint key = gdk_keyval_from_name(entry->accelerator->key.c_str());
        if (key != GDK_KEY_VoidSymbol && key != 0) {
            gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers_of(*entry->accelerator), GTK_ACCEL_VISIBLE);
        }
    }
    // The signal connection owns this Choice: its destroy notify deletes it when the handler is
    // disconnected, for example when the widget is destroyed.
    auto* choice = new Choice{this, entry};
    g_signal_connect_data(
        item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
            auto* what = static_cast<Choice*>(data);
            if (auto chosen_entry = what->entry.lock()) what->presenter->chosen(chosen_entry);
        }),
        choice, +[](gpointer data, GClosure*) { delete static_cast<Choice*>(data); }, GConnectFlags{});
    return item;
}

void GtkMenuPresenter::fill(GtkMenuShell* shell, const MenuEntry& menu, GtkAccelGroup* accelerators) {
    for (const auto& entry : menu.items) {
        // Entries without a widget are skipped, so the shell can hold fewer children than
        // menu.items.
        if (GtkWidget* item = item_widget(entry, accelerators)) gtk_menu_shell_append(shell, item);
    }
}

Status GtkMenuPresenter::popup(const std::shared_ptr<MenuEntry>& menu, std::string_view window_label, std::optional<MenuPosition> at) {
    // This presenter serves one window, and any other label is an error.
    if (window_label != window_label_) return make_error("window `" + std::string(window_label) + "` not found");
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(webview_.get()));
    // The web view's GDK window is the popup's anchor, so a view that is not realized cannot show
    // a popup.
    if (!surface) return make_error("the window is not shown");
    // Assigning destroys any earlier popup, so at most one popup widget exists at a time.
    popup_ = WidgetOwner(gtk_menu_new());
    gtk_menu_attach_to_widget(GTK_MENU(popup_.get()), GTK_WIDGET(webview_.get()), nullptr);
    fill(GTK_MENU_SHELL(popup_.get()), *menu, accelerators_.get());
    gtk_widget_show_all(popup_.get());
    // A 1x1 rectangle, so the menu's top-left corner opens exactly at the point.
    GdkRectangle point{0, 0, 1, 1};
    if (at) {
        // GTK places widgets in logical pixels, so a physical position is divided by the view's
        // scale. For example, (301, 150) at scale 2 opens at (151, 75) after rounding; logical
        // positions are used as given.
        const double scale = at->units == MenuPosition::Units::Physical ? gtk_widget_get_scale_factor(GTK_WIDGET(webview_.get())) : 1;
        point.x = static_cast<int>(std::lround(at->x / scale));
        point.y = static_cast<int>(std::lround(at->y / scale));
    } else {
        GdkDisplay* display = gdk_window_get_display(surface);
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        // With no position given, the menu opens at the pointer, measured relative to the web
        // view's GDK window.
        gdk_window_get_device_position(surface, pointer, &point.x, &point.y, nullptr);
    }
    gtk_menu_popup_at_rect(GTK_MENU(popup_.get()), surface, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    return ok_status();
}

void GtkMenuPresenter::set_app_menu(const std::shared_ptr<MenuEntry>& menu) {
    app_menu_ = menu;
    rebuild_bar();
}

Status GtkMenuPresenter::set_window_menu(std::string_view window_label, const std::shared_ptr<MenuEntry>& menu) {
    if (window_label != window_label_) return make_error("window `" + std::string(window_label) + "` not found");
    window_menu_ = menu;
    rebuild_bar();
    return ok_status();
}

void GtkMenuPresenter::menus_changed() { rebuild_bar(); }

void GtkMenuPresenter::rebuild_bar() {
    // A window menu takes precedence over the app menu; with neither, the old bar is removed and
    // no new one is shown.
    const std::shared_ptr<MenuEntry>& menu = window_menu_ ? window_menu_ : app_menu_;
    // The old bar is destroyed before a new one is built, so the box holds at most one bar.
    bar_.reset();
    if (!menu) return;
    if (!box_) {
        // The bar stands above the window's content: wrap the content in a vertical box once.
        box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_.get()));
        if (content) {
            // Held across the move: removing it drops the window's reference.
            const GObjectPtr<GtkWidget> held = GObjectPtr<GtkWidget>::ref(content);
            gtk_container_remove(GTK_CONTAINER(window_.get()), content);
            // pack_end keeps the content below the bar, which is packed with pack_start, and gives
            // the content all spare space.
            gtk_box_pack_end(GTK_BOX(box_), content, TRUE, TRUE, 0);
        }
        gtk_container_add(GTK_CONTAINER(window_.get()), box_);
        gtk_widget_show(box_);
    }
    bar_ = WidgetOwner(gtk_menu_bar_new());
    fill(GTK_MENU_SHELL(bar_.get()), *menu, accelerators_.get());
    // Packed at the start without expansion, so the bar sits on top at its natural height.
    gtk_box_pack_start(GTK_BOX(box_), bar_.get(), FALSE, FALSE, 0);
    gtk_widget_show_all(bar_.get());
}

}  // namespace scribane::uskel::gtk
