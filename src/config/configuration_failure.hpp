#pragma once
// The fatal failure of the configuration thread: a built-in value that did not parse.
//
// Every such failure is reported at one fixed place of the start-up code, whatever the value.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "support/fatal_report.hpp"

namespace scribane::config {

struct ConfigurationFailure : std::runtime_error {
    explicit ConfigurationFailure(std::string parse_error)
        : std::runtime_error("a built-in value did not parse: " + parse_error), parser_error(std::move(parse_error)) {}

    std::string parser_error;  // the parser's own description

    // The report for the standard error stream, naming the failing thread.
    [[nodiscard]] std::string report(std::string_view thread_name) const {
        return fatal_report(thread_name, configuration_step_site, what());
    }
};

}  // namespace scribane::config
