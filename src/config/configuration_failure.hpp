#pragma once
// The fatal failure of the configuration thread: a built-in value that did not parse.
//
// Every such failure is reported at one fixed place of the start-up code, whatever the value.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace scribane::config {

struct ConfigurationFailure : std::runtime_error {
    explicit ConfigurationFailure(std::string parse_error)
        : std::runtime_error("a built-in value did not parse: " + parse_error), parser_error(std::move(parse_error)) {}

    std::string parser_error;  // the parser's own description
    static constexpr std::string_view file = "src/lib";
    static constexpr unsigned line = 57;
    static constexpr unsigned column = 14;

    // The report for the standard error stream, naming the failing thread.
    [[nodiscard]] std::string report(std::string_view thread_name) const {
        std::string text = "thread '";
        text += thread_name;
        text += "' failed at ";
        text += file;
        text += ':' + std::to_string(line) + ':' + std::to_string(column) + ":\n";
        text += what();
        text += "\nnote: run with core dumps enabled (ulimit -c unlimited) to obtain a backtrace\n";
        return text;
    }
};

}  // namespace scribane::config
