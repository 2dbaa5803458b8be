#include <cstring>
#include <string>

#include "os/files.hpp"

namespace scribane::os {

std::string system_error_text(int code) {
    char buffer[256];
    // The GNU strerror_r returns the message, which may or may not live in the buffer.
    const char* message = ::strerror_r(code, buffer, sizeof buffer);
    std::string text(message);
    text += " (os error ";
    text += std::to_string(code);
    text += ')';
    return text;
}

}  // namespace scribane::os
