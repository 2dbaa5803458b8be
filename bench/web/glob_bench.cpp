// The window-label check: compile "main" once, then match labels against it. The plain string
// comparison is the baseline the literal fast path should stay close to.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "web/glob.hpp"

namespace {

using scribane::web::Glob;

void BM_GlobCompileMain(benchmark::State& state) {
    for (auto _ : state) {
        auto glob = Glob::compile("main");
        benchmark::DoNotOptimize(glob);
    }
}
BENCHMARK(BM_GlobCompileMain);

void BM_GlobMatch(benchmark::State& state, std::string_view pattern, std::string label) {
    const auto glob = Glob::compile(pattern);
    if (!glob.ok()) {
        state.SkipWithError(glob.error().message.c_str());
        return;
    }
    for (auto _ : state) {
        // Both barriers run on every iteration, so the compiler cannot treat the label as a
        // constant and hoist the match out of the loop.
        benchmark::DoNotOptimize(label);
        benchmark::DoNotOptimize(glob->matches(label));
    }
}

void BM_GlobBaseline(benchmark::State& state, std::string expected, std::string label) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(expected);
        benchmark::DoNotOptimize(label);
        benchmark::DoNotOptimize(label == expected);
    }
}

BENCHMARK_CAPTURE(BM_GlobBaseline, string_equal_main_main, std::string("main"), std::string("main"));
BENCHMARK_CAPTURE(BM_GlobMatch, main_main, "main", std::string("main"));
BENCHMARK_CAPTURE(BM_GlobBaseline, string_equal_main_other, std::string("main"), std::string("other"));
BENCHMARK_CAPTURE(BM_GlobMatch, main_other, "main", std::string("other"));
BENCHMARK_CAPTURE(BM_GlobMatch, wildcard_window_label, "w?n*-[0-9]", std::string("window-7"));

}  // namespace
