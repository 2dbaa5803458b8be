// Regexp engines for URL Pattern components, side by side on the same generated expressions:
// the comparison fast path, PCRE2 with JIT, PCRE2 interpreted, and std::regex (ECMAScript).

#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include "web/ecmascript_regexp.hpp"
#include "web/url.hpp"
#include "web/url_pattern.hpp"
#include "web/url_pattern_canonicalize.hpp"
#include "web/url_pattern_component.hpp"
#include "web/url_pattern_regexp.hpp"

namespace {

using namespace scribane::web;

struct Case {
    const char* pattern;
    PatternOptions options;
    EncodingCallback encode;
    const char* subject;
};

// 0: the editor's pathname "/*"; 1: its hostname; 2: a pathname with regexp and repeated groups.
const Case cases_table[] = {
    {"/*", pathname_options, canonicalize_pathname, "/scribane.php"},
    {"www.vestrel.example", hostname_options, canonicalize_hostname, "www.vestrel.example"},
    {"/books/:id(\\d+)/:rest*", pathname_options, canonicalize_pathname, "/books/12345/chapter/7/page/3"},
};

Component component_for(const Case& c) { return compile_component(c.pattern, c.encode, c.options).value(); }

void BM_FastPathOrChosen(benchmark::State& state) {
    const Case& c = cases_table[state.range(0)];
    const Component component = component_for(c);
    for (auto _ : state) benchmark::DoNotOptimize(component.matches(c.subject));
    state.SetLabel(component.kind == MatchKind::Regexp ? "regexp (PCRE2 JIT)" : "comparison");
}

void BM_Pcre2(benchmark::State& state, RegexpJit jit) {
    const Case& c = cases_table[state.range(0)];
    const PatternRegexp regexp = PatternRegexp::compile(component_for(c).regexp_string, IgnoreCase::No, jit).value();
    for (auto _ : state) benchmark::DoNotOptimize(regexp.matches(c.subject));
}
void BM_Pcre2Jit(benchmark::State& state) { BM_Pcre2(state, RegexpJit::Use); }
void BM_Pcre2Interpreter(benchmark::State& state) { BM_Pcre2(state, RegexpJit::Off); }

void BM_StdRegex(benchmark::State& state) {
    const Case& c = cases_table[state.range(0)];
    const std::regex regexp(component_for(c).regexp_string, std::regex::ECMAScript);
    for (auto _ : state) benchmark::DoNotOptimize(std::regex_match(c.subject, regexp));
}

// Compile cost of one component.
void BM_CompilePcre2Jit(benchmark::State& state) {
    const std::string source = component_for(cases_table[state.range(0)]).regexp_string;
    for (auto _ : state) benchmark::DoNotOptimize(PatternRegexp::compile(source, IgnoreCase::No, RegexpJit::Use));
}
void BM_CompileStdRegex(benchmark::State& state) {
    const std::string source = component_for(cases_table[state.range(0)]).regexp_string;
    for (auto _ : state) benchmark::DoNotOptimize(std::regex(source, std::regex::ECMAScript));
}

// The ECMAScript front alone (compile above includes it), and a case-insensitive property, which
// is widened by its cased members before PCRE2 compiles it.
void BM_TranslateEcmascript(benchmark::State& state) {
    const std::string source = component_for(cases_table[state.range(0)]).regexp_string;
    for (auto _ : state) benchmark::DoNotOptimize(translate_ecmascript_regexp(source, RegexpCase::Sensitive));
}
BENCHMARK(BM_TranslateEcmascript)->DenseRange(0, 2);
void BM_CompileCaselessProperty(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(PatternRegexp::compile("^(?:\\/(\\p{Lu}+))$", IgnoreCase::Yes));
    }
}
BENCHMARK(BM_CompileCaselessProperty);

// The whole editor check on a parsed URL, and from text (URL parsing included).
void BM_EditorPatternTestUrl(benchmark::State& state) {
    UrlPatternInit init = parse_constructor_string("https://www.vestrel.example/*").value();
    init.search = "*";
    init.hash = "*";
    const UrlPattern pattern = UrlPattern::compile(init).value();
    const Url url = parse_url("https://www.vestrel.example/scribane.php?doc=1#top").value();
    for (auto _ : state) benchmark::DoNotOptimize(pattern.test(url));
}
void BM_EditorPatternTestText(benchmark::State& state) {
    const UrlPattern pattern = UrlPattern::compile(std::string_view("https://www.vestrel.example/*")).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern.test(std::string_view("https://www.vestrel.example/scribane.php")));
    }
}

// Compiling the editor pattern as the configuration does (constructor string, then pathname,
// search and hash filled in), and from the constructor string alone.
void BM_CompileEditorPattern(benchmark::State& state) {
    for (auto _ : state) {
        UrlPatternInit init = parse_constructor_string("https://www.vestrel.example/*").value();
        init.search = "*";
        init.hash = "*";
        benchmark::DoNotOptimize(UrlPattern::compile(init));
    }
}
void BM_CompileConstructorString(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(UrlPattern::compile(std::string_view("https://*.example.com/:p*")));
}
BENCHMARK(BM_CompileEditorPattern);
BENCHMARK(BM_CompileConstructorString);

// A 4 KiB path against case 2's expression (repeated segment groups).
std::string long_path() {
    std::string path = "/books/1";
    while (path.size() < 4096) path += "/segment";
    return path;
}
void BM_LongPathPcre2Jit(benchmark::State& state) {
    const std::string subject = long_path();
    const PatternRegexp regexp = PatternRegexp::compile(component_for(cases_table[2]).regexp_string, IgnoreCase::No).value();
    for (auto _ : state) benchmark::DoNotOptimize(regexp.matches(subject));
}
void BM_LongPathStdRegex(benchmark::State& state) {
    const std::string subject = long_path();
    const std::regex regexp(component_for(cases_table[2]).regexp_string, std::regex::ECMAScript);
    for (auto _ : state) benchmark::DoNotOptimize(std::regex_match(subject, regexp));
}
BENCHMARK(BM_LongPathPcre2Jit);
BENCHMARK(BM_LongPathStdRegex);

BENCHMARK(BM_FastPathOrChosen)->DenseRange(0, 2);
BENCHMARK(BM_Pcre2Jit)->DenseRange(0, 2);
BENCHMARK(BM_Pcre2Interpreter)->DenseRange(0, 2);
BENCHMARK(BM_StdRegex)->DenseRange(0, 2);
BENCHMARK(BM_CompilePcre2Jit)->DenseRange(0, 2);
BENCHMARK(BM_CompileStdRegex)->DenseRange(0, 2);
BENCHMARK(BM_EditorPatternTestUrl);
BENCHMARK(BM_EditorPatternTestText);

}  // namespace
