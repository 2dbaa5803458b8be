#pragma once
// The shell's application state and the steps of launch_shell that need no event loop.

#include <memory>
#include <string_view>
#include <vector>

#include "config/shell_configuration.hpp"
#include "support/result.hpp"
#include "uskel/bridge.hpp"
#include "uskel/channel_store.hpp"
#include "uskel/facility_list.hpp"
#include "uskel/shell_builder.hpp"

namespace scribane::uskel {

// Where the shell serves its own pages on this back-end: "uskel://uskel.localhost/<path>".
inline constexpr std::string_view own_pages_scheme = "uskel";
inline constexpr std::string_view own_pages_host = "uskel.localhost";

struct ShellState {
    config::ShellConfiguration configuration;
    std::vector<std::shared_ptr<Facility>> builder_facilities;  // until initialised
    std::shared_ptr<FacilityList> facilities = std::make_shared<FacilityList>();
    std::shared_ptr<ChannelStore> channels = std::make_shared<ChannelStore>();
    std::unique_ptr<Bridge> bridge;
};

// The inputs of origin classification on this back-end.
[[nodiscard]] config::OwnPages own_pages(const config::ShellSettings& settings);

// Takes the configuration and the builder over; draws the run's bridge key.
[[nodiscard]] Result<std::unique_ptr<ShellState>> build_shell_state(ShellBuilder builder,
                                                                    config::ShellConfiguration configuration,
                                                                    DiagnosticSink diagnostics = {});

// Each core namespace ("path", "event", "window", "webview", "app", "resources", "image", "menu";
// no tray) is initialised, then registered, in order; the first failure ends it.
[[nodiscard]] Status add_core_namespaces(ShellState& state, const std::vector<std::shared_ptr<Facility>>& core);

// Initialises the builder's facilities in list order, each with its entry of the
// plugin-settings map, and registers them; the first failure ends it.
[[nodiscard]] Status initialise_facilities(ShellState& state);

// Whether the caller runs on the process's first thread, the only one that may run the loop.
[[nodiscard]] bool on_first_thread() noexcept;

}  // namespace scribane::uskel
