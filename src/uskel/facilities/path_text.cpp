/*
 * Implements the POSIX path texts by splitting a path into names, cleaning them up and joining
 * them again. push_names is the shared core: it walks the text split at '/', drops empty and "."
 * names and folds ".." against the name before it. It appends into a vector the caller owns, so
 * several parts can be cleaned into one list. joined rebuilds the text from that list, and
 * last_name serves basename and extname. normalize, join and resolve all pass through push_names,
 * while dirname works on the raw text.
 */
#include "uskel/facilities/path_text.hpp"

namespace scribane::uskel {

namespace {

// The names of `path` after lexical clean-up; `absolute` decides what ".." at the front means.
void push_names(std::string_view path, bool absolute, std::vector<std::string_view>& names) {
    std::size_t at = 0;
    // The loop runs while at <= size, so the empty name after a trailing '/' is visited and then
    // skipped. After the last name, at becomes size + 1, which ends the loop. For example, "a//b"
    // yields "a", "" and "b", and only "a" and "b" are kept.
    while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view name = path.substr(at, next - at);
        at = next + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // ".." removes only a real name. When the list is empty or already ends in "..", it is
            // kept for a relative path and dropped for an absolute one. For example, the relative
            // "a/../../b" gives "..", "b", while "/.." gives no names.
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
            } else if (!absolute) {
                names.push_back(name);
            }
            continue;
        }
        names.push_back(name);
    }
}

[[nodiscard]] std::string joined(const std::vector<std::string_view>& names, bool absolute) {
    // An absolute result gets its leading "/" even when no names are left, so "/.." joins to "/"
    // rather than "".
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += '/';
        out += names[i];
    }
    return out;
}

// The last name and where it starts, trailing separators ignored.
[[nodiscard]] std::string_view last_name(std::string_view path) noexcept {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // Trailing slashes were cut first, so "a/b/" gives "b". A path made only of slashes becomes
    // empty and gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string path_normalize(std::string_view path) {
    if (path.empty()) return ".";
    const bool absolute = path_is_absolute(path);
    // trailing is read from the raw text but is re-added only when a name survives. So "a/.."
    // gives "." and not "./", and "/" stays "/" and not "//".
    const bool trailing = path.back() == '/';
    std::vector<std::string_view> names;
    push_names(path, absolute, names);
    std::string out = joined(names, absolute);
    // A relative path whose names all cancel, such as "a/..", comes back from joined empty and is
    // shown as ".".
    if (out.empty()) out.push_back('.');
    if (trailing && !names.empty()) out += '/';
    return out;
}

std::string path_join(const std::vector<std::string>& parts) {
    std::string all;
    for (const auto& part : parts) {
        // Empty parts are skipped so they add no doubled separator. With no non-empty parts, all
        // stays "" and path_normalize returns ".".
        if (part.empty()) continue;
        if (!all.empty()) all += '/';
        all += part;
    }
    return path_normalize(all);
}

std::string path_resolve(const std::vector<std::string>& parts, std::string_view current_directory) {
    // Step 1: from the right, take parts until one is absolute.
    std::vector<std::string_view> taken;
    bool absolute = false;
    // The walk goes from the last part and stops right after the first absolute one, so earlier
    // parts are never read. For example, {"a", "/b", "c"} takes "c" and then "/b", and gives
    // "/b/c".
    for (auto part = parts.rbegin(); part != parts.rend() && !absolute; ++part) {
        if (part->empty()) continue;
        taken.push_back(*part);
        absolute = path_is_absolute(*part);
    }
    // Step 2: a relative result stands under the current folder.
    if (!absolute) {
        // The current folder is pushed last, so it is cleaned first. If it is relative too, the
        // result stays relative.
        taken.push_back(current_directory);
        absolute = path_is_absolute(current_directory);
    }
    // Step 3: clean up, left to right.
    std::vector<std::string_view> names;
    // taken holds parts right to left, so it is read backwards to feed push_names left to right.
    // The single shared names list lets a ".." in a later part remove a name from an earlier part.
    for (auto part = taken.rbegin(); part != taken.rend(); ++part) push_names(*part, absolute, names);
    std::string out = joined(names, absolute);
    // joined never adds a trailing '/', so unlike normalize the result has none.
    return out.empty() ? "." : out;
}

std::string path_dirname(std::string_view path) {
    if (path.empty()) return ".";
    const bool absolute = path_is_absolute(path);
    std::string_view rest = path;
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // With no slash left after the trailing ones are cut, the path is either a single name ("a"
    // gives ".") or only slashes ("///" gives "/").
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) return absolute ? "/" : ".";
    rest = rest.substr(0, slash);
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // Only slashes stood before the last name, as in "/a" or "//a", so the parent is the root.
    if (rest.empty()) return "/";
    return std::string(rest);
}

std::string path_basename(std::string_view path, std::string_view suffix) {
    std::string_view name = last_name(path);
    // The check name.size() > suffix.size() keeps a name that equals the suffix whole, so
    // basename("x/.md", ".md") gives ".md".
    if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) name.remove_suffix(suffix.size());
    return std::string(name);
}

std::string path_extname(std::string_view path) {
    const std::string_view name = last_name(path);
    // Without this check, the last '.' of ".." sits at index 1, not 0, and the result would be
    // ".".
    if (name == "..") return "";
    const std::size_t dot = name.rfind('.');
    // A dot at index 0 marks a hidden name such as ".profile", which has no extension.
    if (dot == std::string_view::npos || dot == 0) return "";
    return std::string(name.substr(dot));
}

}  // namespace scribane::uskel
