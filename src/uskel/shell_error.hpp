#pragma once
// Why the shell could not be built.

#include "support/result.hpp"

namespace scribane::uskel {

using ShellError = Error;

}  // namespace scribane::uskel
