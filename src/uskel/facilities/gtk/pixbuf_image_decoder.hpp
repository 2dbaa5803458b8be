#pragma once
// Decodes PNG, ICO and the other formats gdk-pixbuf reads into RGBA pixels (no display needed).

#include <string_view>

#include "uskel/facilities/rgba_image.hpp"

namespace scribane::uskel::gtk {

[[nodiscard]] Result<RgbaImage> decode_image(std::string_view encoded);

}  // namespace scribane::uskel::gtk
