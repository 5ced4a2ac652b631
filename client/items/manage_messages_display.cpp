/*
 * Shows the inbox messages as rows in a sortable list and hands the user's actions to the owning
 * control. The control keeps the message records, while a row carries just a message id, so the
 * sort asks the control for both records whenever it needs their read flags. Names of products,
 * steps and users are looked up in the main frame when a row is built. Without an owner the
 * handlers do nothing, and the sort falls back to plain column order.
 */
#include "client/items/manage_messages_display.h"

#include "client/items/manage_messages_control.h"
#include "client/resources/message_inbox_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/time/date_text.h"
#include "platform/ui/cursor.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kReadImage = 0;
constexpr int32_t kUnreadImage = 1;
// Must equal the type that TypeTextId maps to the RFC text, because AddMessageRow uses it to leave
// the item number blank.
constexpr int32_t kRfcTopic = 3;

// The Message Type column's text of each message type.
int32_t TypeTextId(int32_t type) {
    switch (type) {
    case 0: return kStringMessageTypeTransition;
    case 1: return kStringMessageTypeAssignment;
    case 2: return kStringMessageTypeWatch;
    case 3: return kStringMessageTypeTopicRfc;
    case 4: return kStringMessageTypeQuestion;
    case 5: return kStringMessageTypeAnswer;
    // Zero stands for a type with no text. AddMessageRow tests for it and leaves the column empty
    // instead of loading string 0.
    default: return 0;
    }
}

// Turns a failed lookup into empty text, so a row can still be listed when its product or step is
// not found.
template <typename Record>
CBrixString MessageNameOf(const Record* record) {
    return record != nullptr ? record->Name : CBrixString();
}

}  // namespace

CManageMessagesDisplay::CManageMessagesDisplay() : CSelectionList(kClientOptionMessagesColumnLayout) {
    SetBorder(false);
    SetMultipleSelection(true);
    GetSortManager().SetComparisonFunction([this](void* a, void* b) { return CompareRows(a, b); });
}

int CManageMessagesDisplay::CompareRows(void* a, void* b) {
    // The column's own order is worked out first and serves as the answer whenever the read flags
    // cannot decide.
    const int result = GetSortManager().Compare(a, b);
    // A dynamic_cast cannot start from void*, so the pointer goes back to the entry base class
    // first. This relies on the sort manager passing pointers of exactly that base type.
    auto* x = dynamic_cast<CSelectionListEntry*>(static_cast<CColumnViewControlEntry*>(a));
    auto* y = dynamic_cast<CSelectionListEntry*>(static_cast<CColumnViewControlEntry*>(b));
    if (x == nullptr || y == nullptr || owner_control_ == nullptr) {
        return result;
    }
    const CClientDataMessage* first = owner_control_->FindMessage(x->GetObjectId());
    const CClientDataMessage* second = owner_control_->FindMessage(y->GetObjectId());
    if (first == nullptr || second == nullptr || first->MessageRead == second->MessageRead) {
        return result;
    }
    // Unread above read, whatever the column and direction say; the sort
    // manager turns results round for a descending sort, so turn this one
    // back.
    const int unread_first = first->MessageRead == 0 ? -1 : 1;
    // For example, with an unread first row, unread_first is -1. Ascending returns -1 as it is;
    // descending returns 1, which the sort manager turns back to -1, so the unread row still comes
    // first.
    return GetSortDescending() != 0 ? -unread_first : unread_first;
}

int64_t CManageMessagesDisplay::GetEntryObjectId(const CColumnViewControlEntry& entry) const {
    const auto* row = dynamic_cast<const CSelectionListEntry*>(&entry);
    // An entry that is not a selection row has no id and answers -1.
    return row != nullptr ? row->GetObjectId() : -1;
}

bool CManageMessagesDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    // The columns must be added in the order of the Column enum, because AddMessageRow fills them
    // by those indexes.
    bool ok = AddColumnByStringId(kStringMessageTimestamp, Column::kDate);
    // The call stands to the left of && so that it runs even after an earlier failure. One failed
    // column makes the result false but does not stop the later ones from being added.
    ok = AddColumnByStringId(kStringMessageProduct, Column::kText) && ok;
    ok = AddColumnByStringId(kStringMessageItemNumber, Column::kNumber) && ok;
    ok = AddColumnByStringId(kStringMessageTopic, Column::kText) && ok;
    ok = AddColumnByStringId(kStringMessageText, Column::kText) && ok;
    ok = AddColumnByStringId(kStringMessageStep, Column::kText) && ok;
    ok = AddColumnByStringId(kStringMessageType, Column::kText) && ok;
    return AddColumnByStringId(kStringMessageOriginator, Column::kText) && ok;
}

bool CManageMessagesDisplay::LoadImages() { return LoadRowImages(kBitmapMessageRows); }

bool CManageMessagesDisplay::AddMessageRow(const CClientDataMessage& message, const CBrixString& topic) {
    CMainFrame* frame = GetMainFrame();
    // Tested before the entry is allocated, so this return leaves nothing to free.
    if (frame == nullptr) {
        return false;
    }
    auto* entry = new CSelectionListEntry(message.ID);
    UpdateRowImage(entry, message);
    CBrixString number;
    // Item 42 on an assignment (type 1) shows "42"; on an RFC topic (type 3) the column stays
    // empty.
    if (message.MessageType != kRfcTopic) {
        number.Format("%ld", static_cast<int32_t>(message.ItemNumber));
    }
    const int32_t type_text = TypeTextId(message.MessageType);
    entry->SetColumnText(kTimestamp, FormatDateText(message.RecordCreationTimestamp, true, true));
    entry->SetColumnText(kProduct, MessageNameOf(frame->FindProduct(message.ProductID)));
    entry->SetColumnText(kItemNumber, number);
    entry->SetColumnText(kTopic, topic);
    entry->SetColumnText(kMessage, message.Text);
    entry->SetColumnText(kStep, MessageNameOf(frame->FindWorkflowStep(message.StepID)));
    entry->SetColumnText(kType, type_text != 0 ? ui::Resources::String(type_text) : CBrixString());
    // Users are shown by FullName rather than Name, so MessageNameOf does not fit here and the
    // null test is repeated.
    const CClientDataUser* user = frame->FindUser(message.NotificationUserID);
    entry->SetColumnText(kOriginator, user != nullptr ? user->FullName : CBrixString());
    return AddEntry(entry);
}

void CManageMessagesDisplay::UpdateRowImage(CSelectionListEntry* entry, const CClientDataMessage& message) {
    // Entries number their images from 1.
    entry->SetImage((message.MessageRead != 0 ? kReadImage : kUnreadImage) + 1);
}

void CManageMessagesDisplay::Reload() {
    if (owner_control_ != nullptr) {
        SetCursorShape(ui::CursorShape::Wait);
        // The result is ignored because an inbox with no rows to add also gives false; the redraw
        // is needed either way, since the old rows are gone.
        owner_control_->RefreshMessages();
        SetCursorShape(ui::CursorShape::Arrow);
        owner_control_->Redraw();
    }
}

CBrixString CManageMessagesDisplay::GetPDFTitle() {
    CMainFrame* frame = GetMainFrame();
    return FormatMessageText(kStringMessagesReportTitle,
                             frame != nullptr ? frame->GetUserSectionName() : CBrixString());
}

void CManageMessagesDisplay::OnSelectionChanged() {
    if (owner_control_ != nullptr) {
        owner_control_->UpdatePanelToolbar();
    }
}

void CManageMessagesDisplay::OnEntryActivated() {
    if (owner_control_ != nullptr) {
        owner_control_->ViewSelectedMessage();
    }
}

void CManageMessagesDisplay::OnDeleteKey() {
    if (owner_control_ != nullptr) {
        owner_control_->DeleteSelectedMessages();
    }
}

void CManageMessagesDisplay::OnContextMenuRequested() {
    if (owner_control_ != nullptr) {
        owner_control_->ShowContextMenuAtCursor();
    }
}
