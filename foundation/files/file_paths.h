#pragma once

#include "foundation/text/brix_string.h"

// Path texts. Folders may be separated by '\\' or by '/'; both count
// wherever a separator is looked for, and the platform layer hands '/' to the
// system. Separators this code adds itself are '/'.

// The folder part of path (a separator is added to path first when it does
// not end with one) followed by name; empty when path is empty.
CBrixString CombinePath(CBrixString path, const CBrixString& name);

// The last part of path, after one trailing separator is dropped:
// "C:\a\b\" gives "b", "/a/b.txt" gives "b.txt".
CBrixString GetFileNamePart(CBrixString path);

// Everything up to and including the last separator, after one trailing
// separator is dropped: "C:\a\b\" gives "C:\a\"; empty without a separator.
CBrixString GetFolderPart(CBrixString path);

// Whether path lies strictly inside folder, compared part by part: both
// absolute, "/a/b/c" inside "/a/b/" (and "/a//b"), not "/a/bc" nor "/a/b"
// itself. A path that steps up with "..", or holds a line break or a NUL
// before its end, lies inside nothing.
bool IsPathInsideFolder(const CBrixString& path, const CBrixString& folder);

// Takes the next item off a list of names or patterns such as ";;*.txt *.log":
// leading ",", ";" and blanks are skipped; the item ends at the first blank,
// or failing that the first ";", or failing that the first ","; the item and
// its separator leave the list. Inside the item "," and ";" become blanks;
// item and rest are trimmed.
CBrixString TakeNextToken(CBrixString& list);
