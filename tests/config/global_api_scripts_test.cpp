/*
 * Checks that the embedded global API scripts are, in order, the core and dialog files from the
 * source tree byte for byte. Each must be non-empty, end in a newline and be pure ASCII, and the
 * core script must assign its API object to a window global.
 */
#include "config/global_api_scripts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string read_script(const char* name) {
    // The source tree by its configured path: __FILE__ may be relative to the build folder.
    const auto path = std::filesystem::path(SCRIBANE_SOURCE_DIR) / "src/config/scripts" / name;
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a missing file yields an empty string and the comparison
    // fails.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GlobalApiScripts, HoldsTheCoreThenTheDialogScriptByteForByte) {
    const auto& scripts = scribane::config::global_api_scripts().scripts;
    ASSERT_EQ(scripts.size(), 2U);
    EXPECT_EQ(scripts[0], read_script("core.js"));
    EXPECT_EQ(scripts[1], read_script("dialog.js"));
    for (const auto script : scripts) {
        ASSERT_FALSE(script.empty());
        EXPECT_EQ(script.back(), '\n');
        EXPECT_TRUE(std::all_of(script.begin(), script.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }
    EXPECT_NE(scripts[0].find("window.__USKEL__ = api;"), std::string_view::npos);
}

}  // namespace
