/*
 * Runs a topic search and shows the hits as rows, while the records behind them stay in the
 * control's own map. A row carries only the document id; selecting one goes from the list to the
 * control, which looks the record up by that id and asks the owner to show the topic. Rows and
 * records are therefore filled and cleared together. The owner and the frame must be set before a
 * search, or RunSearch does nothing and returns false.
 */
#include "client/collaboration/conversation_search_results.h"

#include "client/collaboration/conversation_list_owner.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_interface.h"

// ---- The list ----

CConversationSearchResultsEntry::~CConversationSearchResultsEntry() = default;

CConversationSearchResultsDisplay::CConversationSearchResultsDisplay()
    : CConversationDocumentList(kClientOptionConversationResultsColumnLayout, kImageTopic) {
    SetMultipleSelection(false);
}

bool CConversationSearchResultsDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    bool ok = true;
    for (int32_t title : {kStringResultTitle, kStringResultParent, kStringResultCreationDate,
                          kStringResultLastModified, kStringResultCreatedBy}) {
        // The call stands before "&& ok" so that the remaining columns are still added after one
        // has failed; the failure is kept in the result.
        ok = AddColumnByStringId(title, Column::kText) && ok;
    }
    return ok;
}

bool CConversationSearchResultsDisplay::AddRecordRow(const CClientDataConversationDocument* record) {
    // The base class hands over plain document records, but only the search result type has the
    // Location shown below. Any other record, or null, gets no row.
    const auto* hit = dynamic_cast<const CClientDataConversationDocumentSearchResults*>(record);
    if (hit == nullptr || GetMainFrame() == nullptr) return false;
    const CBrixString* author = FindAuthorName(hit->UserID);
    if (author == nullptr) return false;
    // Taken only after the last early return, so that each Lock is matched by the Unlock below.
    Lock();
    auto* entry = new CConversationSearchResultsEntry(hit->ID);
    SetEntryImage(entry);
    FillDocumentCells(*entry, *hit, 2, author);
    entry->SetColumnText(1, hit->Location);
    const bool added = AddEntry(entry);
    Unlock();
    return added;
}

void CConversationSearchResultsDisplay::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnSelectionChanged();
}

// ---- The control ----

CConversationSearchResultsControl::CConversationSearchResultsControl() { list_.SetOwnerControl(this); }

CConversationSearchResultsControl::~CConversationSearchResultsControl() {
    // Detaches the list, which as a member is destroyed after this body, so that a late selection
    // change does not reach this control.
    list_.SetOwnerControl(nullptr);
}

void CConversationSearchResultsControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

const CClientDataConversationDocumentSearchResults* CConversationSearchResultsControl::FindRecord(
    int64_t document_id) const {
    return records_.Lookup(document_id);
}

void CConversationSearchResultsControl::ClearRecords() {
    // The rows go before the records so that no row is left whose id can no longer be looked up.
    list_.RemoveAllEntries();
    records_.Clear();
}

bool CConversationSearchResultsControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id)) return false;
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) return false;
    list_.WidenColumnsToTitles();
    return true;
}

bool CConversationSearchResultsControl::RunSearch(CClientDataConversationFilter& filter) {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (owner_ == nullptr || client == nullptr) return false;
    frame_->SetCursorShape(ui::CursorShape::Wait);
    ClearRecords();
    // The client writes the hits straight into the control's map, which is why the old ones have
    // to be cleared first.
    const bool found = client->SearchConversations(filter, records_.map());
    if (found) {
        list_.ShowRecords(records_.map());
    } else {
        // Drops whatever a failed request may have put into the map, so that FindRecord agrees
        // with the empty list.
        records_.Clear();
    }
    frame_->SetCursorShape(ui::CursorShape::Arrow);
    // Done after success and failure alike, since the old rows are gone in both cases.
    owner_->UpdateListToolBarState();
    list_.Invalidate();
    return found;
}

void CConversationSearchResultsControl::OnSelectionChanged() {
    if (owner_ == nullptr || frame_ == nullptr) return;
    const int64_t id = list_.GetFirstSelectedEntryId();
    const CClientDataConversationDocumentSearchResults* hit = FindRecord(id);
    // Also covers the case of no selected row, whose id matches no record.
    if (hit == nullptr) return;
    owner_->ShowTopic(hit->ID, hit->ParentGroupID);
    // Showing the topic can move the focus elsewhere; taking it back lets the user go on through
    // the hits with the keyboard.
    if (list_.IsWindow()) list_.SetFocus();
}

void CConversationSearchResultsControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    ResizeDisplay(*this, list_);
}

void CConversationSearchResultsControl::OnClose() {
    // Rows and records are released before the base class handles the close.
    ClearRecords();
    CClientNativeDisplayControl::OnClose();
}
