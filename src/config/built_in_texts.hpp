#pragma once
// The built-in texts that the construction parses. The program always uses the defaults;
// tests build from other texts to reach the failure of a malformed built-in value.

#include <string_view>

#include "config/build_settings.hpp"
#include "config/shell_configuration.hpp"

namespace scribane::config {

struct BuiltInTexts {
    std::string_view page_address = build::editor_page_address;
    std::string_view version_text = "2.2.0";
    std::string_view label_pattern = "main";
    std::string_view origin_pattern = build::editor_origin_pattern;
};

[[nodiscard]] ShellConfiguration build_shell_configuration_from(const BuiltInTexts& texts, AssetTable assets);

}  // namespace scribane::config
