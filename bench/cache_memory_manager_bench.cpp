#include <benchmark/benchmark.h>

#include "foundation/storage/cache_memory_manager.h"

// Recurring transaction-sized blocks: the exact-size list should make a
// round trip cost a lock and a map lookup.
static void BM_CacheRoundTripOneSize(benchmark::State& state) {
    CCacheMemoryManager cache;
    const int32_t size = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        void* block = cache.Allocate(size);
        benchmark::DoNotOptimize(block);
        cache.Free(block);
    }
}
BENCHMARK(BM_CacheRoundTripOneSize)->Arg(66)->Arg(4096)->Arg(65536);

// A request for a size with no list of its own walks every list for the best
// fit; this shows what many distinct kept sizes cost.
static void BM_CacheBestFitAmongManySizes(benchmark::State& state) {
    CCacheMemoryManager cache;
    const int lists = static_cast<int>(state.range(0));
    for (int i = 1; i <= lists; ++i) {
        cache.Free(cache.Allocate(1000 + 2 * i));
    }
    for (auto _ : state) {
        void* block = cache.Allocate(1001);
        benchmark::DoNotOptimize(block);
        cache.Free(block);
    }
}
BENCHMARK(BM_CacheBestFitAmongManySizes)->Arg(10)->Arg(1000);

static void BM_MallocRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        void* block = std::malloc(static_cast<size_t>(state.range(0)));
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(BM_MallocRoundTrip)->Arg(66)->Arg(4096)->Arg(65536);
