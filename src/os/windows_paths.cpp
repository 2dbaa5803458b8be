#include "os/windows_paths.hpp"

#include <cstddef>

#include "support/ascii.hpp"

namespace scribane::os::windows {
namespace {

enum class PrefixKind { None, Disk, Share, Device, ExtendedLength };

// Example: "\\srv\share\x" gives Share, has_root true and body_start 12, while "C:x" gives Disk,
// has_root false and body_start 2.
struct PathLayout {
    PrefixKind kind = PrefixKind::None;
    std::size_t body_start = 0;  // after the prefix and the root separator
    bool has_root = false;
};


constexpr bool is_separator(char c, PrefixKind kind) noexcept {
    // After "\\?\" the system takes "/" as an ordinary character.
    return c == '\\' || (c == '/' && kind != PrefixKind::ExtendedLength);
}

constexpr bool is_any_separator(char c) noexcept { return c == '\\' || c == '/'; }

// End of the name that starts at `from`: the next separator or the end of the text.
std::size_t name_end(std::string_view path, std::size_t from, PrefixKind kind) noexcept {
    std::size_t i = from;
    while (i < path.size() && !is_separator(path[i], kind)) {
        ++i;
    }
    return i;
}

PathLayout layout_of(std::string_view path) noexcept {
    PathLayout layout;
    std::size_t prefix_end = 0;
    if (path.starts_with(R"(\\?\)")) {
        layout.kind = PrefixKind::ExtendedLength;
        const std::string_view rest = path.substr(4);
        // "\\?\UNC\" is 8 characters long, so the server name starts at 8 and the share name after
        // the next separator. A missing share name ends the prefix at the server name.
        if (rest.starts_with(R"(UNC\)")) {
            // \\?\UNC\server\share
            prefix_end = name_end(path, 8, layout.kind);
            if (prefix_end < path.size()) {
                prefix_end = name_end(path, prefix_end + 1, layout.kind);
            }
        } else if (rest.size() >= 2 && ascii::is_letter(rest[0]) && rest[1] == ':' &&
                   (rest.size() == 2 || rest[2] == '\\')) {
            // \\?\C:
            prefix_end = 6;
        } else {
            // \\?\name
            prefix_end = name_end(path, 4, layout.kind);
        }
    } else if (path.size() >= 2 && is_any_separator(path[0]) && is_any_separator(path[1])) {
        if (path.size() >= 4 && path[2] == '.' && is_any_separator(path[3])) {
            // \\.\name
            layout.kind = PrefixKind::Device;
            prefix_end = name_end(path, 4, layout.kind);
        } else {
            // \\server\share, only with both names present
            const std::size_t server_end = name_end(path, 2, PrefixKind::Share);
            // An empty server or share name leaves kind None and prefix_end 0. "\\srv" then has
            // its root at 0 and its body from 1.
            if (server_end > 2 && server_end < path.size()) {
                const std::size_t share_end = name_end(path, server_end + 1, PrefixKind::Share);
                if (share_end > server_end + 1) {
                    layout.kind = PrefixKind::Share;
                    prefix_end = share_end;
                }
            }
        }
    } else if (path.size() >= 2 && ascii::is_letter(path[0]) && path[1] == ':') {
        layout.kind = PrefixKind::Disk;
        prefix_end = 2;
    }
    // A root exists only where a separator directly follows the prefix, so "C:\x" has one and
    // "C:x" has none.
    layout.has_root = prefix_end < path.size() && is_separator(path[prefix_end], layout.kind);
    layout.body_start = prefix_end + (layout.has_root ? 1 : 0);
    return layout;
}

}  // namespace

// Walks the names from body_start, keeping the last one and the end of the one before it. The
// parent ends at that earlier end, or at body_start when only one name is kept. Examples: "C:\a\b"
// gives "C:\a", "C:\a" gives "C:\", and "C:\" gives none.
std::optional<std::string_view> path_parent(std::string_view path) noexcept {
    const PathLayout layout = layout_of(path);
    // A leading "." names the current folder only in a relative path ("./x", "C:./x").
    const bool relative = !layout.has_root && (layout.kind == PrefixKind::None || layout.kind == PrefixKind::Disk);

    std::optional<std::size_t> last_start;
    std::optional<std::size_t> previous_end;
    std::size_t last_end = 0;
    std::size_t i = layout.body_start;
    while (i < path.size()) {
        if (is_separator(path[i], layout.kind)) {
            ++i;
            continue;
        }
        const std::size_t end = name_end(path, i, layout.kind);
        const std::string_view name = path.substr(i, end - i);
        // A "." is skipped, so "C:\a\." gives "C:\". It is kept after \\?\, where the system takes
        // it literally, and as the first name of a relative path, so "./x" gives ".".
        const bool skipped = name == "." && layout.kind != PrefixKind::ExtendedLength &&
                             !(relative && i == layout.body_start);
        if (!skipped) {
            if (last_start) {
                previous_end = last_end;
            }
            last_start = i;
            last_end = end;
        }
        i = end;
    }
    if (!last_start) {
        return std::nullopt;
    }
    return path.substr(0, previous_end ? *previous_end : layout.body_start);
}

namespace {

constexpr bool is_separator16(char16_t c) noexcept { return c == u'\\' || c == u'/'; }

}  // namespace

SystemPathForm system_path_form(std::u16string_view path) noexcept {
    // `path` ends with its NUL; the empty path is the NUL alone.
    if (path.starts_with(uR"(\\?\)") || path.starts_with(uR"(\??\)") || path.size() <= 1) {
        return SystemPathForm::AsGiven;
    }
    if (path.size() < 248) {
        // The NUL counts, so "C:" alone has size 3. "C:x" is drive-relative and falls through to
        // MakeAbsolute.
        const bool drive = path.size() >= 3 && !is_separator16(path[0]) && path[1] == u':';
        if (drive && (path.size() == 3 || is_separator16(path[2]))) {
            return SystemPathForm::AsGiven;  // "X:" alone, or "X:\..."
        }
        if (is_separator16(path[0]) && is_separator16(path[1])) {
            return SystemPathForm::AsGiven;
        }
    }
    return SystemPathForm::MakeAbsolute;
}

std::u16string extended_length_form(std::u16string_view absolute) {
    if (absolute.starts_with(uR"(\\?\)") || absolute.starts_with(uR"(\??\)")) {
        return std::u16string(absolute);
    }
    // This check must come before the double-separator case, or "\\.\x" would become
    // "\\?\UNC\.\x".
    if (absolute.starts_with(uR"(\\.\)")) {
        return std::u16string(uR"(\\?\)") + std::u16string(absolute.substr(4));
    }
    if (absolute.size() >= 2 && is_separator16(absolute[0]) && is_separator16(absolute[1])) {
        return std::u16string(uR"(\\?\UNC\)") + std::u16string(absolute.substr(2));
    }
    if (absolute.size() >= 3 && !is_separator16(absolute[0]) && absolute[1] == u':' && is_separator16(absolute[2])) {
        return std::u16string(uR"(\\?\)") + std::u16string(absolute);
    }
    return std::u16string(absolute);
}

}  // namespace scribane::os::windows
