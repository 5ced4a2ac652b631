#pragma once

#include <string>
#include <vector>

#include "foundation/text/brix_string.h"
#include "foundation/text/utf8.h"

// Paths cross between CBrixString and the platform layer as 8-bit text. A
// UTF-16 path becomes UTF-8 here, never through the text type's reduction to
// ASCII, which would drop characters and so name a different file.

inline std::string ToPathText(const CBrixString& path) {
    if (!path.IsWide()) {
        return std::string(static_cast<const char*>(path.GetBuffer()),
                           static_cast<size_t>(path.GetByteLength()));
    }
    size_t units = static_cast<size_t>(path.GetLength());
    std::vector<char> bytes(3 * units + 1);
    size_t length = EncodeUtf8(static_cast<const char16_t*>(path.GetBuffer()), units, bytes.data());
    return std::string(bytes.data(), length);
}

inline CBrixString FromPathText(const std::string& path) {
    return CBrixString(path.c_str());
}

// The path as 8-bit text (UTF-8 when it was UTF-16).
inline CBrixString AnsiPath(const CBrixString& path) {
    return path.IsWide() ? FromPathText(ToPathText(path)) : path;
}
