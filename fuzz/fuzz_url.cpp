// Parses arbitrary bytes as a URL, alone and against a fixed base, and checks that a parsed
// URL's href parses again to the same href.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/url.hpp"

namespace {

void check_round_trip(const scribane::web::Url& url) {
    const std::string href = url.href();
    auto again = scribane::web::parse_url(href);
    if (!again) {
        std::fprintf(stderr, "href does not parse again: %s (%s)\n", href.c_str(), again.error().message.c_str());
        std::abort();
    }
    if (again->href() != href) {
        std::fprintf(stderr, "href changes on re-parse: %s -> %s\n", href.c_str(), again->href().c_str());
        std::abort();
    }
    (void)url.origin();
    (void)url.host();
    (void)url.search();
    (void)url.hash();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const scribane::web::Url base = *scribane::web::parse_url("https://user:pw@editor.example:8443/dir/page.php?q#f");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto url = scribane::web::parse_url(input); url) check_round_trip(*url);
    if (auto url = scribane::web::parse_url(input, &base); url) check_round_trip(*url);
    return 0;
}
