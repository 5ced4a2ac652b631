#pragma once

#include <string>

#include "foundation/brix_string.h"

// Paths cross between CBrixString and the platform layer as 8-bit text; a
// UTF-16 path is made 8-bit first.

inline std::string ToPathText(const CBrixString& path) {
    if (!path.IsWide()) {
        return std::string(static_cast<const char*>(path.GetBuffer()),
                           static_cast<size_t>(path.GetByteLength()));
    }
    CBrixString copy(path);
    return std::string(copy.GetAnsi());
}

inline CBrixString FromPathText(const std::string& path) {
    return CBrixString(path.c_str());
}
