#pragma once

#include <functional>
#include <vector>

#include "foundation/text/brix_string.h"

// Fitting a published table to a printable page: columns that would make the
// page wider than the widest page give up width, the widest first, and their
// long cells wrap onto more lines.

// The column widths for a table of `natural` widths (each column's widest
// line) on a page row of `available` points: the natural widths where they
// fit; otherwise each column held to one common cap, never below its
// floor (its title's width), so that the widths add up to `available`
// where the floors allow it.
std::vector<double> FitPdfColumns(const std::vector<double>& natural,
                                  const std::vector<double>& floors, double available);

// A line split into lines no wider than `width` by `measure`: at blanks where
// a word fits, within a word where it alone is wider. A line that fits, and
// an empty one, stay whole.
std::vector<CBrixString> WrapPdfLine(const CBrixString& line, double width,
                                     const std::function<double(const CBrixString&)>& measure);
