// Files dropped on a webview: the shell takes drags that carry local files and tells the page
// ("uskel://drag-enter", "-over", "-drop", "-leave"); every other drag stays the engine's.
//
// The handlers run before the engine's own (the drag signals run their class handler last); a
// handled drag stops the signal there, so the engine never sees it and cannot navigate to a file.
#include "uskel/gtk/drop_events.hpp"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "uskel/facilities/file_drop.hpp"

namespace scribane::uskel::gtk {

namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_uri_list(GdkDragContext* context) {
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
    }
    return false;
}

GdkDragAction drop_action(GdkDragContext* context) {
    return (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0 ? GDK_ACTION_COPY
                                                                          : gdk_drag_context_get_suggested_action(context);
}

// The drag over one webview that the shell follows.
struct DropWatch {
    GtkShell* shell;
    std::string label;
    FileDrag drag;
    GObjectPtr<GdkDragContext> context;  // held, so that a later drag cannot reuse its address
    guint settle_source = 0;
    guint time = 0;  // of the last motion, which the answer sent once the list came refers to

    [[nodiscard]] bool follows(GdkDragContext* other) const { return context && context.get() == other; }

    void emit(const std::vector<DragEvent>& events) const {
        if (!shell->core.events) return;
        for (const DragEvent& event : events) {
            (void)shell->core.events->emit(event.event, EventTarget::window(label), event.payload_json);
        }
    }

    void forget() {
        drag.reset();
        context.reset();
        if (settle_source != 0) g_source_remove(settle_source);
        settle_source = 0;
    }

    // Takes the state that the last step left.
    void after_step() {
        if (drag.phase() == FileDrag::Phase::Idle) forget();
    }
};

PhysicalPosition position_in(GtkWidget* widget, gint x, gint y) {
    return physical_position(x, y, gtk_widget_get_scale_factor(widget));
}

gboolean settle_leave(gpointer data) {
    auto& watch = *static_cast<DropWatch*>(data);
    watch.settle_source = 0;
    watch.emit(watch.drag.settle());
    watch.after_step();
    return G_SOURCE_REMOVE;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto& watch = *static_cast<DropWatch*>(data);
    if (!watch.follows(context)) {
        if (watch.context) {
            // A new drag while the last one is still followed: that one is over.
            watch.emit(watch.drag.settle());
            watch.forget();
        }
        if (!offers_uri_list(context)) return FALSE;
        watch.context = GObjectPtr<GdkDragContext>::ref(context);
        watch.drag.start(position_in(widget, x, y));
        watch.time = time;
        // No status until the list is known: the source waits for it.
        gtk_drag_get_data(widget, context, uri_list_atom(), time);
        return TRUE;
    }
    if (watch.drag.phase() == FileDrag::Phase::Engine) return FALSE;
    watch.time = time;
    watch.emit(watch.drag.motion(position_in(widget, x, y)));
    if (watch.drag.phase() == FileDrag::Phase::Entered) gdk_drag_status(context, drop_action(context), time);
    return TRUE;
}

void on_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                      guint time, gpointer data) {
    auto& watch = *static_cast<DropWatch*>(data);
    const FileDrag::Phase phase = watch.drag.phase();
    if (!watch.follows(context) || (phase != FileDrag::Phase::Waiting && phase != FileDrag::Phase::Dropping)) return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");

    std::string_view list;
    const gint length = gtk_selection_data_get_length(selection);
    if (gtk_selection_data_get_target(selection) == uri_list_atom() && length > 0) {
        list = {reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)), static_cast<std::size_t>(length)};
    }
    const std::vector<DragEvent> events = watch.drag.list_received(list);
    watch.emit(events);
    switch (watch.drag.phase()) {
    case FileDrag::Phase::Entered:
        gdk_drag_status(context, drop_action(context), watch.time);
        break;
    case FileDrag::Phase::Engine:
        // Not a file drag: the engine takes it from the next motion on. The source waits for an
        // answer to the motion the engine did not see; "nothing here yet" lets it go on.
        gdk_drag_status(context, static_cast<GdkDragAction>(0), watch.time);
        break;
    default:
        if (phase == FileDrag::Phase::Dropping) gtk_drag_finish(context, events.empty() ? FALSE : TRUE, FALSE, time);
        break;
    }
    watch.after_step();
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
    auto& watch = *static_cast<DropWatch*>(data);
    if (!watch.follows(context)) return;
    if (watch.drag.phase() == FileDrag::Phase::Engine) {
        watch.forget();
        return;
    }
    g_signal_stop_emission_by_name(widget, "drag-leave");
    // The toolkit sends a leave just before each drop, in the same event: the leave counts only
    // if no drop follows it before the next turn of the loop, which this source takes first.
    watch.drag.leave();
    if (watch.settle_source == 0) watch.settle_source = g_idle_add_full(G_PRIORITY_HIGH, settle_leave, &watch, nullptr);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto& watch = *static_cast<DropWatch*>(data);
    if (!watch.follows(context)) return FALSE;
    if (watch.drag.phase() == FileDrag::Phase::Engine) {
        watch.forget();
        return FALSE;
    }
    const std::vector<DragEvent> events = watch.drag.drop(position_in(widget, x, y));
    watch.emit(events);
    // Dropped before its list came (Dropping): the drop ends when the list does.
    if (watch.drag.phase() == FileDrag::Phase::Idle) gtk_drag_finish(context, events.empty() ? FALSE : TRUE, FALSE, time);
    watch.after_step();
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* watch = static_cast<DropWatch*>(data);
    watch->forget();
    delete watch;
}

}  // namespace

void connect_drop_events(GtkShell& shell, const std::string& label, WebKitWebView* webview) {
    auto* watch = new DropWatch{&shell, label, {}, {}, 0, 0};
    g_signal_connect(webview, "drag-motion", G_CALLBACK(on_motion), watch);
    g_signal_connect(webview, "drag-data-received", G_CALLBACK(on_data_received), watch);
    g_signal_connect(webview, "drag-leave", G_CALLBACK(on_leave), watch);
    g_signal_connect(webview, "drag-drop", G_CALLBACK(on_drop), watch);
    g_signal_connect(webview, "destroy", G_CALLBACK(on_destroy), watch);
}

}  // namespace scribane::uskel::gtk
