#pragma once
// An image as the pages see it: width x height pixels, 4 bytes each (red, green, blue, alpha),
// rows top to bottom without padding.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string rgba;

    // Checks that `rgba` holds exactly width x height x 4 bytes and that neither side is 0.
    [[nodiscard]] static Result<RgbaImage> make(std::string rgba, std::uint32_t width, std::uint32_t height);
};

// Decodes an encoded image (PNG, ICO, ...) into pixels.
using ImageDecoder = std::function<Result<RgbaImage>(std::string_view encoded)>;

}  // namespace scribane::uskel
