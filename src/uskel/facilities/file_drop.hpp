#pragma once
// Files dropped on a webview: the "text/uri-list" a drag offers, turned into local paths, and the
// course of one drag as the page hears it ("uskel://drag-enter", "-over", "-drop", "-leave").
//
// A text/uri-list (RFC 2483): one URI per line, lines ended by CRLF (a bare LF is taken too),
// "#" opening a comment line, blanks around a URI ignored; the text ends at its first NUL.
// A file URI names a local path when it is "file:///p", "file:/p" or "file://localhost/p"
// (host compared without case): the path is percent-decoded, and the URI is no local path when
//   - it has another host, a "#" anywhere, or no path starting with "/";
//   - an escape is malformed ("%4", "%zz") or decodes to NUL or "/" ("%00", "%2F");
//   - the decoded path is not valid UTF-8 (the page could not be given it exactly).
// Bytes above 0x7F written unescaped stay as they are (some sources send UTF-8 names raw).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uskel/facilities/window_queries.hpp"

namespace scribane::uskel {

// The local path a file URI names, or none.
[[nodiscard]] std::optional<std::string> local_path_from_file_uri(std::string_view uri);

// The local paths of a text/uri-list, in order; URIs that name no local path are left out.
[[nodiscard]] std::vector<std::string> local_paths_from_uri_list(std::string_view uri_list);

// A position of the toolkit (logical pixels) in physical pixels.
[[nodiscard]] PhysicalPosition physical_position(double x, double y, double scale_factor) noexcept;

// The payloads of the drag events.
[[nodiscard]] std::string drag_paths_payload(const std::vector<std::string>& paths, PhysicalPosition position);
[[nodiscard]] std::string drag_over_payload(PhysicalPosition position);

struct DragEvent {
    std::string_view event;
    std::string payload_json;

    friend bool operator==(const DragEvent&, const DragEvent&) = default;
};

inline constexpr std::string_view drag_enter_event = "uskel://drag-enter";
inline constexpr std::string_view drag_over_event = "uskel://drag-over";
inline constexpr std::string_view drag_drop_event = "uskel://drag-drop";
inline constexpr std::string_view drag_leave_event = "uskel://drag-leave";

// One drag over one webview, from its first motion to its drop or its leave.
//
// The toolkit tells of a leave just before a drop, so a leave only takes effect when `settle`
// comes before any other step of the drag: a drop first makes it no leave at all.
class FileDrag {
public:
    enum class Phase {
        Idle,       // no drag
        Waiting,    // a drag offering a URI list moves over the view; its list was asked for
        Entered,    // the drag carries local files: the shell has it
        Dropping,   // dropped before its list came
        Engine,     // the drag carries no local file: the browser engine has it
    };

    [[nodiscard]] Phase phase() const noexcept { return phase_; }
    [[nodiscard]] bool leave_pending() const noexcept { return leave_pending_; }
    [[nodiscard]] const std::vector<std::string>& paths() const noexcept { return paths_; }

    // A new drag that offers a URI list moved over the view (Idle -> Waiting).
    void start(PhysicalPosition position);
    // The drag moved.
    [[nodiscard]] std::vector<DragEvent> motion(PhysicalPosition position);
    // The drag's URI list came (Waiting -> Entered or Engine; Dropping -> Idle).
    [[nodiscard]] std::vector<DragEvent> list_received(std::string_view uri_list);
    // The drag left the view, or is about to be dropped.
    void leave();
    // Nothing else happened since `leave`: the drag did leave.
    [[nodiscard]] std::vector<DragEvent> settle();
    // The drag was dropped (Entered -> Idle; Waiting -> Dropping).
    [[nodiscard]] std::vector<DragEvent> drop(PhysicalPosition position);
    // Back to Idle, telling nothing.
    void reset();

private:
    Phase phase_ = Phase::Idle;
    bool leave_pending_ = false;
    PhysicalPosition position_;
    std::vector<std::string> paths_;
};

}  // namespace scribane::uskel
