#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dcl_codec.h"
#include "platform/dcl_codes.h"

namespace {

using dcl::kHistory;
using dcl::kMaxMatch;

constexpr size_t kBlock = 32768;  // input read between two slides of the buffer
constexpr size_t kInputSize = kHistory + kBlock;
constexpr size_t kOutputSize = 8192;  // output handed to the write callback at once

constexpr unsigned kHashBits = 12;
constexpr unsigned kPairHashBits = 12;

// Match search effort: candidates tried per position, the length that ends
// the search at once, and how many positions of a match are entered into the
// hash tables.
struct Effort {
    unsigned max_chain;
    unsigned nice_length;
    size_t entered_per_match;
};
constexpr Effort kBestEffort{16, 48, kMaxMatch};
constexpr Effort kFastEffort{4, 16, 2};

// Hash entries hold buffer index + kBias, so that 0 ("none") lies farther back
// than any dictionary reaches. Positions that slide out of the buffer decay
// towards 0 and fail the same distance test.
constexpr uint32_t kBias = kHistory + 1;

struct ImplodeState {
    uint32_t head[1u << kHashBits];           // newest position of each 3-byte hash
    uint32_t previous[kHistory];              // older position of the same hash, by position
    uint32_t pair_head[1u << kPairHashBits];  // newest position of each 2-byte hash
    uint8_t input[kInputSize];
    uint8_t output[kOutputSize + 16];
};
static_assert(sizeof(ImplodeState) <= kDclWorkAreaSize);

// Length code, its extra bits and the preceding "match" flag bit, as one field.
struct LengthField {
    uint16_t bits;
    uint8_t count;
};

constexpr std::array<LengthField, dcl::kEndLength + 1> MakeLengthFields() {
    std::array<LengthField, dcl::kEndLength + 1> fields{};
    for (unsigned s = 0; s < dcl::kLengthSymbols; ++s) {
        const dcl::Code code = dcl::kLengthCodes[s];
        for (unsigned extra = 0; extra < (1u << dcl::kLengthExtra[s]); ++extra) {
            const unsigned length = dcl::kLengthBase[s] + extra;
            fields[length] = LengthField{
                static_cast<uint16_t>(1u | (code.bits << 1) | (extra << (1 + code.length))),
                static_cast<uint8_t>(1 + code.length + dcl::kLengthExtra[s])};
        }
    }
    return fields;
}

constexpr auto kLengthFields = MakeLengthFields();

inline uint32_t Load24(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

inline uint32_t Hash3(const uint8_t* p) {
    return (Load24(p) * 2654435761u) >> (32 - kHashBits);
}

inline uint32_t HashPair(const uint8_t* p) {
    return ((p[0] << 4) ^ p[1]) & ((1u << kPairHashBits) - 1);
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

inline void Store64(uint8_t* p, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Bytes a and b have in common, up to limit.
inline size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        const uint64_t diff = Load64(a + n) ^ Load64(b + n);
        if (diff != 0) {
            return n + (__builtin_ctzll(diff) >> 3);
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// The input sits in a buffer that keeps at least kHistory bytes before the
// next byte to encode; whole multiples of kHistory are dropped when it slides,
// so the ring of older positions keeps its slots. The hot state lives in
// locals so that byte stores into the output cannot force it out of registers.
DclResult Implode(DclReadFunction read, DclWriteFunction write, ImplodeState* state, void* context,
                  bool coded_literals, unsigned dictionary_bits, Effort effort) {
    ImplodeState& st = *state;
    std::memset(st.head, 0, sizeof st.head);
    std::memset(st.pair_head, 0, sizeof st.pair_head);

    uint8_t* const out = st.output;
    size_t out_size = 0;
    uint64_t acc = 0;       // bits not yet stored in out
    unsigned acc_bits = 0;  // at most 7 between tokens

    out[out_size++] = coded_literals ? 1 : 0;
    out[out_size++] = static_cast<uint8_t>(dictionary_bits);

    const uint32_t dictionary_size = 1u << (6 + dictionary_bits);
    const uint32_t dictionary_mask = (1u << dictionary_bits) - 1;
    const uint8_t* const in = st.input;
    size_t position = 0;  // next byte to encode
    size_t end = 0;       // end of the input in the buffer
    size_t entered = 0;   // positions below this are in the hash tables
    bool input_done = false;

    // Reads until the buffer is full or the input is exhausted.
    auto fill = [&]() {
        while (!input_done && end < kInputSize) {
            const size_t room = kInputSize - end;
            const size_t got = read(st.input + end, room, context);
            if (got > room) {
                return false;
            }
            input_done = got == 0;
            end += got;
        }
        return true;
    };

    auto slide = [&]() {
        if (position < 2 * kHistory) {
            return;
        }
        const size_t shift = (position - kHistory) & ~(kHistory - 1);
        std::memmove(st.input, st.input + shift, end - shift);
        position -= shift;
        end -= shift;
        entered -= shift;
        const uint32_t s = static_cast<uint32_t>(shift);
        for (uint32_t& entry : st.head) {
            entry = std::max(entry, s) - s;
        }
        for (uint32_t& entry : st.previous) {
            entry = std::max(entry, s) - s;
        }
        for (uint32_t& entry : st.pair_head) {
            entry = std::max(entry, s) - s;
        }
    };

    auto insert = [&](size_t at) {
        const uint32_t tag = static_cast<uint32_t>(at) + kBias;
        if (end - at >= 3) {
            uint32_t& head = st.head[Hash3(in + at)];
            st.previous[tag % kHistory] = head;
            head = tag;
        }
        if (end - at >= 2) {
            st.pair_head[HashPair(in + at)] = tag;
        }
    };

    auto put = [&](uint64_t value, unsigned count) {
        acc |= value << acc_bits;
        acc_bits += count;
    };

    // Stores the whole bytes of acc; passes full chunks to the write callback.
    auto drain = [&]() {
        Store64(out + out_size, acc);
        out_size += acc_bits >> 3;
        acc >>= acc_bits & ~7u;
        acc_bits &= 7;
        if (out_size >= kOutputSize) {
            if (!write(out, out_size, context)) {
                return false;
            }
            out_size = 0;
        }
        return true;
    };

    // Bits a literal costs, for weighing short matches in text mode.
    auto literal_cost = [&](const uint8_t* p, size_t n) {
        unsigned cost = 0;
        for (size_t i = 0; i < n; ++i) {
            cost += 1 + dcl::kLiteralCodes[p[i]].length;
        }
        return cost;
    };

    auto match_cost = [&](size_t length, size_t distance) {
        const unsigned low_bits = length == 2 ? 2 : dictionary_bits;
        return kLengthFields[length].count +
               dcl::kDistanceCodes[(distance - 1) >> low_bits].length + low_bits;
    };

    struct Match {
        size_t length;  // 0: none
        size_t distance;
    };

    // Enters position `at` into the hash tables and returns the best earlier
    // match for it.
    auto find = [&](size_t at) {
        const size_t limit = std::min<size_t>(kMaxMatch, end - at);
        const uint8_t* const here = in + at;
        const uint32_t tag = static_cast<uint32_t>(at) + kBias;
        Match best{0, 0};
        entered = at + 1;

        if (limit >= 3) {
            uint32_t& head = st.head[Hash3(here)];
            uint32_t candidate = head;
            st.previous[tag % kHistory] = candidate;
            head = tag;
            size_t found = 2;  // only matches of 3 or more count here
            for (unsigned chain = effort.max_chain; chain > 0 && tag - candidate <= dictionary_size;
                 --chain) {
                const uint8_t* there = in + (candidate - kBias);
                if (there[found] == here[found]) {
                    const size_t length = MatchLength(there, here, limit);
                    if (length > found) {
                        found = length;
                        best = Match{length, tag - candidate};
                        if (length >= effort.nice_length || length == limit) {
                            break;
                        }
                    }
                }
                const uint32_t next = st.previous[candidate % kHistory];
                if (next >= candidate) {
                    break;  // the slot was reused by a newer position
                }
                candidate = next;
            }
        }
        if (limit >= 2) {
            uint32_t& pair = st.pair_head[HashPair(here)];
            if (best.length == 0 && tag - pair <= 256) {
                const uint8_t* there = in + (pair - kBias);
                if (there[0] == here[0] && there[1] == here[1]) {
                    best = Match{2, tag - pair};
                }
            }
            pair = tag;
        }
        return best;
    };

    auto put_literal = [&](uint8_t byte) {
        if (coded_literals) {
            const dcl::Code code = dcl::kLiteralCodes[byte];
            put(static_cast<uint64_t>(code.bits) << 1, 1 + code.length);
        } else {
            put(static_cast<uint64_t>(byte) << 1, 9);
        }
    };

    if (!fill()) {
        return DclResult::kInvalidArgument;
    }

    for (;;) {
        if (!input_done && end - position < kMaxMatch) {
            slide();
            if (!fill()) {
                return DclResult::kInvalidArgument;
            }
        }
        if (position >= end) {
            break;
        }

        Match match = find(position);
        if (match.length != 0 && coded_literals && match.length < 8 &&
            match_cost(match.length, match.distance) >= literal_cost(in + position, match.length)) {
            match.length = 0;
        }

        if (match.length == 0) {
            put_literal(in[position]);
            ++position;
        } else {
            const LengthField length_field = kLengthFields[match.length];
            put(length_field.bits, length_field.count);
            const unsigned low_bits = match.length == 2 ? 2 : dictionary_bits;
            const uint32_t low_mask = match.length == 2 ? 3 : dictionary_mask;
            const size_t d = match.distance - 1;
            const dcl::Code code = dcl::kDistanceCodes[d >> low_bits];
            put(code.bits | ((d & low_mask) << code.length), code.length + low_bits);
            position += match.length;
            const size_t last_entered = std::min(position, entered + effort.entered_per_match);
            for (; entered < last_entered; ++entered) {
                insert(entered);
            }
            entered = position;
        }
        if (!drain()) {
            return DclResult::kAbort;
        }
    }

    const LengthField end_field = kLengthFields[dcl::kEndLength];
    put(end_field.bits, end_field.count);
    Store64(out + out_size, acc);
    out_size += (acc_bits + 7) >> 3;
    if (!write(out, out_size, context)) {
        return DclResult::kAbort;
    }
    return DclResult::kOk;
}

}  // namespace

DclResult DclImplode(DclReadFunction read, DclWriteFunction write, void* work_area, void* context,
                     DclLiteralMode mode, uint32_t dictionary_size, DclEffort effort) {
    if (read == nullptr || write == nullptr || work_area == nullptr ||
        reinterpret_cast<uintptr_t>(work_area) % kDclWorkAreaAlignment != 0) {
        return DclResult::kInvalidArgument;
    }
    if (mode != DclLiteralMode::kBinary && mode != DclLiteralMode::kAscii) {
        return DclResult::kInvalidMode;
    }
    unsigned dictionary_bits;
    switch (dictionary_size) {
        case 1024:
            dictionary_bits = 4;
            break;
        case 2048:
            dictionary_bits = 5;
            break;
        case 4096:
            dictionary_bits = 6;
            break;
        default:
            return DclResult::kInvalidDictionarySize;
    }
    return Implode(read, write, new (work_area) ImplodeState, context,
                   mode == DclLiteralMode::kAscii, dictionary_bits,
                   effort == DclEffort::kFast ? kFastEffort : kBestEffort);
}
