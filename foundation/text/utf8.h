#pragma once

#include <cstddef>
#include <cstdint>

// UTF-16 to UTF-8, the way the system's 8-bit conversions expect it: a lone
// surrogate becomes U+FFFD. Writes at most 3 bytes per unit into `out` (a
// pair of units gives 4), so `out` needs room for 3 * count bytes; returns the
// number of bytes written. No terminator is added.
size_t EncodeUtf8(const char16_t* units, size_t count, char* out);

// UTF-8 to UTF-16: each well-formed sequence becomes its unit or surrogate
// pair; a byte that starts no well-formed sequence (a stray continuation, a
// cut, overlong or surrogate sequence) becomes the unit of its own value, so
// 8-bit text of another origin keeps its letters. `out` needs room for count
// units; returns the number of units written. No terminator is added.
size_t DecodeUtf8(const char* bytes, size_t count, char16_t* out);

// The character that starts text[0, left): its code point in *code and the
// number of its bytes, or 0 when no well-formed sequence starts there (and
// for left 0).
size_t Utf8CharacterAt(const char* text, size_t left, uint32_t* code);

// The largest length <= max at which text[0, length) ends on a character
// boundary: a cut there never splits a UTF-8 sequence.
size_t Utf8BoundaryAtOrBefore(const char* text, size_t length, size_t max);
