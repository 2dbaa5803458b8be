/*
 * Splits a page's command text into facility and command parts, both views into the input, so they
 * live only as long as that text does.
 */
#include "uskel/command_name.hpp"

namespace scribane::uskel {

std::optional<FacilityCommand> split_facility_command(std::string_view text) noexcept {
    if (!text.starts_with(facility_command_prefix)) return std::nullopt;
    const std::string_view rest = text.substr(facility_command_prefix.size());
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return FacilityCommand{rest, {}};
    const std::string_view after = rest.substr(bar + 1);
    return FacilityCommand{rest.substr(0, bar), after.substr(0, after.find('|'))};
}

}  // namespace scribane::uskel
