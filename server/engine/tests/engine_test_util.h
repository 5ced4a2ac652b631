/*
 * Builds the bytes of engine files by hand, low byte first whatever the host's order.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/text/brix_string.h"
#include "testing/temp_folder.h"

// The 54-byte start of every file: zero-filled magic and a version.
inline std::vector<uint8_t> HeaderPrefix(const std::string& magic, int32_t version) {
    // The magic must fit in the 50 bytes before the version.
    std::vector<uint8_t> bytes(54, 0);
    std::copy(magic.begin(), magic.end(), bytes.begin());
    for (int i = 0; i < 4; ++i) {
        bytes[50 + i] = static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i));
    }
    return bytes;
}

inline void AppendLE(std::vector<uint8_t>& bytes, int64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        // The unsigned cast keeps negative values exact: -2 in 4 bytes gives FE FF FF FF.
        bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    }
}
