/*
 * Maps catalogue records to fixed byte offsets, with one small function object per kind of entry.
 * The call operator is a template over the cursor, so one list of offsets serves both reading and
 * writing; the record is taken by non-const reference because a reading cursor fills it. Where an
 * entry has texts, they follow the fixed fields and their varying length goes into the value given
 * to Finish. The objects hold no state: the constexpr instances let request code pass a layout as
 * an argument, as GetProducts does with kProductEntry.
 */
#pragma once

#include <cstdint>

#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_catalogue_records.h"

// Where the catalogue records lie in reply entries. Each layout returns the
// entry length (the stride to the next entry); see client_body_cursor.h.

// A product of the products list.
struct CProductEntryLayout {
    // Fields are packed without alignment: the flag takes byte 16, byte 17 is skipped, AccessLevel
    // takes 18 to 21 and WorkflowSchemaID starts at 22. The texts start at 30 and the fixed part
    // counts 8 bytes for each of the two, which gives the 46 below.
    template <class Io>
    int64_t operator()(Io& io, CClientDataProduct& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        io.U8(16, r.ProductActive);
        io.I32(18, r.AccessLevel);
        io.I64(22, r.WorkflowSchemaID);
        return io.Finish(46 + io.Texts(30, r.Name, r.Description));
    }
};
inline constexpr CProductEntryLayout kProductEntry{};

// A release of the releases list.
struct CReleaseEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataProductRelease& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.UserID);
        io.I64(16, r.ProductID);
        io.I64(24, r.NumberItemReferences);
        io.I64(32, r.RecordCreationTimestamp);
        io.U8(40, r.Active);
        return io.Finish(58 + io.Texts(42, r.Version, r.Description));
    }
};
inline constexpr CReleaseEntryLayout kReleaseEntry{};

// A release of one product followed by its child definitions. Read children
// are appended to the release with `ParentProductID` left -1: the product
// asked about is the sender's to fill in.
struct CReleaseWithChildrenEntryLayout {
    // Not interchangeable with CReleaseEntryLayout: the first three ids agree, but offset 24 holds
    // the creation time here and the reference count there.
    template <class Io>
    int64_t operator()(Io& io, CClientDataProductRelease& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.UserID);
        io.I64(16, r.ProductID);
        io.I64(24, r.RecordCreationTimestamp);
        io.U8(32, r.Active);
        io.I64(34, r.NumberItemReferences);
        // When writing, this is the count that goes out; when reading, I32 replaces it with the
        // count found in the body.
        int32_t count = r.ChildDefinitions.GetCount();
        io.I32(42, count);
        const int64_t children = 62 + io.Texts(46, r.Version, r.Description);
        if constexpr (Io::kReading) {
            // A count read from the body is checked at 16 bytes per child before anything is
            // allocated. One that does not fit ends the entry with -1 instead of a stride.
            if (!io.CountFits(count, 16)) {
                return -1;
            }
            for (int32_t i = 0; i < count && io.Ok(); ++i) {
                auto* child = new CClientDataProductDefinition;
                // Children lie back to back, two 8-byte ids each, so the child with i = 2 has its
                // ids at children + 32 and children + 40.
                io.I64(children + 16 * i, child->ParentProductReleaseID);
                io.I64(children + 16 * i + 8, child->ChildProductReleaseID);
                // From here the release owns the child. It is added without testing Ok(), so a
                // child whose reads failed is still freed with the release.
                r.ChildDefinitions.AddTail(child);
            }
        } else {
            int64_t at = children;
            for (CBrixListElement* e = r.ChildDefinitions.GetHead(); e != nullptr; e = e->next) {
                // The cast is unchecked, so ChildDefinitions must hold nothing but
                // CClientDataProductDefinition records.
                auto* child = static_cast<CClientDataProductDefinition*>(e->value);
                io.I64(at, child->ParentProductReleaseID);
                io.I64(at + 8, child->ChildProductReleaseID);
                at += 16;
            }
        }
        return io.Finish(children + 16 * int64_t{count});
    }
};
inline constexpr CReleaseWithChildrenEntryLayout kReleaseWithChildrenEntry{};

// A release in the product definition tree.
struct CDefinitionTreeEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataProductDefinitionTreeEntry& r) const {
        io.I64(0, r.ProductID);
        io.I64(8, r.ReleaseID);
        io.I64(16, r.ParentReleaseID);
        io.I64(24, r.ID);
        io.U8(32, r.Active);
        return io.Finish(42 + io.Texts(34, r.Version));
    }
};
inline constexpr CDefinitionTreeEntryLayout kDefinitionTreeEntry{};

// An item type, priority or category of the full catalogue lists.
struct CCatalogueValueEntryLayout {
    // Record is a template parameter because the three record classes each declare their own
    // texts, counts and times instead of sharing them through a base.
    template <class Io, class Record>
    int64_t operator()(Io& io, Record& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.NumberItemReferences);
        io.I64(16, r.RecordCreationTimestamp);
        io.I64(24, r.RecordLastModTimestamp);
        return io.Finish(48 + io.Texts(32, r.Name, r.Description));
    }
};
inline constexpr CCatalogueValueEntryLayout kCatalogueValueEntry{};

// An item type of one product (without its reference count).
struct CProductItemTypeEntryLayout {
    // NumberItemReferences is not touched, so after a read it still has its initial 0, which says
    // nothing about real use. Without that field the times and texts lie 8 bytes earlier than in
    // CCatalogueValueEntryLayout.
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemType& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        io.I64(16, r.RecordLastModTimestamp);
        return io.Finish(40 + io.Texts(24, r.Name, r.Description));
    }
};
inline constexpr CProductItemTypeEntryLayout kProductItemTypeEntry{};

struct CUserEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataUser& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.AccountTime);
        return io.Finish(32 + io.Texts(16, r.FullName));
    }
};
inline constexpr CUserEntryLayout kUserEntry{};

struct CWorkflowStepEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataWorkflowStep& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        return io.Finish(32 + io.Texts(16, r.Name, r.Description));
    }
};
inline constexpr CWorkflowStepEntryLayout kWorkflowStepEntry{};

struct CTransitionEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataWorkflowTransition& r) const {
        io.I64(0, r.ID);
        return io.Finish(16 + io.Texts(8, r.Name));
    }
};
inline constexpr CTransitionEntryLayout kTransitionEntry{};

// Eight ids of 8 bytes and no texts, so the stride is a constant 64. The record's own ID is not
// transferred; ProductID and ItemTypeID tell entries apart.
struct CStepInfoEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataWorkflowProductItemTypeStepInfo& r) const {
        io.I64(0, r.ProductID);
        io.I64(8, r.ItemTypeID);
        io.I64(16, r.WorkflowID);
        io.I64(24, r.EntryStepID);
        io.I64(32, r.TerminalStepID);
        io.I64(40, r.ResolveStepID);
        io.I64(48, r.InProgressStepID);
        io.I64(56, r.DeferStepID);
        return io.Finish(64);
    }
};
inline constexpr CStepInfoEntryLayout kStepInfoEntry{};
