/*
 * Checks the built-in 16×16 RGBA window icon by sampling pixels: transparent corners except a
 * faint dark shadow at the bottom right, an opaque blue tile, pale marks, a softened edge, and
 * over 100 distinct colours. It also checks that each packaged icon file starts with its format's
 * signature bytes.
 */
#include "config/default_window_icon.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "config/build_settings.hpp"

namespace scribane::config {
namespace {

struct Pixel {
    int x, y;
};

std::array<std::uint8_t, 4> at(const IconImage& icon, Pixel p) {
    // Row-major with 4 bytes per pixel and width fixed at 16: (3, 8) gives (8·16 + 3)·4 = 524.
    const std::size_t i = (static_cast<std::size_t>(p.y) * 16 + static_cast<std::size_t>(p.x)) * 4;
    return {icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2], icon.rgba[i + 3]};
}

TEST(DefaultWindowIcon, IsASixteenPixelBlueTile) {
    const IconImage icon = default_window_icon();
    EXPECT_EQ(icon.width, 16u);
    EXPECT_EQ(icon.height, 16u);
    // 16 × 16 pixels × 4 channels = 1024 bytes.
    ASSERT_EQ(icon.rgba.size(), 1024u);
    for (const Pixel corner : {Pixel{0, 0}, Pixel{15, 0}, Pixel{0, 15}}) EXPECT_EQ(at(icon, corner)[3], 0);
    const auto shadow = at(icon, {15, 15});
    EXPECT_GT(shadow[3], 0);  // the shadow reaches the bottom-right corner
    EXPECT_LT(shadow[3], 128);
    EXPECT_LT(shadow[0] + shadow[1] + shadow[2], 150);  // and is dark
    const auto tile = at(icon, {3, 8});
    EXPECT_EQ(tile[3], 255);
    EXPECT_GT(tile[2], tile[0] + 60);  // blue
    const auto emblem = at(icon, {7, 5});
    const auto bar = at(icon, {7, 11});
    EXPECT_GT(emblem[0], 160);  // pale
    EXPECT_GT(bar[0], 160);
    EXPECT_GT(at(icon, {1, 1})[3], 0);  // softened, not cut, edge
    EXPECT_LT(at(icon, {1, 1})[3], 255);
    std::set<std::array<std::uint8_t, 4>> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) colours.insert(at(icon, {x, y}));
    // More than 100 distinct colours shows smooth shading rather than a few flat fills.
    EXPECT_GT(colours.size(), 100u);
}

// The packaged icons come from the same design, in the formats their names promise.
TEST(PackagedIcons, ExistInTheirFormats) {
    // Icons are read from the folder beside the configured source config directory.
    const std::string icons = std::string(build::source_config_dir) + "/../icons/";
    const std::pair<const char*, std::string> files[] = {
        {"32x32.png", "\x89PNG"}, {"128x128.png", "\x89PNG"}, {"128x128@2x.png", "\x89PNG"},
        {"icon.icns", "icns"}, {"icon.ico", std::string("\0\0\1\0", 4)},
    };
    for (const auto& [name, magic] : files) {
        std::ifstream in(icons + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        // Reads only as many bytes as the signature; a shorter file leaves zeros and fails the
        // comparison.
        std::string read(magic.size(), '\0');
        in.read(read.data(), static_cast<std::streamsize>(read.size()));
        EXPECT_EQ(read, magic) << name;
    }
}

}  // namespace
}  // namespace scribane::config
