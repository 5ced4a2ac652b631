// Implode and explode throughput beside zlib's fastest deflate and its
// inflate, on the same megabyte of text; prints how the speeds compare.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/storage/compression_manager.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 1,048,576 bytes. The benchmarks use it as the input size, the throughput unit and the base of
// the size ratio.
constexpr size_t kTextSize = 1 << 20;

// English-like prose: a few thousand made-up words drawn with Zipf's law,
// in sentences and paragraphs, with the odd number.
const Bytes& Text() {
    // The lambda runs once, on the first call; later calls return the same bytes, so both
    // compressors get identical input.
    static const Bytes text = [] {
        static const char* const kSyllables[] = {
            "the", "an", "re", "con", "ing",  "er",  "al",  "ver", "sion", "pro",  "duct", "item",
            "is",  "to", "in", "ter", "ment", "de",  "sta", "tus", "work", "flow", "ser",  "ed",
            "on",  "as", "ly", "com", "mit",  "pri", "or",  "it",  "y",    "tion", "at",   "es"};
        // A fixed seed makes the text repeat from run to run, which keeps sizes and speeds
        // comparable.
        std::mt19937 random(2024);
        std::vector<std::string> words;
        for (int i = 0; i < 3000; ++i) {
            std::string word;
            const int syllables = 1 + static_cast<int>(random() % 3);
            for (int s = 0; s < syllables; ++s) {
                word += kSyllables[random() % std::size(kSyllables)];
            }
            words.push_back(word);
        }
        std::vector<double> weights;
        for (size_t rank = 1; rank <= words.size(); ++rank) {
            // With a weight of 1 / rank, the first word is drawn twice as often as the second and
            // 3000 times as often as the last.
            weights.push_back(1.0 / static_cast<double>(rank));
        }
        std::discrete_distribution<size_t> zipf(weights.begin(), weights.end());

        std::string out;
        while (out.size() < kTextSize) {
            // Sentences have 5 to 20 words.
            const int length = 5 + static_cast<int>(random() % 16);
            for (int w = 0; w < length; ++w) {
                std::string word =
                    random() % 40 == 0 ? std::to_string(random() % 10000) : words[zipf(random)];
                if (w == 0) {
                    // `word` is a copy, so the list keeps its lower case. The cast is there
                    // because toupper is undefined for negative char values; a leading digit stays
                    // as it is.
                    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                }
                out += word;
                // The last word gets a full stop; about one in twelve of the others gets a comma.
                out += w + 1 == length ? "." : random() % 12 == 0 ? ", " : " ";
            }
            out += random() % 6 == 0 ? "\n\n" : " ";
        }
        // The loop ends only after a whole sentence, so the text usually overshoots and is cut to
        // the exact size.
        out.resize(kTextSize);
        return Bytes(out.begin(), out.end());
    }();
    return text;
}

// Prepares the input of Explode with the same settings as Implode. An empty result means the
// compression failed.
Bytes Imploded() {
    CCompressionManager manager;
    Bytes out(kTextSize);
    // Passed in as the room in the buffer; the call replaces it with the compressed length, to
    // which the buffer is then cut.
    int32_t length = static_cast<int32_t>(out.size());
    if (!manager.Compress(Text().data(), static_cast<int32_t>(kTextSize), out.data(), &length, 2)) {
        return {};
    }
    out.resize(length);
    return out;
}

Bytes Deflated() {
    // compressBound is zlib's worst case for this input size, so lack of room can't make compress2
    // fail.
    Bytes out(compressBound(kTextSize));
    uLongf length = out.size();
    if (compress2(out.data(), &length, Text().data(), kTextSize, 1) != Z_OK) {
        return {};
    }
    out.resize(length);
    return out;
}

void Implode(benchmark::State& state) {
    CCompressionManager manager;
    Bytes out(kTextSize);
    int32_t length = 0;
    for (auto _ : state) {
        // Reset for each iteration, because the previous call left the compressed length in it.
        length = static_cast<int32_t>(out.size());
        if (!manager.Compress(Text().data(), static_cast<int32_t>(kTextSize), out.data(), &length,
                              2)) {
            // SkipWithError doesn't leave the loop by itself, hence the break.
            state.SkipWithError("implode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Counts uncompressed bytes, as the other three benchmarks do, so the throughputs compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
    // Compressed size over text size: 524,288 bytes would give 0.5, and smaller is better.
    state.counters["size_ratio"] = static_cast<double>(length) / kTextSize;
}

void Deflate(benchmark::State& state) {
    Bytes out(compressBound(kTextSize));
    uLongf length = 0;
    for (auto _ : state) {
        length = out.size();
        if (compress2(out.data(), &length, Text().data(), kTextSize, 1) != Z_OK) {
            state.SkipWithError("deflate failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
    state.counters["size_ratio"] = static_cast<double>(length) / kTextSize;
}

void Explode(benchmark::State& state) {
    // Compressed once before the loop, so that work stays out of the measured time.
    const Bytes compressed = Imploded();
    CCompressionManager manager;
    Bytes out(kTextSize);
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(out.size());
        // The length is compared as well, so a short result counts as a failure and not as a fast
        // run.
        if (!manager.Decompress(compressed.data(), static_cast<int32_t>(compressed.size()),
                                out.data(), &length) ||
            length != static_cast<int32_t>(kTextSize)) {
            state.SkipWithError("explode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}

void Inflate(benchmark::State& state) {
    const Bytes compressed = Deflated();
    Bytes out(kTextSize);
    for (auto _ : state) {
        uLongf length = out.size();
        if (uncompress(out.data(), &length, compressed.data(), compressed.size()) != Z_OK ||
            length != kTextSize) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}

// Registered names equal the function names, and main looks the times up by them; renaming a
// function means changing the PrintRatio calls too.
BENCHMARK(Implode)->Unit(benchmark::kMillisecond);
BENCHMARK(Deflate)->Unit(benchmark::kMillisecond);
BENCHMARK(Explode)->Unit(benchmark::kMillisecond);
BENCHMARK(Inflate)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's processor time per iteration
// (steadier than wall time on a shared machine).
class TimeKeepingReporter : public benchmark::ConsoleReporter {
public:
    TimeKeepingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as means are left out, and a failed run stores nothing. With
            // repetitions, the last one stored stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The time is in the benchmark's own unit, milliseconds for all four here. A ratio
                // is right only if both sides use the same unit.
                seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Speed of `ours` relative to `theirs` (same data, so the time ratio).
    void PrintRatio(const char* ours, const char* theirs, double target) const {
        const auto a = seconds_.find(ours);
        const auto b = seconds_.find(theirs);
        // A benchmark that was filtered out or failed has no time, so no line is printed for the
        // pair.
        if (a == seconds_.end() || b == seconds_.end() || a->second <= 0) {
            return;
        }
        // Speed is the inverse of time: 30 ms for ours and 12 ms for theirs give 0.40, which meets
        // a target of 1/3.
        const double ratio = b->second / a->second;
        std::printf("%s/%s speed: %.2f (target at least %.2f) %s\n", ours, theirs, ratio, target,
                    ratio >= target ? "met" : "MISSED");
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; whatever remains is reported and ends the
    // program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TimeKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A missed target only shows in the printed line; the exit code stays 0.
    reporter.PrintRatio("Implode", "Deflate", 1.0 / 3.0);
    reporter.PrintRatio("Explode", "Inflate", 0.5);
    benchmark::Shutdown();
    return 0;
}
