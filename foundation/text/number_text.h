#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/text/brix_string.h"

// Numbers as display texts, grouped in thousands by the regional format
// (foundation/text/regional_format.h): 1234567 gives "1,234,567" or "1.234.567".
CBrixString FormatInt64Grouped(int64_t value);

// Two decimals, rounded before grouping: 1234567.891 gives "1,234,567.89"
// or "1.234.567,89"; -0.5 gives "-0.50".
CBrixString FormatDecimalGrouped(double value);

// The absolute value; the most negative int32 gives the largest one, having
// no positive counterpart.
int32_t AbsInt(int32_t value);

// Reads a whole number the way "%ld" reads one: leading blanks, a sign,
// digits. False, value untouched, when no number starts the text or it does
// not fit 32 bits.
bool ScanInt32(const CBrixString& text, int32_t* value);
// Reads a number a person typed or a file holds where nothing else may
// stand: decimal digits alone, blanks (spaces, tabs) around them allowed.
// False, value untouched, for anything else ("80ab", "-5", "+5", "") and
// for a number above max.
bool ReadWholeNumber(std::string_view text, int64_t max, int64_t* value);
// |a - b| < epsilon.
bool NearlyEqual(double a, double b, double epsilon);
