// Throughput of the body cipher and of the options file round trip.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/options/encrypt.h"
#include "foundation/options/options.h"

namespace {

// The buffer is encrypted in place again and again, so each round's input is the previous round's
// output. The size stays fixed, which makes bytes processed simply iterations times size.
void BM_EncryptInPlace(benchmark::State& state) {
    std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)), 0x5A);
    CEncrypt cipher;
    int32_t key_number = 1;
    for (auto _ : state) {
        // A new key number each round, as the transport sends with the time.
        cipher.Encrypt(buffer.data(), static_cast<int64_t>(buffer.size()), key_number++);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptInPlace)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_OptionsSaveLoad(benchmark::State& state) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "korvane-options-bench").string();
    std::filesystem::create_directories(folder);
    // Set before the COptions object is built and before anything is saved.
    setenv("KORVANE_COMMON_DATA_DIR", folder.c_str(), 1);
    COptions options;
    options.SetFileName(CBrixString("bench.cfg"));
    // Ids 107 to 137 inclusive give 31 strings of 32 characters each.
    for (int32_t id = 107; id <= 137; ++id) {
        options.SetString(id, CBrixString("0:120,1:80,2:200,3:60,4:90,5:150"));
    }
    for (auto _ : state) {
        // One iteration is a save followed by a load of the same file name, so the reported time
        // covers both.
        options.Save();
        benchmark::DoNotOptimize(options.Load());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OptionsSaveLoad);

}  // namespace
