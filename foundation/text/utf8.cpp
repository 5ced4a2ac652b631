/*
 * Converts between UTF-16 and UTF-8 and finds where characters begin and end in UTF-8 bytes.
 * DecodeSequence holds the rules for a well-formed multi-byte sequence, and the decoder, the
 * single-character reader and the boundary search all rely on it. Malformed input never stops a
 * conversion: the encoder writes U+FFFD for an unpaired surrogate, and the decoder turns a bad
 * byte into the code unit of the same value.
 */
#include "foundation/text/utf8.h"

#include <cstdint>

// The caller provides the room: up to three bytes per unit, as a surrogate pair takes four bytes
// for two units. No terminator is written.
size_t EncodeUtf8(const char16_t* units, size_t count, char* out) {
    unsigned char* p = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            bool paired =
                c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (paired) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra increment skips the low half, which is used up here.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<size_t>(p - reinterpret_cast<unsigned char*>(out));
}

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The code point of a well-formed sequence at p (at most `left` bytes), with
// its length in *length; false when none starts there.
bool DecodeSequence(const unsigned char* p, size_t left, uint32_t* code, size_t* length) {
    const unsigned char c = p[0];
    size_t n = 0;
    uint32_t value = 0;
    uint32_t least = 0;
    // C0 and C1 could only begin overlong forms and F5 upwards would exceed U+10FFFF, so neither
    // counts as a lead byte.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        value = c & 0x1F;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        value = c & 0x0F;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        value = c & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    if (n > left) {
        return false;
    }
    for (size_t k = 1; k < n; ++k) {
        if (!IsContinuation(p[k])) {
            return false;
        }
        value = (value << 6) | (p[k] & 0x3F);
    }
    // Catches what the lead byte alone cannot: E0 80 80 is an overlong zero, ED A0 80 is the
    // surrogate D800, and F4 90 80 80 gives 0x110000.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    *code = value;
    *length = n;
    return true;
}

}  // namespace

// Writes at most one unit per input byte, so count units are enough room; no terminator is added.
size_t DecodeUtf8(const char* bytes, size_t count, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t written = 0;
    size_t i = 0;
    while (i < count) {
        uint32_t code = p[i];
        size_t length = 1;
        if (code >= 0x80 && !DecodeSequence(p + i, count - i, &code, &length)) {
            // Only this byte is consumed and decoding resumes at the next: a lone E9 becomes
            // U+00E9.
            code = p[i];
            length = 1;
        }
        if (code >= 0x10000) {
            // The reverse of the encoder's sum: 0x1F600 leaves 0xF600, whose upper bits give D83D
            // and lower ten DE00.
            code -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(code);
        }
        i += length;
    }
    return written;
}

size_t Utf8CharacterAt(const char* text, size_t left, uint32_t* code) {
    if (left == 0) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80) {
        *code = p[0];
        return 1;
    }
    size_t length = 0;
    // Zero means that no well-formed character starts here; *code is then left as it was.
    return DecodeSequence(p, left, code, &length) ? length : 0;
}

size_t Utf8BoundaryAtOrBefore(const char* text, size_t length, size_t max) {
    // This also keeps p[max] within the text for the reads below.
    if (max >= length) {
        return length;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t cut = max;
    // A sequence is at most four bytes: look back no further than three.
    while (cut > 0 && max - cut < 3 && IsContinuation(p[cut])) {
        --cut;
    }
    if (!IsContinuation(p[cut])) {
        // p[cut] starts a character; the cut is whole only when the bytes
        // skipped over belong to it.
        uint32_t code = 0;
        size_t n = 1;
        // Decoding may look past max, up to length, to see the whole character. For the bytes E2
        // 82 AC with max 2, cut goes back to 0, the three-byte character reaches beyond 2, and 0
        // is returned. Where the bytes form no such character, max stands.
        if (cut < max && p[cut] >= 0x80 && DecodeSequence(p + cut, length - cut, &code, &n) &&
            cut + n > max) {
            return cut;
        }
    }
    return max;
}
