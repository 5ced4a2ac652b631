#pragma once

#include <cstddef>
#include <cstdint>

// Implode and explode in the stream format of the PKWARE Data Compression
// Library: a two-byte header (literal mode, dictionary bits) followed by an
// LSB-first bit stream of literals and length/distance pairs closed by an end
// code. Streams written here are read by any decoder of that format, and
// streams from any encoder of it are read here.
//
// Both directions pull their input through a read callback and push their
// output through a write callback, and keep all their state in a work area the
// caller owns, so one area can serve any number of calls, one at a time.

enum class DclLiteralMode : uint32_t {
    kBinary = 0,  // literals travel as plain bytes
    kAscii = 1,   // literals travel Huffman coded, tuned for text
};

enum class DclResult {
    kOk = 0,
    kInvalidDictionarySize = 1,  // not 1024, 2048 or 4096; or a stream header saying so
    kInvalidMode = 2,            // unknown literal mode; or a stream header saying so
    kBadData = 3,                // corrupt or truncated stream
    kAbort = 4,                  // the write callback refused a piece
    kInvalidArgument = 5,        // missing callback or unusable work area
};

// Fills at most size bytes of buffer and returns how many it filled; 0 means
// the input is exhausted.
using DclReadFunction = size_t (*)(uint8_t* buffer, size_t size, void* context);

// Takes size bytes of output; returning false stops the call with kAbort.
using DclWriteFunction = bool (*)(const uint8_t* buffer, size_t size, void* context);

// Size and alignment of the work area both directions need.
inline constexpr size_t kDclWorkAreaSize = 128 * 1024;
inline constexpr size_t kDclWorkAreaAlignment = alignof(std::max_align_t);

// How hard implode looks for matches: kFast tries a quarter of the
// candidates and takes shorter matches at once, for about twice the speed
// and a little less compression. Any decoder reads both.
enum class DclEffort {
    kBest,
    kFast,
};

// Compresses everything the read callback yields. dictionary_size is 1024,
// 2048 or 4096 (the largest finds the most matches).
DclResult DclImplode(DclReadFunction read, DclWriteFunction write, void* work_area, void* context,
                     DclLiteralMode mode, uint32_t dictionary_size,
                     DclEffort effort = DclEffort::kBest);

// Expands one stream up to its end code; whatever follows the end code is
// ignored. A stream that ends early, refers to data before
// its start or carries an unknown header is refused with an error.
DclResult DclExplode(DclReadFunction read, DclWriteFunction write, void* work_area, void* context);
