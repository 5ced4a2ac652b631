#pragma once

class CClientDataItem;
class CServerDataCaches;

// Resolves the names a list shows for an item and that the record carries
// (item_display_names.h): its current step, its release and its target
// release (their version texts). A name the caches lack is left empty.
void ResolveItemDisplayNames(CClientDataItem& item, const CServerDataCaches& caches);
