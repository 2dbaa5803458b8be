#pragma once
// The "window" and "webview" namespaces: queries about windows, webviews and the screen.
// Window commands name their window by `label` (the caller's window when absent).
//
//   get_all_windows                          -> [label, ...]
//   inner_position, outer_position           -> {x, y}
//   inner_size, outer_size                   -> {width, height}
//   scale_factor                             -> number
//   is_always_on_top, is_closable, is_decorated, is_enabled, is_focused, is_fullscreen,
//   is_maximizable, is_maximized, is_minimizable, is_minimized, is_resizable, is_visible -> boolean
//   title                                    -> text
//   theme                                    -> "light", "dark" or null
//   current_monitor, primary_monitor         -> a monitor or null
//   monitor_from_point {x, y}                -> the monitor holding the point, or null
//   available_monitors                       -> [monitor, ...]
//   cursor_position                          -> {x, y}
//   activity_name, scene_identifier          -> null (mobile notions; none on the desktop)
//   internal_toggle_maximize                 -> null; maximises or restores a resizable window
// A monitor is {name, scaleFactor, position, size, workArea: {position, size}}.
//
//   get_all_webviews                         -> [{label, windowLabel}, ...]
//   webview_position {label}                 -> {x, y}
//   webview_size {label}                     -> {width, height}
//   internal_toggle_devtools {label}         -> null

#include <memory>

#include "uskel/facilities/command_facility.hpp"
#include "uskel/facilities/window_queries.hpp"

namespace scribane::uskel {

class WindowFacility final : public CommandFacility<WindowFacility> {
public:
    explicit WindowFacility(std::shared_ptr<WindowQueries> queries) : queries_(std::move(queries)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return "window"; }
    [[nodiscard]] static const Table& command_table();

private:
    template <WindowState state>
    CommandResult flag(CommandCall& call);
    CommandResult get_all_windows(CommandCall& call);
    CommandResult inner_position(CommandCall& call);
    CommandResult outer_position(CommandCall& call);
    CommandResult inner_size(CommandCall& call);
    CommandResult outer_size(CommandCall& call);
    CommandResult scale_factor(CommandCall& call);
    CommandResult title(CommandCall& call);
    CommandResult theme(CommandCall& call);
    CommandResult current_monitor(CommandCall& call);
    CommandResult primary_monitor(CommandCall& call);
    CommandResult monitor_from_point(CommandCall& call);
    CommandResult available_monitors(CommandCall& call);
    CommandResult cursor_position(CommandCall& call);
    CommandResult activity_name(CommandCall& call);
    CommandResult scene_identifier(CommandCall& call);
    CommandResult internal_toggle_maximize(CommandCall& call);
    [[nodiscard]] Result<WindowView*> window_of(CommandCall& call, std::string_view command);

    std::shared_ptr<WindowQueries> queries_;
};

class WebviewFacility final : public CommandFacility<WebviewFacility> {
public:
    explicit WebviewFacility(std::shared_ptr<WebviewQueries> queries) : queries_(std::move(queries)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return "webview"; }
    [[nodiscard]] static const Table& command_table();

private:
    CommandResult get_all_webviews(CommandCall& call);
    CommandResult webview_position(CommandCall& call);
    CommandResult webview_size(CommandCall& call);
    CommandResult internal_toggle_devtools(CommandCall& call);
    [[nodiscard]] Result<std::string> label_of(CommandCall& call, std::string_view command) const;

    std::shared_ptr<WebviewQueries> queries_;
};

}  // namespace scribane::uskel
