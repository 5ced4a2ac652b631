#pragma once

#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_string.h"

// The display names an item record carries for the lists that show it: the
// client resolves them from its caches before it adds or rewrites a row, and
// they travel in the record's client texts, which the server never sees.
inline const CBrixString& GetReleaseName(const CClientDataItem& item) { return item.ClientText1; }
inline const CBrixString& GetTargetReleaseName(const CClientDataItem& item) { return item.ClientText2; }
inline const CBrixString& GetStepName(const CClientDataItem& item) { return item.ClientText3; }
inline void SetReleaseName(CClientDataItem& item, const CBrixString& name) { item.ClientText1 = name; }
inline void SetTargetReleaseName(CClientDataItem& item, const CBrixString& name) { item.ClientText2 = name; }
inline void SetStepName(CClientDataItem& item, const CBrixString& name) { item.ClientText3 = name; }
