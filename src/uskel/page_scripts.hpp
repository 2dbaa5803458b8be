#pragma once
// The scripts a webview runs at the start of every document, frames included, in order: the bridge
// script, the prototype-freezing script (only with freeze_prototype), each facility's scripts
// in registration order, then the global API scripts.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uskel/facility_list.hpp"

namespace scribane::uskel {

enum class FreezePrototype { Off, On };

inline constexpr std::string_view freeze_prototype_script = "Object.freeze(Object.prototype)";

// The transports the bridge script tries, in order.
enum class Transport { Message, Scheme };

struct BridgeScriptValues {
    std::string_view key;
    std::string_view window_label;
    std::string_view webview_label;
    std::vector<Transport> transports;
};

// The bridge script's template with this webview's values in place of its @...@ markers.
[[nodiscard]] std::string fill_bridge_script(std::string_view script_template, const BridgeScriptValues& values);

[[nodiscard]] std::vector<std::string> webview_start_scripts(std::string bridge_script, FreezePrototype freeze,
                                                             const FacilityList& facilities,
                                                             std::span<const std::string_view> global_api_scripts);

}  // namespace scribane::uskel
