/*
 * Turns a file error into the text a page shows: a system code becomes its message followed by the
 * code, and any other kind gives its stored text.
 */
#include <string>

#include "os/files.hpp"

namespace scribane::os {

std::string system_error_text(int code) { return system_error_message(code) + " (os error " + std::to_string(code) + ")"; }

std::string system_error_text(const FileError& error) {
    switch (error.kind()) {
    case FileError::Kind::System:
        return system_error_text(error.code());
    case FileError::Kind::Fixed:
    case FileError::Kind::OutOfMemory:
        break;
    }
    // Fixed and OutOfMemory end here, and out_of_memory() stores out_of_memory_text.
    return std::string(error.fixed_text());
}

}  // namespace scribane::os
