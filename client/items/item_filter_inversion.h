#pragma once

#include <cstdint>
#include <vector>

class CClientDataItemFilter;
class CServerDataCaches;

// The server takes the item filter's id sets only as "one of": a negated
// set is sent as every cached id that was not chosen, with its negation
// flag cleared. Each of these does that for one set when its flag is set
// and something was chosen; true when it replaced the set.

bool InvertStepIds(CClientDataItemFilter& filter, const std::vector<int64_t>& chosen,
                   CServerDataCaches& caches);
bool InvertProductIds(CClientDataItemFilter& filter, const std::vector<int64_t>& chosen,
                      CServerDataCaches& caches);
// The releases (or target releases) of the chosen products that were not
// chosen; of every product when none is chosen, so that "not R1" never
// becomes "anything".
bool InvertReleaseIds(CClientDataItemFilter& filter, bool target, const std::vector<int64_t>& chosen,
                      const std::vector<int64_t>& products, CServerDataCaches& caches);
