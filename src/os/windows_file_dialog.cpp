/*
 * Builds the dialog plan from a request. Each filter becomes one file type whose pattern joins its
 * extensions. The folder, file name and title are passed on unchanged.
 */
#include "os/windows_file_dialog.hpp"

namespace scribane::os {

std::string file_type_pattern(const std::vector<std::string>& extensions) {
    std::string pattern;
    for (const std::string& extension : extensions) {
        pattern += "*.";
        pattern += extension;
        pattern += ';';
    }
    // Each extension leaves a trailing ';', so the last one is dropped. With no extensions the
    // pattern stays empty and nothing is removed.
    if (!pattern.empty()) {
        pattern.pop_back();
    }
    return pattern;
}

DialogSetup plan_dialog_setup(const DialogRequest& request) {
    DialogSetup setup;
    if (!request.filters.empty() && !request.filters.front().extensions.empty()) {
        setup.default_extension = request.filters.front().extensions.front();
    }
    for (const DialogFilter& filter : request.filters) {
        setup.file_types.push_back({filter.name, file_type_pattern(filter.extensions)});
    }
    if (request.filters.empty()) {
        setup.file_types.push_back({all_files_type_name, all_files_pattern});
    }
    setup.folder = request.folder;
    setup.file_name = request.file_name;
    setup.title = request.title;
    return setup;
}

}  // namespace scribane::os
