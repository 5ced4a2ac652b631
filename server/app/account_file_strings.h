#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// String records of the users and groups files. Each record is given its
// reserved size (byte size of the text with terminator, plus 8); the record
// itself is a little shorter and the rest stays zero.

// The reserved size of the text as it is written (an empty text is written
// as an empty 8-bit text).
int32_t GetAccountStringSize(const CBrixString& text);

// Writes the record at buffer + at; false when its reserved size would pass
// size. *reserved receives that size.
bool WriteAccountString(unsigned char* buffer, int32_t size, int32_t at, const CBrixString& text,
                        int32_t* reserved);

// Reads the record at payload + at; false when it is malformed or its
// reserved size passes length. *reserved receives that size, taken from the
// record's own count and width.
bool ReadAccountString(const unsigned char* payload, int32_t length, int32_t at, CBrixString* text,
                       int32_t* reserved);
