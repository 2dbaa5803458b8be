// Host parsing: the all-ASCII fast path (the editor host) beside a plain ASCII lower-casing of
// the same text as its baseline, then hosts that need IDNA (non-ASCII and "xn--" labels), and
// whole URLs of each kind.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "web/host.hpp"
#include "web/url.hpp"

namespace {

using namespace scribane::web;

void BM_HostBaselineLowercase(benchmark::State& state) {
    std::string host = "WWW.Vestrel.Example";
    for (auto _ : state) {
        benchmark::DoNotOptimize(host);
        std::string lower = host;
        for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        benchmark::DoNotOptimize(lower);
    }
}
BENCHMARK(BM_HostBaselineLowercase);

void BM_DomainToAscii(benchmark::State& state, std::string_view domain) {
    for (auto _ : state) benchmark::DoNotOptimize(domain_to_ascii(domain));
}
BENCHMARK_CAPTURE(BM_DomainToAscii, ascii, std::string_view("WWW.Vestrel.Example"));
BENCHMARK_CAPTURE(BM_DomainToAscii, non_ascii, std::string_view("www.b\xC3\xBC" "cher.example"));
BENCHMARK_CAPTURE(BM_DomainToAscii, ace_label, std::string_view("www.xn--bcher-kva.example"));

void BM_ParseUrl(benchmark::State& state, std::string_view input) {
    for (auto _ : state) benchmark::DoNotOptimize(parse_url(input));
}
BENCHMARK_CAPTURE(BM_ParseUrl, editor_page, std::string_view("https://www.vestrel.example/scribane.php?doc=1#top"));
BENCHMARK_CAPTURE(BM_ParseUrl, non_ascii_host, std::string_view("https://www.b\xC3\xBC" "cher.example/scribane.php"));
BENCHMARK_CAPTURE(BM_ParseUrl, ip_address, std::string_view("http://127.0.0.1:8080/index.html"));

}  // namespace
