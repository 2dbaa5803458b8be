#include "config/default_window_icon.hpp"

#include <array>

namespace scribane::config {
namespace {

// Drawn by scripts/make-icons from the same design as the packaged icons.
constexpr std::array<std::uint8_t, 16 * 16 * 4> icon_pixels{
#include "config/default_window_icon_pixels.inc"
};

}  // namespace

IconImage default_window_icon() noexcept { return IconImage{icon_pixels, 16, 16}; }

}  // namespace scribane::config
