#pragma once

#include <cstdint>

// The bucket of a signed 64-bit key in every hash container: the magnitude of
// the key's low 32 bits (taken as a signed number) modulo the bucket count.
// Keys whose low halves differ only in sign share a bucket.
inline uint32_t HashBucketIndex(int64_t key, int32_t bucket_count) {
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(key));
    const uint32_t magnitude = (low & 0x80000000u) != 0 ? 0u - low : low;
    return magnitude % static_cast<uint32_t>(bucket_count);
}

// The smallest prime above n; -1 when it does not fit in 32 bits.
int32_t NextPrimeAbove(int32_t n);

// The bucket count a hash container sizes itself to for an expected number
// of keys: the next prime above one and a half times that; -1 when too large.
int32_t BucketCountForExpected(int32_t expected);
