// Parsing must not crash; an accepted version prints back as the same text and parses again
// to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "web/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto version = scribane::web::parse_semver(text);
    if (!version.ok()) return 0;
    const std::string printed = version->to_string();
    if (printed != text) std::abort();
    auto again = scribane::web::parse_semver(printed);
    if (!again.ok() || !(again.value() == version.value())) std::abort();
    return 0;
}
