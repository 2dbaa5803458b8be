#pragma once
// The shell's builder: the facilities and the command handler from which launch_shell builds
// the shell.

#include <memory>
#include <vector>

#include "uskel/command_call.hpp"
#include "uskel/facility.hpp"

namespace scribane::uskel {

class ShellBuilder {
public:
    [[nodiscard]] const std::vector<std::shared_ptr<Facility>>& facilities() const noexcept { return facilities_; }
    [[nodiscard]] const CommandHandler& command_handler() const noexcept { return handler_; }

    // Hands the contents over to the shell; the builder is left empty.
    [[nodiscard]] std::vector<std::shared_ptr<Facility>> take_facilities() { return std::move(facilities_); }
    [[nodiscard]] CommandHandler take_command_handler() { return std::move(handler_); }

private:
    friend ShellBuilder create_shell_builder();
    friend void register_facility(ShellBuilder& builder, std::shared_ptr<Facility> facility);
    friend void set_command_handler(ShellBuilder& builder, CommandHandler handler);

    ShellBuilder() = default;
    std::vector<std::shared_ptr<Facility>> facilities_;
    CommandHandler handler_;
};

// A builder holding the shell's defaults: no facilities, and a command handler that reports
// every call as not handled.
[[nodiscard]] ShellBuilder create_shell_builder();

// Removes every facility of the same name, keeping the others in order, then appends this one.
void register_facility(ShellBuilder& builder, std::shared_ptr<Facility> facility);

// Replaces the builder's command handler.
void set_command_handler(ShellBuilder& builder, CommandHandler handler);

}  // namespace scribane::uskel
