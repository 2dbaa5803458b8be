#pragma once
// Why the shell could not be built.

#include <string>

namespace scribane::uskel {

struct ShellError {
    std::string message;  // the diagnostic text
};

}  // namespace scribane::uskel
