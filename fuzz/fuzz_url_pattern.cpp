// Compiles arbitrary bytes as a URL Pattern constructor string; a pattern that compiles is
// tested against a fixed URL and against the input itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const bool ignore_case : {false, true}) {
        auto pattern = scribane::web::UrlPattern::compile(input, {.ignore_case = ignore_case});
        if (!pattern) continue;
        (void)pattern->test(std::string_view("https://www.vestrel.example/scribane.php?x#y"));
        (void)pattern->test(input);
        scribane::web::UrlPatternInit init;
        init.pathname = std::string(input);
        init.hostname = std::string(input);
        (void)pattern->test(init);
    }
    return 0;
}
