/*
 * Turns conversation records into list rows for lists that derive from it. ShowRecords walks the
 * map and lets the derived AddRecordRow build each row, for which the helpers here supply the
 * picture, the shared cells and the author's name. Fitting the columns and sorting come after the
 * last row is in. A later sort by column also moves or removes the separator lines.
 */
#include "client/collaboration/conversation_document_list.h"

#include "client/resources/conversation_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_conversation_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/date_text.h"

CConversationDocumentList::CConversationDocumentList(int32_t widths_option, int32_t row_image)
    : CSelectionList(widths_option), row_image_(row_image) {
    SetBorder(false);
}

// A row of another type has no object id and gives -1.
int64_t CConversationDocumentList::GetEntryObjectId(const CColumnViewControlEntry& entry) const {
    const auto* row = dynamic_cast<const CSelectionListEntry*>(&entry);
    return row != nullptr ? row->GetObjectId() : -1;
}

bool CConversationDocumentList::LoadImages() { return LoadRowImages(kBitmapNavigationTree); }

bool CConversationDocumentList::SetEntryImage(CColumnViewControlEntry* entry) const {
    if (entry == nullptr) return false;
    // The list numbers its pictures from 1.
    entry->SetImage(row_image_ + 1);
    return true;
}

// The result points into the frame's user record and is not a copy, so it is meant for use at
// once, as FillDocumentCells does.
const CBrixString* CConversationDocumentList::FindAuthorName(int64_t user_id) const {
    CMainFrame* frame = GetMainFrame();
    const CClientDataUser* user = frame != nullptr ? frame->FindUser(user_id) : nullptr;
    return user != nullptr ? &user->FullName : nullptr;
}

// With first_time_column 2, creation goes to column 2, modification to 3 and the author to 4;
// column 1 is left for the caller to fill.
void CConversationDocumentList::FillDocumentCells(CColumnViewControlEntry& entry,
                                                  const CClientDataConversationDocument& record,
                                                  int32_t first_time_column,
                                                  const CBrixString* author) {
    entry.SetColumnText(0, record.Title);
    entry.SetColumnText(first_time_column, FormatDateText(record.RecordCreationTimestamp, true, true));
    entry.SetColumnText(first_time_column + 1, FormatDateText(record.RecordLastModTimestamp, true, true));
    entry.SetColumnText(first_time_column + 2, author != nullptr ? *author : CBrixString());
}

// Rows are added to those already there, as nothing here empties the list. A record for which
// AddRecordRow returns false is passed over.
void CConversationDocumentList::ShowRecords(CBrixOptimizedMap& records) {
    for (void* v = records.GetFirst(); v != nullptr; v = records.GetNext()) {
        AddRecordRow(static_cast<const CClientDataConversationDocument*>(v));
    }
    records.ResetCursor();
    Lock();
    UpdateHeaderSortMark(-1);
    ClearSeparatorColumn();
    AutoSizeColumns();
    BuildSortArray();
    Unlock();
    if (IsWindow()) UpdateScrollBarsAndLayout();
}

// The result is that of the base class; the grouping does not change it. Sorting again by the
// column that already groups the rows leaves the separators as they are and just repaints.
bool CConversationDocumentList::SortByColumn(int32_t column) {
    const bool sorted = CSelectionList::SortByColumn(column);
    if (column == 0) {
        ClearSeparatorColumn();
        RebuildDisplayList();
    } else if (column != GetSeparatorColumn()) {
        SetSeparatorColumn(column);
        RebuildDisplayList();
    }
    Invalidate();
    return sorted;
}
