/*
 * Fills in the sprint of one item or of a whole map of items. The single form asks the database
 * for that item; the map form reads the sprint entries once and looks each one's item up in the
 * map. An item without a sprint keeps the SprintDefID it came with.
 */
#include "foundation/text/owned_records.h"
#include "server/requests/server_database_interface.h"

bool CKorvaneServerDatabaseInterface::LoadItemSprint(CClientDataItem& item) {
    if (item.ID == -1) {
        return false;
    }
    const int64_t sprint_id = database_.GetItemSprintID(item.ID);
    if (sprint_id == -1) {
        return false;
    }
    item.SprintDefID = sprint_id;
    return true;
}

bool CKorvaneServerDatabaseInterface::LoadItemSprints(CBrixOptimizedMap& items,
                                                      bool chart_records) {
    if (items.GetCount() == 0) {
        return false;
    }
    // Sprints hold few items next to the whole database: one read of every
    // entry serves a list of any length.
    COwnedRecords<CKorvaneDataSprintItemDefinition> owned_entries;
    CBrixList& entries = owned_entries.list();
    if (!database_.GetAllSprintItems(entries)) {
        return false;
    }
    bool loaded = false;
    for (CBrixListElement* e = entries.GetHead(); e != nullptr; e = e->next) {
        const auto* entry = static_cast<CKorvaneDataSprintItemDefinition*>(e->value);
        void* record = entry != nullptr ? items.Lookup(entry->ItemID) : nullptr;
        if (record == nullptr) {
            continue;
        }
        // The map holds void pointers, so the caller's flag alone decides the cast; a wrong flag
        // would write into the wrong place.
        if (chart_records) {
            static_cast<CClientDataItemForChart*>(record)->SprintDefID = entry->SprintDefID;
        } else {
            static_cast<CClientDataItem*>(record)->SprintDefID = entry->SprintDefID;
        }
        // True means at least one item got a sprint. If two entries name the same item, the later
        // one stays.
        loaded = true;
    }
    return loaded;
}
