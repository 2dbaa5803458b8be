#pragma once
// A facility: a named set of page commands ("plugin:<name>|<command>") and page scripts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "uskel/command_call.hpp"

namespace scribane::uskel {

class Facility {
public:
    virtual ~Facility() = default;

    [[nodiscard]] virtual std::string_view name() const noexcept = 0;

    // Called once by launch_shell, in registration order, with the facility's entry of the
    // plugin-settings map (a JSON text), if any. An error ends the start-up.
    [[nodiscard]] virtual Status initialise(const std::optional<std::string>& settings) {
        (void)settings;
        return ok_status();
    }

    // One page command of this facility. Returns false, without replying, for a command it does
    // not know; true once it has replied exactly once.
    virtual bool handle(std::string_view command, CommandCall& call) = 0;

    // Scripts injected into every page, after the bridge script and before the global API scripts.
    [[nodiscard]] virtual std::vector<std::string_view> page_scripts() const { return {}; }
};

}  // namespace scribane::uskel
