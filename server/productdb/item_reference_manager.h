#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CKorvaneDatabaseInterface;
class CClientDataItem;

// Keeps "NumberItemReferences" of the catalogue rows that items name. Every
// change reads and writes the count within one hold of the database lock, so
// concurrent changes cannot lose a count; a count never goes below 0.
class CKorvaneDBSItemReferenceManager {
public:
    CKorvaneDBSItemReferenceManager() = default;
    virtual ~CKorvaneDBSItemReferenceManager() = default;
    CKorvaneDBSItemReferenceManager(const CKorvaneDBSItemReferenceManager&) = delete;
    CKorvaneDBSItemReferenceManager& operator=(const CKorvaneDBSItemReferenceManager&) = delete;

    void SetOwner(CKorvaneDatabaseInterface* owner) { owner_ = owner; }
    CKorvaneDatabaseInterface* GetOwner() const { return owner_; }

    bool ChangeReferenceCount(const CBrixString& table, int64_t row_id, bool increment);
    bool ChangeProductReferenceCount(int64_t id, bool increment);
    bool ChangeProductReleaseReferenceCount(int64_t id, bool increment);
    bool ChangeItemTypeReferenceCount(int64_t id, bool increment);
    bool ChangeItemPriorityReferenceCount(int64_t id, bool increment);
    bool ChangeItemCategoryReferenceCount(int64_t id, bool increment);
    // Every schema entry of that schema and item type.
    bool ChangeSchemaDefinitionReferenceCount(int64_t schema_id, int64_t item_type_id,
                                              bool increment);
    // Every schema entry of that schema and item type takes the number of
    // items in the schema with that type: the items say what is used, so a
    // count gone wrong before is right again. False when no entry matches.
    bool RecountSchemaDefinitionReferences(int64_t schema_id, int64_t item_type_id);
    // An item changed from `before` to `after`: each count moves from what
    // the item named to what it names now, and only where the id changed,
    // so an update that keeps its product, type and schema writes no count.
    void ChangeItemReferences(const CClientDataItem& before, const CClientDataItem& after);

private:
    CKorvaneDatabaseInterface* owner_ = nullptr;
};
