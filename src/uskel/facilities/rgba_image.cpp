/*
 * Checks raw RGBA bytes against the stated dimensions before wrapping them in an RgbaImage, so
 * every image made this way has a consistent size. Each failure returns an error text that names
 * the dimensions.
 */
#include "uskel/facilities/rgba_image.hpp"

#include <cstdint>

namespace scribane::uskel {

Result<RgbaImage> RgbaImage::make(std::string rgba, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) {
        return make_error("an image needs a width and a height of at least 1, got " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Row bytes are computed in 64 bits, which is enough for width times 4. Both sides near 2^32
    // would still need about 2^66 bytes, so the division check stops row * height from
    // overflowing.
    const std::uint64_t row = std::uint64_t{width} * 4;
    if (height > UINT64_MAX / row) {
        return make_error("a " + std::to_string(width) + "x" + std::to_string(height) + " image is too large");
    }
    const std::uint64_t expected = row * height;
    // For example, a 2x3 image needs 2 * 4 * 3 = 24 bytes, and any other length is refused.
    if (rgba.size() != expected) {
        return make_error("the rgba data of a " + std::to_string(width) + "x" + std::to_string(height) + " image must hold " +
                          std::to_string(expected) + " bytes, not " + std::to_string(rgba.size()));
    }
    return RgbaImage{width, height, std::move(rgba)};
}

}  // namespace scribane::uskel
