#pragma once
// What each back-end gives the shared folder-tree climb: one folder creation, its failure
// sorted into the classes the climb cares about, and the folder test.

#include <string_view>

#include "os/files.hpp"

namespace scribane::os::detail {

enum class Creation { Created, NotFound, AlreadyExists, Failed };

struct CreationOutcome {
    Creation kind;
    FileError error = FileError::system(0);
};

[[nodiscard]] CreationOutcome create_folder(std::string_view folder);

// A folder once links are followed.
[[nodiscard]] bool is_folder(std::string_view folder);

}  // namespace scribane::os::detail
