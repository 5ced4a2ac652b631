#pragma once

#include <cstdint>

#include "client/shell/selection_dialog.h"

class CBrixOptimizedMap;
class CClientDataConversationDocument;

// What the search results and templates lists share: rows of conversation
// documents with the pictures of the conversation tree (bitmap 21021), a
// row per record in the server's order, and the sort by a column that also
// groups the rows by it between separator lines (the first column groups
// nothing). Each list keeps its column widths in its own option.
class CConversationDocumentList : public CSelectionList {
public:
    // row_image: the picture of every row, counted from 0 in the bitmap.
    CConversationDocumentList(int32_t widths_option, int32_t row_image);

    // A row for the record; false when none was added.
    virtual bool AddRecordRow(const CClientDataConversationDocument* record) = 0;
    bool SetEntryImage(CColumnViewControlEntry* entry) const;
    // The rows of the records (CClientDataConversationDocument or derived,
    // in map order), unsorted by the header, columns fitted unless widths
    // are stored, rows sorted.
    void ShowRecords(CBrixOptimizedMap& records);

    int64_t GetEntryObjectId(const CColumnViewControlEntry& entry) const override;
    bool LoadImages() override;
    bool SortByColumn(int32_t column) override;

protected:
    // The author's name from the frame's users; null when not cached.
    const CBrixString* FindAuthorName(int64_t user_id) const;
    // Title, then the middle cells, then creation and modification times
    // and the author (empty when unknown) in the following columns.
    static void FillDocumentCells(CColumnViewControlEntry& entry,
                                  const CClientDataConversationDocument& record,
                                  int32_t first_time_column, const CBrixString* author);

private:
    int32_t row_image_;
};
