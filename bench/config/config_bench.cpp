// Building the configuration, and the per-call rule lookup, each beside a baseline.
#include <benchmark/benchmark.h>

#include "config/build_settings.hpp"
#include "config/shell_configuration.hpp"

namespace {

using namespace scribane;
using namespace scribane::config;

void build_configuration(benchmark::State& state) {
    for (auto _ : state) {
        ShellConfiguration configuration = build_shell_configuration(empty_asset_table());
        benchmark::DoNotOptimize(configuration);
    }
}
BENCHMARK(build_configuration);

// Baseline: the catalogue alone (340 entries, no parsing).
void build_catalogue_only(benchmark::State& state) {
    for (auto _ : state) {
        PermissionCatalog catalog = build_permission_catalog();
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(build_catalogue_only);

// Baseline: the table alone (202 globs, 101 URL patterns).
void build_table_only(benchmark::State& state) {
    for (auto _ : state) {
        AllowedCommandTable table = build_allowed_command_table(build::editor_origin_pattern, "main");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(build_table_only);

const ShellConfiguration& shared_configuration() {
    static const ShellConfiguration configuration = build_shell_configuration(empty_asset_table());
    return configuration;
}

PageOrigin editor_page() {
    return RemotePage{web::parse_url(build::editor_page_address).value()};
}

void find_rules_admitted_remote(benchmark::State& state) {
    const AccessAuthority& authority = shared_configuration().access_authority;
    const PageOrigin origin = editor_page();
    for (auto _ : state) {
        auto rules = authority.find_matching_rules("plugin:window|is_maximized", "main", "main", origin);
        benchmark::DoNotOptimize(rules);
    }
}
BENCHMARK(find_rules_admitted_remote);

// Baseline: the same lookup on a table whose window pattern is the same literal written with
// an escape (ma\in), so its glob keeps a token list that every copied rule copies too.
void find_rules_admitted_remote_token_glob(benchmark::State& state) {
    static const AccessAuthority authority(
        build_permission_catalog(),
        ResolvedAccess{build_allowed_command_table(build::editor_origin_pattern, "ma\\in"), {}, {}, {}, true});
    const PageOrigin origin = editor_page();
    for (auto _ : state) {
        auto rules = authority.find_matching_rules("plugin:window|is_maximized", "main", "main", origin);
        benchmark::DoNotOptimize(rules);
    }
}
BENCHMARK(find_rules_admitted_remote_token_glob);

// Admitted by two Remote rules, both copied.
void find_rules_admitted_remote_two_rules(benchmark::State& state) {
    const AccessAuthority& authority = shared_configuration().access_authority;
    const PageOrigin origin = editor_page();
    for (auto _ : state) {
        auto rules = authority.find_matching_rules("plugin:dialog|open", "main", "main", origin);
        benchmark::DoNotOptimize(rules);
    }
}
BENCHMARK(find_rules_admitted_remote_two_rules);

void find_rules_refused(benchmark::State& state) {
    const AccessAuthority& authority = shared_configuration().access_authority;
    const PageOrigin origin = editor_page();
    for (auto _ : state) {
        auto rules = authority.find_matching_rules("plugin:window|set_title", "main", "main", origin);
        benchmark::DoNotOptimize(rules);
    }
}
BENCHMARK(find_rules_refused);

// Refused after the key is found: the window label does not match.
void find_rules_refused_other_window(benchmark::State& state) {
    const AccessAuthority& authority = shared_configuration().access_authority;
    const PageOrigin origin = editor_page();
    for (auto _ : state) {
        auto rules = authority.find_matching_rules("plugin:window|is_maximized", "other", "other", origin);
        benchmark::DoNotOptimize(rules);
    }
}
BENCHMARK(find_rules_refused_other_window);

// Baseline: the map lookup alone.
void table_lookup_only(benchmark::State& state) {
    const AllowedCommandTable& table = shared_configuration().access_authority.allowed_commands();
    for (auto _ : state) {
        auto found = table.find(std::string_view("plugin:window|is_maximized"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(table_lookup_only);

}  // namespace

namespace {

// Baselines: the two compilations the table repeats.
void compile_origin_pattern(benchmark::State& state) {
    for (auto _ : state) {
        auto origin = scribane::config::make_remote_origin(scribane::config::build::editor_origin_pattern);
        benchmark::DoNotOptimize(origin);
    }
}
BENCHMARK(compile_origin_pattern);

void compile_label_pattern(benchmark::State& state) {
    for (auto _ : state) {
        auto pattern = scribane::config::make_label_pattern("main");
        benchmark::DoNotOptimize(pattern);
    }
}
BENCHMARK(compile_label_pattern);

}  // namespace

namespace {

// Baseline: the one address test an admitted Remote call runs.
void origin_pattern_test_only(benchmark::State& state) {
    const auto origin = scribane::config::make_remote_origin(scribane::config::build::editor_origin_pattern);
    const auto url = scribane::web::parse_url(scribane::config::build::editor_page_address).value();
    for (auto _ : state) {
        bool admitted = origin.pattern->test(url);
        benchmark::DoNotOptimize(admitted);
    }
}
BENCHMARK(origin_pattern_test_only);

}  // namespace
