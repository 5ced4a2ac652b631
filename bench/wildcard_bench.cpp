#include <benchmark/benchmark.h>

#include <string>

#include "foundation/text/wildcard_parser.h"

// A pattern whose stars must be retried along the whole text: the cost
// should grow with text x pattern, never exponentially.
static void BM_WildcardManyStars(benchmark::State& state) {
    CBrixString text(std::string(static_cast<size_t>(state.range(0)), 'a').c_str());
    CBrixString pattern("*a*a*a*a*a*a*a*a*b");
    CWildcardParser parser;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.Match(text, pattern));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WildcardManyStars)->RangeMultiplier(4)->Range(64, 16384)->Complexity();

static void BM_WildcardTypicalName(benchmark::State& state) {
    CBrixString text("Release 2024/Sprint 12: login page shows a blank form");
    CBrixString pattern("*sprint ??*blank*");
    CWildcardParser parser;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.Match(text, pattern));
    }
}
BENCHMARK(BM_WildcardTypicalName);
