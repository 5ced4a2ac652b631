#pragma once

#include <cstdint>
#include <map>

#include "client/shell/client_column_view_control.h"
#include "desktop/ui/column_view_entry.h"
#include "foundation/text/brix_string.h"

class CClientDataItem;
class CManageItemsDisplayOwner;
class CServerDataCaches;

// One row of an item grid: the item's id, a value of the owner's and the
// nineteen column texts. The row image tells active (1), inactive (2) and
// watched active (3) items apart.
class CManageItemsDisplayEntry : public CColumnViewControlEntry {
public:
    int64_t item_id = -1;
    int32_t extra = 0;
    bool inactive = false;  // as the row was last written, for the totals
};

// The multi-column list of items: one row per item record the owner holds,
// texts looked up in the frame's caches, the totals in the frame's second
// status pane, the rows grouped by the sort column, the list published as an
// "Item Report" and narrowed to the rows that contain a text. The owner (the
// Manage Items panel, the link editor, the roadmap) keeps the records; rows
// find them by item id through the owner.
class CManageItemsDisplay : public CClientColumnViewControl {
public:
    enum Column : int32_t {
        kItemNumber, kItemType, kPriority, kCategory, kProduct, kRelease, kTarget, kSummary,
        kCurrentStep, kSprint, kEstimatedHours, kAssignedTo, kResolvedBy, kCreatedBy, kDueDate,
        kCreationDate, kLastModified, kResolvedDate, kClosedDate, kColumnCount
    };
    static constexpr int32_t kSummaryWidth = 350;
    static constexpr int32_t kImageActive = 1;
    static constexpr int32_t kImageInactive = 2;
    static constexpr int32_t kImageWatched = 3;

    CManageItemsDisplay();

    void SetOwner(CManageItemsDisplayOwner* owner) { owner_ = owner; }
    CManageItemsDisplayOwner* GetOwner() const { return owner_; }
    // Where the names of the rows come from: the main frame's caches.
    virtual CServerDataCaches* GetCaches();

    // ---- Rows ----
    // A row for the record. False (no row) without a record or frame, and
    // when its product, item type or priority is not cached; a creator the
    // cache does not know shows as "Unknown User".
    bool AddItemEntry(const CClientDataItem* record, int32_t extra);
    // Rewrites the row of the record (the item number, creator and creation
    // date stay) and the totals with it; false when there is no such row or
    // its product, type or priority is not cached.
    bool UpdateItemEntry(const CClientDataItem& record);
    // Sets the row's image from its record; false without either.
    bool UpdateEntryFromRecord(CManageItemsDisplayEntry* entry);
    CManageItemsDisplayEntry* FindEntryByItemId(int64_t item_id);
    // The owner's record; null without an owner.
    CClientDataItem* FindItemRecord(int64_t item_id);
    // Every row gone, the inactive count zeroed and the totals emptied.
    void ClearItemEntries();
    int32_t GetInactiveCount() const { return inactive_count_; }
    int64_t GetEntryObjectId(const CColumnViewControlEntry& entry) const override;

    // ---- Totals (the frame's second status pane) ----
    // A list inside a dialog (an item's links) does not show its totals
    // there: they are not those of the panel beneath. The two below then do
    // nothing.
    void SetShowsTotals(bool shows) { shows_totals_ = shows; }
    bool UpdateTotalsText();
    void ClearTotalsText();
    // "Total Items Displayed: 1,234", then "  Total Inactive: 5" when any.
    static CBrixString MakeTotalsText(int64_t rows, int64_t inactive);
    // A text as one line of a cell: tabs, line breaks and blanks trimmed at
    // both ends, every tab and line break inside removed, runs of blanks made
    // one blank. "\t a\r\n  b  \t" gives "a b".
    static CBrixString MakeSingleLineText(const CBrixString& text);

    // ---- Sorting and grouping by the sort column ----
    bool SortByColumn(int32_t column) override;
    // Column 0, descending, no grouping; the rows are not sorted again.
    bool ResetSort();
    // Kept across a new query: column, direction and grouping.
    void SaveSortState();
    void RestoreSortState();
    void SetGroupingEnabled(bool on) { grouping_enabled_ = on; }
    // -1: the rows are not grouped.
    int32_t GetGroupingColumn() const { return grouping_column_; }

    // ---- Narrowing to a text ----
    // Keeps the rows whose item texts (or, with search_comments, comments)
    // contain the text. When none does, says so and removes nothing; false.
    bool LimitToMatchingText(const CBrixString& text, bool case_sensitive, bool search_comments);
    // Whether one of the item's comments contains the text (request 219); a
    // failed request is a miss.
    virtual bool ItemCommentsContainText(const CClientDataItem& record, const CBrixString& text,
                                         bool case_sensitive);

    // ---- The list base's hooks ----
    bool CreateColumns() override;
    bool LoadImages() override { return LoadRowImages(kRowImages); }
    bool AutoSizeColumns() override;
    bool GetStoredColumnWidths(CBrixString* text) override;
    bool StoreColumnWidths(const CBrixString& text) override;
    CBrixString GetPDFTitle() override;
    // The filter the owner chose the rows by, above the column titles.
    bool WritePDFPrologue(CPDFInterface& pdf, platform::PdfContent* content, double& y) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnDeleteKey() override;
    void OnEntryClicked() override;
    void OnEntryActivated() override;
    void OnContextMenuRequested() override;
    void OnCaretMoved() override;
    void OnSelectionChanged() override;

private:
    static const int32_t kRowImages;

    // Whether the row's item contains the text; the comments are fetched at
    // most once per row within one search (comment_hits).
    bool ItemMatchesText(const CManageItemsDisplayEntry& entry, const CBrixString& text,
                         bool case_sensitive, bool search_comments,
                         std::map<int64_t, bool>& comment_hits);
    void Regroup(int32_t column);

    CManageItemsDisplayOwner* owner_ = nullptr;
    int32_t inactive_count_ = 0;
    bool shows_totals_ = true;
    bool grouping_enabled_ = true;
    int32_t grouping_column_ = -1;
    int32_t saved_sort_column_ = 0;
    bool saved_descending_ = true;
    int32_t saved_grouping_column_ = -1;
};
