#pragma once
// The shell's default window icon: 16 x 16 pixels, RGBA, not premultiplied, top row first.

#include <cstdint>
#include <span>

namespace scribane::config {

struct IconImage {
    std::span<const std::uint8_t> rgba;  // refers to constant data, never copied
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

[[nodiscard]] IconImage default_window_icon() noexcept;

}  // namespace scribane::config
