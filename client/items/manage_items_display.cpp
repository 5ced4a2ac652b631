/*
 * Turns item records into grid rows and keeps those rows, their totals and their sort state up to
 * date. A record's ids are looked up in the main frame's caches, each column is made into text,
 * and the row keeps only the item id, through which the owner finds the record again. Adding and
 * updating rows maintain a running count of inactive ones; an update refreshes the totals itself,
 * but after adding rows the caller has to ask for that. Sorting also chooses the grouping column,
 * and both can be saved before a new query and restored after it. User input is handed on to the
 * owner.
 */
#include "client/items/manage_items_display.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "client/items/cache_filter_names.h"
#include "client/items/item_display_names.h"
#include "client/items/manage_items_display_owner.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/item_view_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "desktop/pdf/pdf_utilities.h"
#include "foundation/text/number_text.h"
#include "foundation/time/date_text.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/resources.h"

// LoadImages loads the row pictures from this bitmap, so their order in it has to agree with the
// kImage constants that RowImage returns.
const int32_t CManageItemsDisplay::kRowImages = kBitmapItemRows;

namespace {

// The position of an entry in kColumns is its column index, so the array must follow the order of
// the Column enum: ColumnText, kSummary and the grouping all use these numbers.
struct ColumnDefinition {
    // A string resource id, which CreateColumns passes to AddColumnByStringId.
    int32_t title;
    int kind;
};

// The columns in order, with the kind that tells the list how to sort them.
constexpr ColumnDefinition kColumns[CManageItemsDisplay::kColumnCount] = {
    {kStringColumnItemNumber, CColumnViewControlColumnEntry::kNumber},
    {kStringColumnItemType, CColumnViewControlColumnEntry::kText},
    {kStringColumnPriority, CColumnViewControlColumnEntry::kText},
    {kStringColumnCategory, CColumnViewControlColumnEntry::kText},
    {kStringColumnProduct, CColumnViewControlColumnEntry::kText},
    {kStringColumnRelease, CColumnViewControlColumnEntry::kText},
    {kStringColumnTarget, CColumnViewControlColumnEntry::kText},
    {kStringColumnSummary, CColumnViewControlColumnEntry::kText},
    {kStringColumnCurrentStep, CColumnViewControlColumnEntry::kText},
    {kStringColumnSprint, CColumnViewControlColumnEntry::kText},
    {kStringColumnEstimatedHours, CColumnViewControlColumnEntry::kNumber},
    {kStringColumnAssignedTo, CColumnViewControlColumnEntry::kText},
    {kStringColumnResolvedBy, CColumnViewControlColumnEntry::kText},
    {kStringColumnCreatedBy, CColumnViewControlColumnEntry::kText},
    {kStringColumnDueDate, CColumnViewControlColumnEntry::kDate},
    {kStringColumnCreationDate, CColumnViewControlColumnEntry::kDate},
    {kStringColumnLastModified, CColumnViewControlColumnEntry::kDate},
    {kStringColumnResolvedDate, CColumnViewControlColumnEntry::kDate},
    {kStringColumnClosedDate, CColumnViewControlColumnEntry::kDate},
};

// The cached records a row's texts name.
struct RowNames {
    // Borrowed from the caches and not freed here. Any of these can be null; a row is written only
    // when product, type and priority were all found.
    const CClientDataProduct* product = nullptr;
    const CClientDataItemType* type = nullptr;
    const CClientDataItemPriority* priority = nullptr;
    const CClientDataItemCategory* category = nullptr;
    const CClientDataUser* creator = nullptr;
    const CClientDataUser* assigned = nullptr;
    const CClientDataUser* resolver = nullptr;
    const CClientDataSprintDefinition* sprint = nullptr;

    // Sprint id -1 skips the lookup and leaves a null sprint, which gives the same empty cell as a
    // sprint the cache does not know.
    RowNames(CServerDataCaches& caches, const CClientDataItem& record)
        : product(caches.FindProduct(record.ProductID)),
          type(caches.FindItemType(record.ItemTypeID)),
          priority(caches.FindItemPriority(record.ItemPriorityID)),
          category(caches.FindItemCategory(record.ItemCategoryID)),
          creator(caches.FindUser(record.CreationUserID)),
          assigned(caches.FindUser(record.AssignedUserID)),
          resolver(caches.FindUser(record.ResolutionUserID)),
          sprint(record.SprintDefID == -1 ? nullptr : caches.FindSprint(record.SprintDefID)) {}
};

// Null becomes an empty text, so callers can pass a failed lookup straight in. CacheRecordName
// picks the name according to the record type.
template <typename Record>
CBrixString NameOf(const Record* record) {
    return record == nullptr ? CBrixString() : CBrixString(CacheRecordName(*record));
}

// With set false the time is ignored and the cell stays empty, so a step that was not reached
// shows no date.
CBrixString TimeText(int64_t time, bool set) {
    return set ? FormatDateText(time, true, true) : CBrixString();
}

// The text of one column. Single-line columns keep their line breaks when
// single_line is false (a rewritten row shows them as stored).
CBrixString ColumnText(int32_t column, const CClientDataItem& record, const RowNames& names,
                       bool single_line) {
    // Only category, summary and current step go through this; the sprint name below is made one
    // line whatever single_line says.
    const auto line = [single_line](const CBrixString& text) {
        return single_line ? CManageItemsDisplay::MakeSingleLineText(text) : text;
    };
    switch (column) {
    case CManageItemsDisplay::kItemNumber: {
        char number[32];
        // PRId64 fits the 64-bit number on every platform. The longest value has 20 characters
        // with its sign, so 32 bytes also hold the terminator.
        std::snprintf(number, sizeof number, "%" PRId64, record.ItemNumber);
        return CBrixString(number);
    }
    case CManageItemsDisplay::kItemType: return NameOf(names.type);
    case CManageItemsDisplay::kPriority: return NameOf(names.priority);
    case CManageItemsDisplay::kCategory: return line(NameOf(names.category));
    case CManageItemsDisplay::kProduct: return NameOf(names.product);
    case CManageItemsDisplay::kRelease: return GetReleaseName(record);
    case CManageItemsDisplay::kTarget: return GetTargetReleaseName(record);
    case CManageItemsDisplay::kSummary: return line(record.Summary);
    case CManageItemsDisplay::kCurrentStep: return line(GetStepName(record));
    case CManageItemsDisplay::kSprint:
        return names.sprint == nullptr ? CBrixString()
                                       : CManageItemsDisplay::MakeSingleLineText(names.sprint->Name);
    case CManageItemsDisplay::kEstimatedHours: return FormatDecimalGrouped(record.EstimatedHours);
    case CManageItemsDisplay::kAssignedTo: return NameOf(names.assigned);
    case CManageItemsDisplay::kResolvedBy: return NameOf(names.resolver);
    case CManageItemsDisplay::kCreatedBy:
        // An inactive account is not in the user cache.
        return names.creator != nullptr ? NameOf(names.creator)
                                        : ui::Resources::String(kStringUnknownUser);
    case CManageItemsDisplay::kDueDate: return FormatDateText(record.DueDate, false, false);
    case CManageItemsDisplay::kCreationDate: return TimeText(record.RecordCreationTimestamp, true);
    case CManageItemsDisplay::kLastModified: return TimeText(record.RecordLastModTimestamp, true);
    case CManageItemsDisplay::kResolvedDate:
        // The entry time counts only when the Found flag beside it is set; the closed date works
        // the same way.
        return TimeText(record.ResolveStepEntryTime, record.ResolveStepEntryFound != 0);
    case CManageItemsDisplay::kClosedDate:
        return TimeText(record.TerminalStepEntryTime, record.TerminalStepEntryFound != 0);
    default: return CBrixString();
    }
}

// Inactive is tested first and wins over watched: an item with ItemActive 0 and Watched 1 gets
// image 2, not 3.
int32_t RowImage(const CClientDataItem& record) {
    if (record.ItemActive == 0) return CManageItemsDisplay::kImageInactive;
    return record.Watched != 0 ? CManageItemsDisplay::kImageWatched : CManageItemsDisplay::kImageActive;
}

}  // namespace

CManageItemsDisplay::CManageItemsDisplay() {
    SetMultipleSelection(true);
    SetBorder(false);
}

// The main frame is itself the caches object, so this is null whenever the list has no frame.
// Callers test for that before they build RowNames.
CServerDataCaches* CManageItemsDisplay::GetCaches() { return GetMainFrame(); }

// ---- Rows ----

bool CManageItemsDisplay::AddItemEntry(const CClientDataItem* record, int32_t extra) {
    CServerDataCaches* caches = GetCaches();
    if (record == nullptr || caches == nullptr) {
        return false;
    }
    // From here to Unlock there is no early return: the result is carried in a flag so that the
    // lock is released on every path.
    Lock();
    const RowNames names(*caches, *record);
    bool added = false;
    if (names.product != nullptr && names.type != nullptr && names.priority != nullptr) {
        auto* entry = new CManageItemsDisplayEntry;
        entry->item_id = record->ID;
        entry->extra = extra;
        entry->inactive = record->ItemActive == 0;
        entry->SetImage(RowImage(*record));
        // The texts are set before AddEntry, so the row enters the list complete.
        for (int32_t column = 0; column < kColumnCount; ++column) {
            entry->SetColumnText(column, ColumnText(column, *record, names, true));
        }
        added = AddEntry(entry);
        if (!added) {
            // The list takes the entry over only when AddEntry succeeds; after a failure it still
            // belongs to this method and has to be freed here.
            delete entry;
        } else if (record->ItemActive == 0) {
            // Counted only once the row is in the list, so a refused row does not disturb the
            // inactive total.
            ++inactive_count_;
        }
    }
    Unlock();
    return added;
}

bool CManageItemsDisplay::UpdateItemEntry(const CClientDataItem& record) {
    CServerDataCaches* caches = GetCaches();
    if (caches == nullptr) {
        return false;
    }
    Lock();
    CManageItemsDisplayEntry* entry = FindEntryByItemId(record.ID);
    bool updated = false;
    if (entry != nullptr) {
        entry->SetImage(RowImage(record));
        const RowNames names(*caches, record);
        if (names.product != nullptr && names.type != nullptr && names.priority != nullptr) {
            // Every column a change can reach, the modification and step
            // dates included.
            for (int32_t column = kItemType; column < kColumnCount; ++column) {
                // The loop starts after the item number and leaves out the creator and the
                // creation date, so those three cells keep the text AddItemEntry gave them.
                if (column != kCreatedBy && column != kCreationDate) {
                    entry->SetColumnText(column, ColumnText(column, record, names, false));
                }
            }
            // The count moves only when the row's flag changes. Active to inactive adds 1, the way
            // back subtracts 1, and a second update with the same state adds nothing, so repeated
            // updates do not make the count drift.
            if (entry->inactive != (record.ItemActive == 0)) {
                entry->inactive = record.ItemActive == 0;
                inactive_count_ += entry->inactive ? 1 : -1;
            }
            updated = true;
        }
    }
    Unlock();
    // The frame's status pane is written after Unlock, so the list is not locked during that call.
    if (updated) {
        UpdateTotalsText();
    }
    return updated;
}

bool CManageItemsDisplay::UpdateEntryFromRecord(CManageItemsDisplayEntry* entry) {
    // A null entry does not reach the owner: the record is then null too, and the one test below
    // covers both cases.
    const CClientDataItem* record = entry == nullptr ? nullptr : FindItemRecord(entry->item_id);
    if (record == nullptr) {
        return false;
    }
    entry->SetImage(RowImage(*record));
    return true;
}

CManageItemsDisplayEntry* CManageItemsDisplay::FindEntryByItemId(int64_t item_id) {
    // UpdateItemEntry already holds the lock when it calls this method, so Lock has to be
    // re-entrant and each call needs its own Unlock.
    Lock();
    CManageItemsDisplayEntry* found = nullptr;
    for (CColumnViewControlEntry* e = GetFirstEntry(); e != nullptr; e = GetNextEntry()) {
        // The cast relies on every row being a CManageItemsDisplayEntry, the type AddItemEntry
        // creates. A row of another entry type must not be put into this list.
        auto* entry = static_cast<CManageItemsDisplayEntry*>(e);
        if (entry->item_id == item_id) {
            found = entry;
            break;
        }
    }
    // The walk keeps its position inside the list, not in a local variable, so it must be ended
    // after an early break as well. For the same reason, do not call this method from within
    // another walk over the rows.
    EndEntryIteration();
    Unlock();
    return found;
}

CClientDataItem* CManageItemsDisplay::FindItemRecord(int64_t item_id) {
    return owner_ == nullptr ? nullptr : owner_->FindItemRecord(item_id);
}

void CManageItemsDisplay::ClearItemEntries() {
    Lock();
    RemoveAllEntries();
    // Reset under the same lock as the removal, so that rows and inactive count go to zero
    // together.
    inactive_count_ = 0;
    Unlock();
    ClearTotalsText();
}

int64_t CManageItemsDisplay::GetEntryObjectId(const CColumnViewControlEntry& entry) const {
    return static_cast<const CManageItemsDisplayEntry&>(entry).item_id;
}

// Trims first, then removes breaks and tabs, then shortens runs of blanks. The order matters: "a
// \r\n b" becomes "a  b" once the break is gone, and only the last step makes that "a b". No blank
// replaces a removed break, so "a\r\nb" gives "ab".
CBrixString CManageItemsDisplay::MakeSingleLineText(const CBrixString& text) {
    CBrixString copy(text);
    copy.TrimLeft();
    copy.TrimRight();
    copy.RemoveLineBreaksAndTabs();
    const std::string line(copy.IsEmpty() ? "" : copy.GetAnsi());
    std::string single;
    single.reserve(line.size());
    for (char c : line) {
        // Drops a blank when the last kept character is one too. The empty test must come before
        // back(), which needs at least one character.
        if (c == ' ' && !single.empty() && single.back() == ' ') continue;
        single.push_back(c);
    }
    return CBrixString(single.c_str());
}

// ---- Totals ----

CBrixString CManageItemsDisplay::MakeTotalsText(int64_t rows, int64_t inactive) {
    const CBrixString shown = ui::Resources::String(kStringTotalItemsDisplayed);
    // The number is already grouped text when it reaches Format, so the string resource needs a
    // text placeholder, not a numeric one. The same holds for the inactive part.
    CBrixString count = FormatInt64Grouped(rows);
    CBrixString text;
    text.Format(&shown, count.GetAnsi());
    // With no inactive rows the second part is left out altogether, instead of showing a zero.
    if (inactive > 0) {
        const CBrixString format = ui::Resources::String(kStringTotalInactive);
        CBrixString inactive_count = FormatInt64Grouped(inactive);
        CBrixString part;
        part.Format(&format, inactive_count.GetAnsi());
        text.AppendAnsi("  ");
        text.Append(part);
    }
    return text;
}

bool CManageItemsDisplay::UpdateTotalsText() {
    CMainFrame* frame = GetMainFrame();
    // False has three causes: the list does not show totals, there is no frame, or the frame did
    // not take the text.
    return shows_totals_ && frame != nullptr &&
           frame->SetStatusText2(MakeTotalsText(GetEntryCount(), inactive_count_));
}

void CManageItemsDisplay::ClearTotalsText() {
    CMainFrame* frame = GetMainFrame();
    if (shows_totals_ && frame != nullptr) frame->ClearStatusText2();
}

// ---- Sorting and grouping ----

void CManageItemsDisplay::Regroup(int32_t column) {
    // Column 0, the item number, means no grouping just as -1 does. Both are stored as -1, so
    // after Regroup(0) GetGroupingColumn returns -1.
    if (column <= 0) {
        ClearSeparatorColumn();
        grouping_column_ = -1;
    } else {
        SetSeparatorColumn(column);
        grouping_column_ = column;
    }
}

bool CManageItemsDisplay::SortByColumn(int32_t column) {
    const bool sorted = CClientColumnViewControl::SortByColumn(column);
    // Sorting again by the grouped column, for instance to turn the direction round, leaves the
    // separators alone. With the rows grouped by column 3, a sort by 3 skips this block, a sort by
    // 5 groups by 5, and a sort by 0 ends the grouping.
    if (grouping_enabled_ && (column == 0 || column != grouping_column_)) {
        Regroup(column);
        UpdateScrollBarsAndLayout();
    }
    Invalidate();
    // The result is that of the base class's sort; regrouping does not affect it.
    return sorted;
}

bool CManageItemsDisplay::ResetSort() {
    SetSortColumn(0);
    SetSortDescending(true);
    UpdateHeaderSortMark(0);
    // Calls Regroup directly, so the grouping is dropped even while grouping_enabled_ is false.
    Regroup(-1);
    return true;
}

// There is one saved state, not a stack: a second save overwrites the first. Call it before
// ResetSort or anything else that changes the sort.
void CManageItemsDisplay::SaveSortState() {
    saved_sort_column_ = GetSortColumn();
    saved_descending_ = GetSortDescending() != 0;
    saved_grouping_column_ = grouping_column_;
}

void CManageItemsDisplay::RestoreSortState() {
    // The old grouping is cleared before the sort, and the saved one is set last, on rows that are
    // already in their final order. Without an earlier save the member defaults apply: column 0,
    // descending, not grouped.
    Regroup(-1);
    // The argument is the saved flag negated, because the parameter means ascending: a saved
    // descending sort passes false.
    SortByColumnDirection(saved_sort_column_, !saved_descending_);
    if (saved_grouping_column_ > 0) Regroup(saved_grouping_column_);
}

// ---- The list base's hooks ----

bool CManageItemsDisplay::CreateColumns() {
    for (const ColumnDefinition& column : kColumns) {
        // The first failure ends the loop, and the columns added before it remain.
        if (!AddColumnByStringId(column.title, column.kind)) return false;
    }
    return true;
}

bool CManageItemsDisplay::AutoSizeColumns() {
    // False when the stored widths were applied instead of fitting.
    if (!CClientColumnViewControl::AutoSizeColumns()) {
        return false;
    }
    // Replaces the fitted width, so a long summary cannot stretch its column past 350. Stored
    // widths do not get this far, which keeps a summary width restored from the options.
    SetColumnWidth(kSummary, kSummaryWidth);
    return true;
}

bool CManageItemsDisplay::GetStoredColumnWidths(CBrixString* text) {
    // Emptied first, so that without list options the caller gets an empty text and not whatever
    // it held before.
    text->Empty();
    return GetListOptions() != nullptr && GetListOptions()->GetString(kOptionItemGridColumns, text);
}

bool CManageItemsDisplay::StoreColumnWidths(const CBrixString& text) {
    // Uses the same option as GetStoredColumnWidths; the two must change together, or saved widths
    // are not found again.
    return GetListOptions() != nullptr && GetListOptions()->SetString(kOptionItemGridColumns, text);
}

CBrixString CManageItemsDisplay::GetPDFTitle() { return ui::Resources::String(kStringItemReport); }

bool CManageItemsDisplay::WritePDFPrologue(CPDFInterface& pdf, platform::PdfContent* content,
                                           double& y) {
    CServerDataCaches* caches = GetCaches();
    CClientDataItemFilter filter;
    // The tests run from left to right, so the owner is asked to build its filter only when
    // caches, owner and content all exist. On false nothing has been written to the page.
    if (caches == nullptr || owner_ == nullptr || content == nullptr || !owner_->BuildItemFilter(&filter)) {
        return false;
    }
    CCacheFilterNames names(*caches);
    CPDFUtilities utilities;
    // The utilities keep a pointer to the names, so names is declared first: locals are destroyed
    // in reverse order, and it outlives its user.
    utilities.SetNameLookup(&names);
    // A list is filtered by neither the due date nor the hours: only an
    // item report's block shows them.
    return utilities.WriteFilterSummary(&filter, &pdf, content, y, false, false);
}

void CManageItemsDisplay::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_F5) {
        // A new query is the owner's work, since it holds the records. F5 ends here and does not
        // reach the base class, even without an owner.
        if (owner_ != nullptr) owner_->Requery();
        return;
    }
    CClientColumnViewControl::OnKeyDown(key, repeat, flags);
}

// The list removes no row by itself on the delete key; the owner decides what happens to the
// items.
void CManageItemsDisplay::OnDeleteKey() {
    if (owner_ != nullptr) owner_->OnItemsDeleteKey();
}
void CManageItemsDisplay::OnEntryClicked() {
    if (owner_ != nullptr) owner_->OnItemsClicked();
}
// An activated row reaches the owner as a double click.
void CManageItemsDisplay::OnEntryActivated() {
    if (owner_ != nullptr) owner_->OnItemsDoubleClicked();
}
// This class builds no menu: the owner supplies it, and without an owner the request is dropped.
void CManageItemsDisplay::OnContextMenuRequested() {
    if (owner_ != nullptr) owner_->OnItemsContextMenu();
}
void CManageItemsDisplay::OnCaretMoved() {
    if (owner_ != nullptr) owner_->OnItemsCaretMoved();
}
void CManageItemsDisplay::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnItemsSelectionChanged();
}
