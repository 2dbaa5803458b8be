#pragma once
// Command texts as pages send them: "plugin:" + facility + "|" + command names a facility
// command; any other text names a command of the program.
//
//   "plugin:dialog|open"      -> facility "dialog", command "open"
//   "plugin:dialog"           -> facility "dialog", command ""   (no "|")
//   "plugin:dialog|open|x"    -> facility "dialog", command "open" (up to the next "|")
//   "plugin:|x"               -> facility "",       command "x"
//   "Plugin:dialog|open"      -> a program command (the prefix is case-sensitive)

#include <optional>
#include <string_view>

namespace scribane::uskel {

inline constexpr std::string_view facility_command_prefix = "plugin:";

struct FacilityCommand {
    std::string_view facility;
    std::string_view command;
};

[[nodiscard]] std::optional<FacilityCommand> split_facility_command(std::string_view text) noexcept;

}  // namespace scribane::uskel
