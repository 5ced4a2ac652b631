/*
 * Builds, copies and frees sprint records, and looks up the items they own. Items sit in a map
 * under their item id as untyped pointers, so the record itself must delete them: the destructor
 * and assignment both go through DeleteItems. Assignment empties this sprint's users and items
 * before it refills them, and gives each new entry this sprint's own id.
 */
#include "client_protocol/client_planning_records.h"

#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

CClientDataSprintDefinition::CClientDataSprintDefinition()
    : CClientDataBase(kClientDataSprintDefinition) {
    // One clock reading serves all three times, so a new sprint starts and ends at the same
    // instant.
    StartTime = GetCurrentFileTime();
    EndTime = StartTime;
    RecordCreationTimestamp = StartTime;
    Users.UseInt64Keys();
}

CClientDataSprintDefinition::~CClientDataSprintDefinition() {
    DeleteItems();
    Users.RemoveAllKeys();
}

CClientDataSprintDefinition& CClientDataSprintDefinition::operator=(
    const CClientDataSprintDefinition& other) {
    // Without this check, self-assignment would empty the lists it is about to copy from.
    if (this == &other) {
        return *this;
    }
    Name = other.Name;
    Description = other.Description;
    StartTime = other.StartTime;
    EndTime = other.EndTime;
    ProductID = other.ProductID;
    TargetReleaseID = other.TargetReleaseID;
    CreationUserID = other.CreationUserID;
    RecordCreationTimestamp = other.RecordCreationTimestamp;

    Users.RemoveAllKeys();
    for (CBrixListElement* e = other.Users.GetHead(); e != nullptr; e = e->next) {
        Users.AddKey(e->value);
    }

    DeleteItems();
    // The map has no const walk; the other's cursor is used and left reset.
    CBrixOptimizedMap& source = const_cast<CBrixOptimizedMap&>(other.Items);
    source.ResetCursor();
    for (void* v = source.GetFirst(); v != nullptr; v = source.GetNext()) {
        const auto* entry = static_cast<const CClientDataSprintItemDefinition*>(v);
        auto* copy = new CClientDataSprintItemDefinition;
        copy->SprintDefID = ID;
        copy->ItemID = entry->ItemID;
        // Ownership passes only when AddItem succeeds; otherwise the copy is still ours to delete.
        if (!AddItem(copy)) {
            delete copy;
        }
    }
    source.ResetCursor();
    return *this;
}

bool CClientDataSprintDefinition::AddItem(CClientDataSprintItemDefinition* item) {
    if (item == nullptr) {
        return false;
    }
    return Items.SetAtPointer(item->ItemID, item);
}

CClientDataSprintItemDefinition* CClientDataSprintDefinition::FindItem(int64_t item_id) const {
    return static_cast<CClientDataSprintItemDefinition*>(Items.Lookup(item_id));
}

bool CClientDataSprintDefinition::DeleteItems() {
    if (Items.GetCount() == 0) {
        return false;
    }
    DeleteOwnedRecords<CClientDataSprintItemDefinition>(Items);
    return true;
}

bool CClientDataSprintDefinition::HasNotEnded() const {
    // The comparison is strict: a sprint ending exactly now has ended.
    return EndTime > GetCurrentFileTime();
}
