/*
 * Times CSortManager on arrays of pointers to text entries built beforehand, and fits the times
 * over growing counts to n log n.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/text/column_text_sort_context.h"
#include "foundation/text/sort_manager.h"

// Heap sort of text keys such as item names: n log n comparisons whatever
// the input order.
static void BM_SortTextKeys(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    // The fixed seed gives the same keys on every run, so timings stay comparable.
    std::mt19937 random(3);
    std::vector<std::unique_ptr<CSortManagerElementListSortEntry>> entries;
    for (int32_t i = 0; i < count; ++i) {
        // At most 5000 * 100 = 500,000 different names, so large counts also bring equal keys.
        std::string name =
            "Item " + std::to_string(random() % 5000) + " part " + std::to_string(random() % 100);
        entries.push_back(std::make_unique<CSortManagerElementListSortEntry>());
        entries.back()->SetSortText(CBrixString(name.c_str()));
    }
    CSortManager manager;
    manager.UseDefaultCompare();
    CSortManagerElementArray array;
    for (auto _ : state) {
        // Each pass starts again from insertion order, whatever the last sort left; this linear
        // refill is timed too.
        array.Allocate(count);
        for (int32_t i = 0; i < count; ++i) {
            // Borrowed pointers: entries keeps ownership and, declared earlier, outlives the
            // array.
            array.GetElements()[i] = entries[static_cast<size_t>(i)].get();
        }
        benchmark::DoNotOptimize(manager.Sort(array));
    }
    state.SetComplexityN(state.range(0));
}
// Runs with counts 64, 512, 4096 and 32768.
BENCHMARK(BM_SortTextKeys)->RangeMultiplier(8)->Range(64, 32768)->Complexity(benchmark::oNLogN);
