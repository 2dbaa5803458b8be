#pragma once
// Builds the shell from the builder and the configuration and runs its event loop on the
// calling thread. Defined by the platform back-end (gtk/).

#include "config/shell_configuration.hpp"
#include "uskel/shell_builder.hpp"
#include "uskel/shell_error.hpp"

namespace scribane::uskel {

// Returns only when the shell cannot be built; otherwise the shell ends the process.
[[nodiscard]] ShellError launch_shell(ShellBuilder builder, config::ShellConfiguration configuration);

}  // namespace scribane::uskel
