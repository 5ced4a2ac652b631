#pragma once

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "client_protocol/client_body_cursor.h"
#include "foundation/text/brix_optimized_map.h"
#include "fuzz/fuzz_support.h"
#include "transport/transaction_header.h"

// One body layout under hostile bytes, and the seed bytes of its values as
// the writer lays them out. A body the layout reads must have given a length
// inside the body, and what was read must write back and read again to the
// same length, so that the two ends of a transaction cannot disagree on
// anything one of them accepts.
struct CLayoutCase {
    const char* name;
    void (*fuzz)(const uint8_t* body, size_t size);
    std::vector<uint8_t> (*seed)();
};

// Bodies larger than this are not written back (the fuzzer keeps inputs far
// smaller; only counts read from them could ask for more).
constexpr int32_t kLargestRoundTrip = 1 << 24;

// Values a layout reads into that the caller must free: a map read whole
// holds malloc'd copies of its values.
template <class T>
void ReleaseRead(T&) {}
inline void ReleaseRead(CBrixOptimizedMap& map) {
    map.RemoveAllAndFreeValues();
}

template <const auto& Layout, class... Values>
struct CLayoutCaseOf {
    // Frees what the values hold on every path out.
    struct Held {
        std::tuple<Values...> values;
        ~Held() {
            std::apply([](auto&... v) { (ReleaseRead(v), ...); }, values);
        }
    };

    static int32_t Read(const uint8_t* body, size_t size, std::tuple<Values...>& values) {
        // A body of no bytes still has a place: the reader refuses null.
        static const uint8_t kNothing = 0;
        const uint8_t* at = body != nullptr ? body : &kNothing;
        return std::apply([&](auto&... v) { return ReadBody(at, at + size, Layout, v...); },
                          values);
    }

    static std::vector<uint8_t> Write(std::tuple<Values...>& values) {
        const int32_t length =
            std::apply([&](auto&... v) { return MeasureBody(Layout, v...); }, values);
        if (length < 0 || length > kLargestRoundTrip) {
            return {};
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        const bool written = std::apply(
            [&](auto&... v) {
                return WriteBody(bytes.data(), bytes.data() + bytes.size(), Layout, v...);
            },
            values);
        FuzzCheck(written, "what was read writes back");
        return bytes;
    }

    static void Fuzz(const uint8_t* body, size_t size) {
        Held held;
        std::tuple<Values...>& values = held.values;
        const int32_t read = Read(body, size, values);
        if (read < 0) {
            return;
        }
        FuzzCheck(static_cast<size_t>(read) <= size, "a layout reads no further than the body");
        const int32_t length =
            std::apply([&](auto&... v) { return MeasureBody(Layout, v...); }, values);
        if (length < 0 || length > kLargestRoundTrip) {
            return;
        }
        std::vector<uint8_t> bytes = Write(values);
        Held again;
        FuzzCheck(Read(bytes.data(), bytes.size(), again.values) == length,
                  "what was written reads back whole");
    }

    static std::vector<uint8_t> Seed() {
        Held held;
        return Write(held.values);
    }

    static constexpr CLayoutCase Case(const char* name) { return {name, &Fuzz, &Seed}; }
};

template <const auto& L, class... V>
constexpr CLayoutCase Body(const char* name) {
    return CLayoutCaseOf<L, V...>::Case(name);
}

// A reply as a sender holds it: the header, then the body. A transaction's
// length is an int32, so a body is cut to the most one can frame (no input
// of the fuzzer comes near it).
inline std::vector<uint8_t> ReplyWithBody(const uint8_t* body, size_t size) {
    constexpr size_t kLargestBody = INT32_MAX - COMM_TRANSACTION_HEADER_SIZE;
    size = std::min(size, kLargestBody);
    std::vector<uint8_t> reply(COMM_TRANSACTION_HEADER_SIZE + size);
    InitTransactionHeader(reply.data(), static_cast<int32_t>(reply.size()));
    std::copy_n(body, size, TransactionBody(reply.data()));
    return reply;
}

// The seed of a list reply: an int32 count of two, then the entry's seed
// twice.
template <const auto& Layout, class Record>
std::vector<uint8_t> TwoEntryListSeed() {
    std::vector<uint8_t> entry = CLayoutCaseOf<Layout, Record>::Seed();
    std::vector<uint8_t> bytes(4, 0);
    bytes[0] = 2;
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}
