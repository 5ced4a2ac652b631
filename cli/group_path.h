#pragma once

#include <vector>

#include "foundation/text/brix_string.h"

// A conversation group path names a group by the names of the groups above
// it and its own, top level first: "Team/Design", or "Team\Design".

// The levels of the path, each trimmed; false when one is empty or blank
// ("A//B", "A/ /B", "/A", "A/", "A/ ", " "), which no group can be named nor
// made.
bool SplitGroupPath(const CBrixString& path, std::vector<CBrixString>* levels);

// True for a name that holds a separator of the levels: a group of that name
// could never be named by a path again.
bool HoldsGroupPathSeparator(const CBrixString& name);
