/*
 * Builds the main window from the shell's default settings, changing only the label, address,
 * title, size and minimum size.
 */
#include "config/window_settings.hpp"

#include "config/configuration_failure.hpp"

namespace scribane::config {

WindowSettings make_main_window(std::string_view page_address) {
    WindowSettings window;
    window.label = "main";
    auto address = web::parse_url(page_address);
    // The parser's error message becomes the failure text.
    if (!address) throw ConfigurationFailure(std::move(address).error().message);
    window.url = ExternalPage{std::move(address).value()};
    window.title = "Scribane — Vestrel";
    window.width = 1280;
    window.height = 800;
    window.minWidth = 900;
    window.minHeight = 600;
    return window;
}

}  // namespace scribane::config
