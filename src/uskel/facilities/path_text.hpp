#pragma once
// POSIX path texts, by text alone (the disk is never touched). Separator "/".
//
//   normalize   "" -> "."; "." and empty names dropped; ".." removes the name before it, stays
//               at the front of a relative path, vanishes at the root; a trailing "/" is kept
//               ("a/b/" -> "a/b/", "a/.." -> ".", "/.." -> "/")
//   join        the non-empty parts joined by "/", then normalised; no parts -> "."
//   resolve     parts from the right until one is absolute (the current folder when none is),
//               normalised, no trailing "/"
//   dirname     the path without its last name and the separators before it: "/a/b/" -> "/a",
//               "a" -> ".", "/" -> "/", "" -> "."
//   basename    the last name, trailing separators ignored ("/" and "" -> ""); a given suffix
//               is cut when the name ends with it and is longer than it
//   extname     from the last "." of the last name: "a.md" -> ".md", "a." -> ".", "a" -> "",
//               ".profile" -> "", ".." -> ""
//   is_absolute starts with "/"

#include <string>
#include <string_view>
#include <vector>

namespace scribane::uskel {

inline constexpr std::string_view path_separator = "/";
inline constexpr std::string_view path_delimiter = ":";

[[nodiscard]] std::string path_normalize(std::string_view path);
[[nodiscard]] std::string path_join(const std::vector<std::string>& parts);
[[nodiscard]] std::string path_resolve(const std::vector<std::string>& parts, std::string_view current_directory);
[[nodiscard]] std::string path_dirname(std::string_view path);
[[nodiscard]] std::string path_basename(std::string_view path, std::string_view suffix = {});
[[nodiscard]] std::string path_extname(std::string_view path);
[[nodiscard]] inline bool path_is_absolute(std::string_view path) noexcept { return path.starts_with('/'); }

}  // namespace scribane::uskel
