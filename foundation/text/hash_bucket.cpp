/*
 * Picks prime bucket counts for hash tables by trial division, counting in 64 bits so that the
 * search can pass INT32_MAX without overflow.
 */
#include "foundation/text/hash_bucket.h"

#include <cstdint>

int32_t NextPrimeAbove(int32_t n) {
    int64_t candidate = static_cast<int64_t>(n) + 1;
    if (candidate % 2 == 0) {
        ++candidate;
    }
    for (;; candidate += 2) {
        bool prime = true;
        for (int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
            if (candidate % divisor == 0) {
                prime = false;
                break;
            }
        }
        if (prime) {
            break;
        }
    }
    return candidate > INT32_MAX ? -1 : static_cast<int32_t>(candidate);
}

int32_t BucketCountForExpected(int32_t expected) {
    // For 1000 expected keys this is 1500, and the next prime, 1511, becomes the count.
    const double wanted = expected * 1.5;
    if (wanted >= INT32_MAX) {
        return -1;
    }
    return NextPrimeAbove(static_cast<int32_t>(wanted));
}
