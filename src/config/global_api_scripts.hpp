#pragma once
// The page scripts injected into every page after the bridge and facility scripts.

#include <span>
#include <string_view>

namespace scribane::config {

// The core page-API script and the dialog page-API script, in injection order.
struct GlobalApiScripts {
    std::span<const std::string_view> scripts;
};

[[nodiscard]] const GlobalApiScripts& global_api_scripts() noexcept;

}  // namespace scribane::config
