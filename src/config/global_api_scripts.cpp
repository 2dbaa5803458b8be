#include "config/global_api_scripts.hpp"

#include <array>

namespace scribane::config {

namespace scripts {
// Defined by the build from scripts/core.js and scripts/dialog.js.
extern const std::string_view core_api;
extern const std::string_view dialog_api;
}  // namespace scripts

const GlobalApiScripts& global_api_scripts() noexcept {
    // The dialog script extends __USKEL__, so the core script comes first.
    static const std::array<std::string_view, 2> sources{scripts::core_api, scripts::dialog_api};
    static const GlobalApiScripts value{sources};
    return value;
}

}  // namespace scribane::config
