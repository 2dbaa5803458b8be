#pragma once
// The report of a fatal start-up failure, and the exit that follows it.
//
//   thread '{thread}' failed at {file}:{line}:{column}:
//   {message}
//   note: run with core dumps enabled (ulimit -c unlimited) to obtain a backtrace

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace scribane {

inline constexpr int startup_failure_status = 101;

// Where in the start-up a failure is reported from.
struct SourceSite {
    std::string_view file;
    unsigned line;
    unsigned column;
};

// The configuration step (its thread, and everything that fails inside it) and the shell's step.
inline constexpr SourceSite configuration_step_site{"src/lib", 57, 14};
inline constexpr SourceSite launch_step_site{"src/lib", 58, 10};

// What the start-up writes before the shell's own error text.
inline constexpr std::string_view startup_error_prefix = "Erreur au démarrage de Scribane: ";

[[nodiscard]] inline std::string fatal_report(std::string_view thread, std::string_view file, unsigned line,
                                              unsigned column, std::string_view message) {
    std::string text = "thread '";
    text += thread;
    text += "' failed at ";
    text += file;
    text += ':' + std::to_string(line) + ':' + std::to_string(column) + ":\n";
    text += message;
    text += "\nnote: run with core dumps enabled (ulimit -c unlimited) to obtain a backtrace\n";
    return text;
}

[[nodiscard]] inline std::string fatal_report(std::string_view thread, SourceSite site, std::string_view message) {
    return fatal_report(thread, site.file, site.line, site.column, message);
}

inline void write_stderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// Ends at once with the start-up failure status: buffered output is flushed, nothing of the
// start-up is unwound.
[[noreturn]] inline void exit_startup_failure(std::string_view report = {}) {
    write_stderr(report);
    std::fflush(nullptr);
    std::_Exit(startup_failure_status);
}

}  // namespace scribane
