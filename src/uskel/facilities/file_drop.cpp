/*
 * Turns the native drag-and-drop steps into the page's drag events for local files. Helpers turn a
 * uri-list into UTF-8 local paths and build JSON payloads with positions scaled to physical
 * pixels. FileDrag is a state machine (Idle, Waiting, Entered, Dropping, Engine) fed by start,
 * motion, list_received, leave, settle and drop, each returning the events to emit. A leave is
 * only marked pending until settle or a later motion decides whether it was real, so a brief exit
 * and return emits nothing. A drag whose list holds no local file is left to the engine.
 */
#include "uskel/facilities/file_drop.hpp"

#include <simdjson.h>

#include <cmath>

#include "support/ascii.hpp"
#include "web/percent_encoding.hpp"
#include "uskel/facilities/json_writer.hpp"

namespace scribane::uskel {

namespace {


// Trims spaces, tabs and carriage returns, so CRLF lines of a uri-list parse like LF lines.
std::string_view trimmed(std::string_view line) noexcept {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

void write_position(JsonWriter& json, PhysicalPosition position) {
    json.key("position").begin_object().key("x").integer(position.x).key("y").integer(position.y).end_object();
}

}  // namespace

std::optional<std::string> local_path_from_file_uri(std::string_view uri) {
    if (!ascii::starts_with_lower(uri, "file:/")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    // A fragment rejects the whole URI.
    if (rest.find('#') != std::string_view::npos) return std::nullopt;
    if (rest.starts_with("//")) {
        // An authority: empty or this machine's "localhost".
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !ascii::equals_lower(host, "localhost")) return std::nullopt;
        rest.remove_prefix(slash);
    }
    // An escape may not decode to NUL or "/".
    std::optional<std::string> path = web::percent_decode_strict(rest, std::string_view("\0/", 2));
    // A decoded path that is not UTF-8 is dropped, so every path returned is text.
    if (!path || !simdjson::validate_utf8(path->data(), path->size())) return std::nullopt;
    return path;
}

std::vector<std::string> local_paths_from_uri_list(std::string_view uri_list) {
    // Anything after the first NUL byte is ignored.
    if (const std::size_t nul = uri_list.find('\0'); nul != std::string_view::npos) uri_list = uri_list.substr(0, nul);
    std::vector<std::string> paths;
    while (!uri_list.empty()) {
        const std::size_t end = uri_list.find('\n');
        const std::string_view line = trimmed(uri_list.substr(0, end));
        // A last line without a newline is still read; after it the list is empty and the loop
        // ends.
        uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
        // Blank lines and "#" comment lines are skipped, and so are non-file or undecodable URIs,
        // without an error.
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = local_path_from_file_uri(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

PhysicalPosition physical_position(double x, double y, double scale_factor) noexcept {
    return {static_cast<std::int64_t>(std::llround(x * scale_factor)),
            static_cast<std::int64_t>(std::llround(y * scale_factor))};
}

// Produces {"paths":[...],"position":{"x":...,"y":...}}.
std::string drag_paths_payload(const std::vector<std::string>& paths, PhysicalPosition position) {
    JsonWriter json;
    json.begin_object().key("paths").begin_array();
    for (const std::string& path : paths) json.string(path);
    json.end_array();
    write_position(json, position);
    return json.end_object().take();
}

std::string drag_over_payload(PhysicalPosition position) {
    JsonWriter json;
    json.begin_object();
    write_position(json, position);
    return json.end_object().take();
}

void FileDrag::start(PhysicalPosition position) {
    // Any earlier drag's state is cleared first, then the drag waits for its uri-list.
    reset();
    phase_ = Phase::Waiting;
    position_ = position;
}

std::vector<DragEvent> FileDrag::motion(PhysicalPosition position) {
    std::vector<DragEvent> events;
    // While waiting the page has been told nothing yet, so a return only cancels the pending
    // leave.
    if (phase_ == Phase::Waiting) {
        // Back before the leave settled: nothing was told, so nothing to take back.
        leave_pending_ = false;
        position_ = position;
    } else if (phase_ == Phase::Entered) {
        if (leave_pending_) {
            // The leave was real: the drag went out and came back.
            leave_pending_ = false;
            events.push_back({drag_leave_event, std::string(json_null)});
            events.push_back({drag_enter_event, drag_paths_payload(paths_, position)});
        } else if (position.x != position_.x || position.y != position_.y) {
            events.push_back({drag_over_event, drag_over_payload(position)});
        }
        position_ = position;
    }
    return events;
}

std::vector<DragEvent> FileDrag::list_received(std::string_view uri_list) {
    std::vector<DragEvent> events;
    // A list is used only while waiting, or after a drop that arrived before it; in every other
    // phase it is ignored.
    if (phase_ != Phase::Waiting && phase_ != Phase::Dropping) return events;
    const bool dropped = phase_ == Phase::Dropping;
    paths_ = local_paths_from_uri_list(uri_list);
    if (paths_.empty()) {
        // No local file: the engine's to handle, unless the drag is over already (it left, or it
        // was dropped and the drop takes nothing).
        const bool over = dropped || leave_pending_;
        reset();
        if (!over) phase_ = Phase::Engine;
        return events;
    }
    // Enter always comes first, so the page sees enter before drop even when the drop arrived
    // before the list.
    events.push_back({drag_enter_event, drag_paths_payload(paths_, position_)});
    if (dropped) {
        events.push_back({drag_drop_event, drag_paths_payload(paths_, position_)});
        reset();
    } else {
        phase_ = Phase::Entered;
    }
    return events;
}

void FileDrag::leave() {
    // In Idle, Dropping or Engine a leave is ignored.
    if (phase_ == Phase::Waiting || phase_ == Phase::Entered) leave_pending_ = true;
}

std::vector<DragEvent> FileDrag::settle() {
    std::vector<DragEvent> events;
    if (!leave_pending_) return events;
    // Only Entered has told the page about an enter, so only then is a leave owed; a waiting drag
    // just resets.
    if (phase_ == Phase::Entered) events.push_back({drag_leave_event, std::string(json_null)});
    reset();
    return events;
}

std::vector<DragEvent> FileDrag::drop(PhysicalPosition position) {
    std::vector<DragEvent> events;
    // A drop cancels any pending leave.
    leave_pending_ = false;
    if (phase_ == Phase::Entered) {
        events.push_back({drag_drop_event, drag_paths_payload(paths_, position)});
        reset();
    } else if (phase_ == Phase::Waiting) {
        // A drop before the list: in Dropping, list_received will emit enter and then drop at this
        // position.
        phase_ = Phase::Dropping;
        position_ = position;
    }
    return events;
}

// Returns to Idle, which is also how the Engine phase ends.
void FileDrag::reset() {
    phase_ = Phase::Idle;
    leave_pending_ = false;
    position_ = {};
    paths_.clear();
}

}  // namespace scribane::uskel
