/*
 * Answers the page's window and webview queries by reading from the injected WindowQueries or
 * WebviewQueries and writing JSON replies. Each window command first resolves its target through
 * window_of, which takes the optional label argument or the caller's window label and fails when
 * no such window exists. Webview commands resolve only a label through label_of and rely on the
 * query's empty or false answer to report an unknown one. The anonymous helpers build the
 * position, size and monitor objects with JsonWriter, so every command returning one of these
 * shapes emits the same keys. The twelve is_* commands share the flag template, which is
 * instantiated once per WindowState in the command table.
 */
#include "uskel/facilities/window_facility.hpp"

#include "uskel/call_arguments.hpp"
#include "uskel/facilities/json_writer.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace {

void write_position(JsonWriter& out, PhysicalPosition position) {
    out.begin_object().key("x").integer(position.x).key("y").integer(position.y).end_object();
}

void write_size(JsonWriter& out, PhysicalSize size) {
    out.begin_object().key("width").unsigned_integer(size.width).key("height").unsigned_integer(size.height).end_object();
}

// A monitor without a name is written as JSON null, not as an empty string.
void write_monitor(JsonWriter& out, const Monitor& monitor) {
    out.begin_object().key("name");
    if (monitor.name) out.string(*monitor.name);
    else out.null();
    out.key("scaleFactor").number(monitor.scale_factor);
    out.key("position");
    write_position(out, monitor.position);
    out.key("size");
    write_size(out, monitor.size);
    // The work area opens a nested object. The first end_object closes it and the second closes
    // the monitor itself.
    out.key("workArea").begin_object().key("position");
    write_position(out, monitor.work_position);
    out.key("size");
    write_size(out, monitor.work_size);
    out.end_object().end_object();
}

[[nodiscard]] std::string position_json(PhysicalPosition position) {
    JsonWriter out;
    write_position(out, position);
    return out.take();
}

[[nodiscard]] std::string size_json(PhysicalSize size) {
    JsonWriter out;
    write_size(out, size);
    return out.take();
}

[[nodiscard]] std::string monitor_json(const std::optional<Monitor>& monitor) {
    // A missing monitor is written as the JSON null text rather than as an empty object.
    if (!monitor) return std::string(json_null);
    JsonWriter out;
    write_monitor(out, *monitor);
    return out.take();
}

// The monitor is treated as a half-open rectangle: the left and top edges belong to it, the right
// and bottom edges do not. For example, a monitor at x 0 with width 1920 holds x 1919.5 but not
// 1920, so a point on the border between two side-by-side monitors matches only the right one.
[[nodiscard]] bool holds(const Monitor& monitor, double x, double y) {
    const auto left = static_cast<double>(monitor.position.x);
    const auto top = static_cast<double>(monitor.position.y);
    return x >= left && y >= top && x < left + static_cast<double>(monitor.size.width) && y < top + static_cast<double>(monitor.size.height);
}

}  // namespace

const WindowFacility::Table& WindowFacility::command_table() {
    // The table is built once, on first use, as a function-local static. Each is_* entry points at
    // flag instantiated for its own WindowState.
    static const Table table = {
        {"get_all_windows", &WindowFacility::get_all_windows},
        {"inner_position", &WindowFacility::inner_position},
        {"outer_position", &WindowFacility::outer_position},
        {"inner_size", &WindowFacility::inner_size},
        {"outer_size", &WindowFacility::outer_size},
        {"scale_factor", &WindowFacility::scale_factor},
        {"is_always_on_top", &WindowFacility::flag<WindowState::AlwaysOnTop>},
        {"is_closable", &WindowFacility::flag<WindowState::Closable>},
        {"is_decorated", &WindowFacility::flag<WindowState::Decorated>},
        {"is_enabled", &WindowFacility::flag<WindowState::Enabled>},
        {"is_focused", &WindowFacility::flag<WindowState::Focused>},
        {"is_fullscreen", &WindowFacility::flag<WindowState::Fullscreen>},
        {"is_maximizable", &WindowFacility::flag<WindowState::Maximizable>},
        {"is_maximized", &WindowFacility::flag<WindowState::Maximized>},
        {"is_minimizable", &WindowFacility::flag<WindowState::Minimizable>},
        {"is_minimized", &WindowFacility::flag<WindowState::Minimized>},
        {"is_resizable", &WindowFacility::flag<WindowState::Resizable>},
        {"is_visible", &WindowFacility::flag<WindowState::Visible>},
        {"title", &WindowFacility::title},
        {"theme", &WindowFacility::theme},
        {"current_monitor", &WindowFacility::current_monitor},
        {"primary_monitor", &WindowFacility::primary_monitor},
        {"monitor_from_point", &WindowFacility::monitor_from_point},
        {"available_monitors", &WindowFacility::available_monitors},
        {"cursor_position", &WindowFacility::cursor_position},
        {"activity_name", &WindowFacility::activity_name},
        {"scene_identifier", &WindowFacility::scene_identifier},
        {"internal_toggle_maximize", &WindowFacility::internal_toggle_maximize},
    };
    return table;
}

Result<WindowView*> WindowFacility::window_of(CommandCall& call, std::string_view command) {
    CallArguments arguments(command, call.message.payload);
    SCRIBANE_TRY_ASSIGN(label, arguments.optional_text("label"));
    // value_or evaluates its argument first, so the caller's window label is computed even when a
    // label was given.
    const std::string name = label.value_or(caller_window_label(call));
    WindowView* window = queries_->window(name);
    // A missing window is an error here, unlike the monitor queries, which answer null.
    if (!window) return make_error("window `" + name + "` not found");
    return window;
}

template <WindowState state>
CommandResult WindowFacility::flag(CommandCall& call) {
    // The command's own name, without the "plugin:window|" prefix the page sent.
    std::string_view command = call.message.command;
    // The command text is cut after its last '|', so "plugin:window|is_focused" becomes
    // "is_focused". A text without '|' stays whole, and the result names the command in argument
    // errors.
    command.remove_prefix(command.rfind('|') == std::string_view::npos ? 0 : command.rfind('|') + 1);
    SCRIBANE_TRY_ASSIGN(window, window_of(call, command));
    return Reply::json(json_bool(window->state(state)));
}

CommandResult WindowFacility::get_all_windows(CommandCall&) {
    JsonWriter out;
    out.begin_array();
    // Labels are listed in the order window_labels returns them.
    for (const auto& label : queries_->window_labels()) out.string(label);
    out.end_array();
    return Reply::json(out.take());
}

CommandResult WindowFacility::inner_position(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "inner_position"));
    return Reply::json(position_json(window->inner_position()));
}

CommandResult WindowFacility::outer_position(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "outer_position"));
    return Reply::json(position_json(window->outer_position()));
}

CommandResult WindowFacility::inner_size(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "inner_size"));
    return Reply::json(size_json(window->inner_size()));
}

CommandResult WindowFacility::outer_size(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "outer_size"));
    return Reply::json(size_json(window->outer_size()));
}

CommandResult WindowFacility::scale_factor(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "scale_factor"));
    return Reply::json(json_number(window->scale_factor()));
}

CommandResult WindowFacility::title(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "title"));
    return Reply::json(json_string(window->title()));
}

CommandResult WindowFacility::theme(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "theme"));
    const auto theme = window->theme();
    if (!theme) return Reply::null();
    // The reply is already a quoted JSON string. A window with no known theme answers null.
    return Reply::json(*theme == Theme::Dark ? "\"dark\"" : "\"light\"");
}

CommandResult WindowFacility::current_monitor(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "current_monitor"));
    return Reply::json(monitor_json(window->current_monitor()));
}

// The primary monitor needs no window, so no label is read and no window lookup can fail.
CommandResult WindowFacility::primary_monitor(CommandCall&) { return Reply::json(monitor_json(queries_->primary_monitor())); }

CommandResult WindowFacility::monitor_from_point(CommandCall& call) {
    CallArguments arguments("monitor_from_point", call.message.payload);
    // x and y are read as numbers, so fractional points are compared in doubles by holds.
    SCRIBANE_TRY_ASSIGN(x, arguments.number("x"));
    SCRIBANE_TRY_ASSIGN(y, arguments.number("y"));
    // The first monitor in the order monitors() returns that holds the point wins. When none holds
    // it, the reply is null.
    for (const auto& monitor : queries_->monitors()) {
        if (holds(monitor, x, y)) return Reply::json(monitor_json(monitor));
    }
    return Reply::null();
}

CommandResult WindowFacility::available_monitors(CommandCall&) {
    JsonWriter out;
    out.begin_array();
    for (const auto& monitor : queries_->monitors()) write_monitor(out, monitor);
    out.end_array();
    return Reply::json(out.take());
}

CommandResult WindowFacility::cursor_position(CommandCall&) {
    const auto position = queries_->cursor_position();
    // An unknown cursor position is reported as an error, not as null.
    if (!position) return make_error("the cursor position is unknown");
    return Reply::json(position_json(*position));
}

CommandResult WindowFacility::activity_name(CommandCall& call) {
    // window_of still runs, so a bad or unknown label fails just as it does for the other window
    // commands. Otherwise the reply is null.
    SCRIBANE_TRY(window_of(call, "activity_name"));
    return Reply::null();
}

CommandResult WindowFacility::scene_identifier(CommandCall& call) {
    SCRIBANE_TRY(window_of(call, "scene_identifier"));
    return Reply::null();
}

CommandResult WindowFacility::internal_toggle_maximize(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(window, window_of(call, "internal_toggle_maximize"));
    // A double click on a drag region: only a window the user may resize changes.
    if (window->state(WindowState::Resizable) && window->state(WindowState::Maximizable)) window->toggle_maximize();
    return Reply::null();
}

const WebviewFacility::Table& WebviewFacility::command_table() {
    static const Table table = {
        {"get_all_webviews", &WebviewFacility::get_all_webviews},
        {"webview_position", &WebviewFacility::webview_position},
        {"webview_size", &WebviewFacility::webview_size},
        {"internal_toggle_devtools", &WebviewFacility::internal_toggle_devtools},
    };
    return table;
}

// Unlike window_of, this only picks a label. Whether the webview exists is left to the query that
// uses it.
Result<std::string> WebviewFacility::label_of(CommandCall& call, std::string_view command) const {
    CallArguments arguments(command, call.message.payload);
    SCRIBANE_TRY_ASSIGN(label, arguments.optional_text("label"));
    return label.value_or(caller_webview_label(call));
}

CommandResult WebviewFacility::get_all_webviews(CommandCall&) {
    JsonWriter out;
    out.begin_array();
    for (const auto& webview : queries_->webviews()) {
        // Each webview becomes an object pairing its own label with the label of the window that
        // holds it.
        out.begin_object().key("label").string(webview.label).key("windowLabel").string(webview.window_label).end_object();
    }
    out.end_array();
    return Reply::json(out.take());
}

CommandResult WebviewFacility::webview_position(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(label, label_of(call, "webview_position"));
    const auto position = queries_->webview_position(label);
    // An empty position from the query is the only sign of an unknown label.
    if (!position) return make_error("webview `" + label + "` not found");
    return Reply::json(position_json(*position));
}

CommandResult WebviewFacility::webview_size(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(label, label_of(call, "webview_size"));
    const auto size = queries_->webview_size(label);
    if (!size) return make_error("webview `" + label + "` not found");
    return Reply::json(size_json(*size));
}

CommandResult WebviewFacility::internal_toggle_devtools(CommandCall& call) {
    SCRIBANE_TRY_ASSIGN(label, label_of(call, "internal_toggle_devtools"));
    // toggle_devtools returns false only for an unknown label, and that false becomes the
    // not-found error.
    if (!queries_->toggle_devtools(label)) return make_error("webview `" + label + "` not found");
    return Reply::null();
}

}  // namespace scribane::uskel
