#pragma once
// The program's start-up: assembles the shell, builds the configuration on a thread of its own
// and hands both to the shell, whose event loop then runs the process.

#include <cstddef>
#include <string_view>

#include "config/asset_box.hpp"
#include "config/shell_configuration.hpp"
#include "os/thread.hpp"
#include "support/fatal_report.hpp"

namespace scribane {

inline constexpr std::size_t configuration_thread_stack_size = 8 * 1024 * 1024;  // 8,388,608 bytes

// The configuration thread's name, as failure reports give it and as the thread is named. A
// thread description on Windows holds it whole; Linux keeps its first 15 bytes ("generated appli").
inline constexpr std::string_view configuration_thread_name = "generated application context creation";

// The line after a failed build of the configuration.
inline constexpr std::string_view configuration_failed_line =
    "the generated application context failed while it was being created";

// The program entry: runs the shell; does not return.
[[noreturn]] void program_main();

// The start-up sequence.
[[noreturn]] void run_shell();

// The configuration thread's name and stack.
[[nodiscard]] os::ThreadSettings configuration_thread_settings();

// Builds the configuration on the configuration thread and waits for it; every failure ends the
// process with status 101.
[[nodiscard]] config::ShellConfiguration build_configuration_on_thread(config::AssetTable assets);

}  // namespace scribane
