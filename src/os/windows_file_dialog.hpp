#pragma once
// What a Windows file dialog (the Common Item Dialogs) is told, decided from a request without
// any Windows call, so that the rules are tested everywhere. The win32 back-end applies the
// plan in this order: default extension, file types, folder, file name, title; no options.
//
// File-type pattern: "*.{ext}" for each extension, joined by ";" ("*.md", "*.md;*.markdown");
// a filter without extensions has the empty pattern. A request without filters gets a single
// entry matching every file. The default extension is the first extension of the first filter.

#include <optional>
#include <string>
#include <vector>

namespace scribane::os {

struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the leading dot
};

// The options of one native file dialog (mirrors the shell's file dialog request).
struct DialogRequest {
    std::vector<DialogFilter> filters;
    std::optional<std::string> folder;
    std::optional<std::string> file_name;
    std::optional<std::string> title;
};

struct DialogFileType {
    std::string name;
    std::string pattern;

    friend bool operator==(const DialogFileType&, const DialogFileType&) = default;
};

struct DialogSetup {
    std::optional<std::string> default_extension;
    std::vector<DialogFileType> file_types;
    std::optional<std::string> folder;
    std::optional<std::string> file_name;
    std::optional<std::string> title;
};

inline constexpr const char* all_files_type_name = "All Files";
inline constexpr const char* all_files_pattern = "*.*";

[[nodiscard]] std::string file_type_pattern(const std::vector<std::string>& extensions);
[[nodiscard]] DialogSetup plan_dialog_setup(const DialogRequest& request);

}  // namespace scribane::os
