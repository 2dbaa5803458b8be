#include <cstring>
#include <string>

#include "os/files.hpp"

namespace scribane::os {

std::string system_error_message(int code) {
    char buffer[256];
    // The GNU strerror_r returns the message, which may or may not live in the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

}  // namespace scribane::os
