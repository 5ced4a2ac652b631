#pragma once

#include <cstddef>

// UTF-16 to UTF-8, the way the system's 8-bit conversions expect it: a lone
// surrogate becomes U+FFFD. Writes at most 3 bytes per unit into `out` (a
// pair of units gives 4), so `out` needs room for 3 * count bytes; returns the
// number of bytes written. No terminator is added.
size_t EncodeUtf8(const char16_t* units, size_t count, char* out);
