#pragma once
// What the window and webview namespaces ask of the toolkit. Positions and sizes are in
// physical pixels (logical pixels times the scale factor); positions on the virtual screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scribane::uskel {

struct PhysicalPosition {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

struct PhysicalSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

struct Monitor {
    std::optional<std::string> name;
    double scale_factor = 1;
    PhysicalPosition position;
    PhysicalSize size;
    PhysicalPosition work_position;
    PhysicalSize work_size;
};

enum class Theme { Light, Dark };

enum class WindowState {
    AlwaysOnTop, Closable, Decorated, Enabled, Focused, Fullscreen, Maximizable, Maximized, Minimizable, Minimized,
    Resizable, Visible,
};

// One window.
class WindowView {
public:
    virtual ~WindowView() = default;
    [[nodiscard]] virtual PhysicalPosition inner_position() const = 0;
    [[nodiscard]] virtual PhysicalPosition outer_position() const = 0;
    [[nodiscard]] virtual PhysicalSize inner_size() const = 0;
    [[nodiscard]] virtual PhysicalSize outer_size() const = 0;
    [[nodiscard]] virtual double scale_factor() const = 0;
    [[nodiscard]] virtual std::optional<Monitor> current_monitor() const = 0;
    [[nodiscard]] virtual std::optional<Theme> theme() const = 0;
    [[nodiscard]] virtual std::string title() const = 0;
    [[nodiscard]] virtual bool state(WindowState state) const = 0;
    virtual void toggle_maximize() = 0;
};

class WindowQueries {
public:
    virtual ~WindowQueries() = default;
    [[nodiscard]] virtual std::vector<std::string> window_labels() const = 0;
    // Null when no window has that label.
    [[nodiscard]] virtual WindowView* window(const std::string& label) = 0;
    [[nodiscard]] virtual std::vector<Monitor> monitors() const = 0;
    [[nodiscard]] virtual std::optional<Monitor> primary_monitor() const = 0;
    [[nodiscard]] virtual std::optional<PhysicalPosition> cursor_position() const = 0;
};

struct WebviewLabels {
    std::string label;
    std::string window_label;
};

class WebviewQueries {
public:
    virtual ~WebviewQueries() = default;
    [[nodiscard]] virtual std::vector<WebviewLabels> webviews() const = 0;
    // Relative to the window's content area; none for an unknown label.
    [[nodiscard]] virtual std::optional<PhysicalPosition> webview_position(const std::string& label) const = 0;
    [[nodiscard]] virtual std::optional<PhysicalSize> webview_size(const std::string& label) const = 0;
    // False for an unknown label.
    virtual bool toggle_devtools(const std::string& label) = 0;
};

}  // namespace scribane::uskel
