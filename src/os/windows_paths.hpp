#pragma once
// Windows path rules, kept free of Windows calls so that they build and are tested everywhere.
//
// A path is read as: an optional prefix, an optional root separator, then names.
//   prefix   "C:" (an ASCII letter and a colon)
//            "\\server\share" (two separators, a server name and a share name; "\" or "/")
//            "\\.\name" (device; "\" or "/")
//            "\\?\C:", "\\?\UNC\server\share", "\\?\name" (extended-length; only "\" here)
//   names    separated by "\" or "/" (only "\" after "\\?\"); a run of separators is one;
//            a "." name is skipped unless it begins a relative path (after "\\?\" it is a name);
//            a trailing separator is ignored.
// Edge cases: "" / "C:" / "C:\" / "\" / "\\server\share\" have no parent; "note.md" has the
// empty parent; "C:\Docs\" has the parent "C:\"; "\\server" is no share (a root and a name).

#include <optional>
#include <string>
#include <string_view>

namespace scribane::os::windows {

// The parent of `path`, a prefix of its text; none when the path has no name after its prefix
// and root. Looks at the text only.
[[nodiscard]] std::optional<std::string_view> path_parent(std::string_view path) noexcept;

// What a path needs before it reaches a Windows file call.
enum class SystemPathForm {
    AsGiven,       // passed as it stands
    MakeAbsolute,  // made absolute by the system, then given the extended-length prefix
};

// Decides for `path`, which holds a UTF-16 path with its terminating NUL: paths that start with
// "\\?\" or "\??\", the empty path, and short (below 248 units, NUL included) drive paths
// ("X:" alone, "X:\...", "X:/...") and paths starting with two separators stay as given.
[[nodiscard]] SystemPathForm system_path_form(std::u16string_view path) noexcept;

// The extended-length form of an absolute path as the system returns it (no NUL):
// "C:\x" -> "\\?\C:\x", "\\.\x" -> "\\?\x", "\\?\x" and "\??\x" unchanged,
// "\\server\share\x" -> "\\?\UNC\server\share\x", anything else unchanged.
[[nodiscard]] std::u16string extended_length_form(std::u16string_view absolute);

}  // namespace scribane::os::windows
