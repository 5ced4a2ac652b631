#pragma once

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

// The order of the administrator accounts by name: names that both hold a
// digit compare by their text without the digits and by their number (the
// digits read as one number), so that "admin2" comes before "admin10";
// other names compare as whole texts without regard to case, an empty one
// first. -1, 0 or 1.
//
// The rule is not symmetric ("b1" before "2a" and "2a" before "b1"), so it
// is no strict weak order: sort with CSortManager (SortAdministrators),
// never with std::sort.
int CompareAdministratorNames(const CBrixString& a, const CBrixString& b);

// Sorts a list of CAdminDataAdministrator records by name with the rule.
void SortAdministrators(CBrixList& list);
