/*
 * Shows an item's past as rows of a sortable list, bringing two server replies, edits and workflow
 * moves, into one set of columns. A load clears the list, fetches the transition names, turns the
 * records of both replies into rows and then sorts them by time. The names have to be there before
 * the workflow rows are built, since a row's texts are looked up while it is made. The list and
 * the control point at each other: a reload asked of the list goes back to the control, which does
 * the fetching.
 */
#include "client/items/item_history_control.h"

#include "client/items/list_host_painting.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/date_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

// Takes the records of a reply list over, in the reply's order.
template <typename Record>
std::vector<std::unique_ptr<Record>> TakeHistoryRecords(CBrixList& list) {
    std::vector<std::unique_ptr<Record>> records;
    // RemoveHead unlinks a record as it hands it out, so each pointer ends up with exactly one
    // unique_ptr and the list is left empty. The loop stops at the first null, which for an empty
    // list is at once.
    while (void* value = list.RemoveHead()) {
        records.emplace_back(static_cast<Record*>(value));
    }
    return records;
}

CBrixString StepName(const CMainFrame& frame, int64_t step_id) {
    // An id of -1 means no step and skips the lookup; an id the frame does not know gives the same
    // empty text.
    const CClientDataWorkflowStep* step = step_id != -1 ? frame.FindWorkflowStep(step_id) : nullptr;
    return step != nullptr ? step->Name : CBrixString();
}

}  // namespace

CItemHistoryControlDisplayEntry::CItemHistoryControlDisplayEntry(std::unique_ptr<CClientDataBase> record)
    : record_(std::move(record)) {}

CItemHistoryControlDisplayEntry::~CItemHistoryControlDisplayEntry() = default;

// ---- The list ----

CItemHistoryControlDisplay::CItemHistoryControlDisplay()
    : CSelectionList(kClientOptionItemHistoryColumnLayout) {
    SetMultipleSelection(false);
}

bool CItemHistoryControlDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    // The columns are added in the order of the Column enum, by which AddRow addresses them, from
    // kTimestamp = 0 to kToStep = 5, so a new column needs the same position in both places. Each
    // call stands to the left of && ok: if the second fails, the other four are still added and
    // only the result turns false.
    bool ok = AddColumnByStringId(kStringHistoryTimestamp, Column::kDate);
    ok = AddColumnByStringId(kStringHistoryUser, Column::kText) && ok;
    ok = AddColumnByStringId(kStringHistoryEventType, Column::kText) && ok;
    ok = AddColumnByStringId(kStringHistoryTransition, Column::kText) && ok;
    ok = AddColumnByStringId(kStringHistoryFromStep, Column::kText) && ok;
    return AddColumnByStringId(kStringHistoryToStep, Column::kText) && ok;
}

bool CItemHistoryControlDisplay::LoadImages() { return LoadRowImages(kBitmapHistoryRows); }

void CItemHistoryControlDisplay::Reload() {
    if (owner_control_ != nullptr) {
        SetCursorShape(ui::CursorShape::Wait);
        owner_control_->LoadHistory();
        SetCursorShape(ui::CursorShape::Arrow);
    }
}

// ---- The control ----

CItemHistoryControl::CItemHistoryControl() {
    SetBorder(false);
    list_.SetOwnerControl(this);
}

// list_ is a member and outlives this body, so its pointer back is cut here; a Reload after that
// finds no owner and does nothing.
CItemHistoryControl::~CItemHistoryControl() { list_.SetOwnerControl(nullptr); }

void CItemHistoryControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

void CItemHistoryControl::ClearHistory() {
    list_.RemoveAllEntries();
    // The names go with the rows, so that the transitions of the item shown before cannot label
    // the next item's events.
    list_.GetTransitionNames().clear();
}

bool CItemHistoryControl::AddRow(std::unique_ptr<CClientDataBase> record) {
    const auto* edit = dynamic_cast<const CClientDataItemEditHistory*>(record.get());
    const auto* step = dynamic_cast<const CClientDataWorkflowHistory*>(record.get());
    const int64_t user_id = edit != nullptr ? edit->UserID : step != nullptr ? step->UserID : -1;
    const CClientDataUser* user = frame_->FindUser(user_id);
    if (user == nullptr) {
        return false;  // a user who has left: the event is not listed
    }
    // The row owns the record from here on; edit and step stay valid.
    auto* row = new CItemHistoryControlDisplayEntry(std::move(record));
    using Display = CItemHistoryControlDisplay;
    row->SetColumnText(Display::kUser, user->FullName);
    if (edit != nullptr) {
        row->SetImage(Display::kEditImage);
        row->SetColumnText(Display::kTimestamp, FormatDateText(edit->RecordCreationTimestamp, true, true));
        // 0 reads as created and 1 as edited; another value, say 2, leaves kind at 0, which blanks
        // the cell but keeps the row.
        const int32_t kind = edit->EventType == 0   ? kStringHistoryCreated
                             : edit->EventType == 1 ? kStringHistoryEdited
                                                    : 0;
        row->SetColumnText(Display::kEventType, kind != 0 ? ui::Resources::String(kind) : CBrixString());
    } else {
        row->SetImage(Display::kWorkflowImage);
        row->SetColumnText(Display::kTimestamp, FormatDateText(step->RecordCreationTimestamp, true, true));
        row->SetColumnText(Display::kEventType, ui::Resources::String(kStringHistoryTransitioned));
        const auto& names = list_.GetTransitionNames();
        // An id that is not among the item's transitions leaves the cell blank; the row is still
        // listed.
        const auto name = names.find(step->TransitionID);
        row->SetColumnText(Display::kTransition, name != names.end() ? name->second : CBrixString());
        row->SetColumnText(Display::kFromStep, StepName(*frame_, step->SourceStepID));
        row->SetColumnText(Display::kToStep, StepName(*frame_, step->TargetStepID));
    }
    return list_.AddEntry(row);
}

bool CItemHistoryControl::LoadHistory() {
    if (frame_ == nullptr) {
        return false;
    }
    ClearHistory();
    CClientInterface* client = frame_->GetClientInterface();
    const int64_t item_id = item_ != nullptr ? item_->ID : -1;
    if (item_ != nullptr) {
        CBrixOptimizedMap transitions;
        client->GetItemTransitions(item_id, transitions, true);
        for (void* value = transitions.GetFirst(); value != nullptr; value = transitions.GetNext()) {
            // The map holds plain pointers; the unique_ptr frees each transition at the end of its
            // turn, once the name has been stored.
            std::unique_ptr<CClientDataWorkflowTransition> transition(
                static_cast<CClientDataWorkflowTransition*>(value));
            list_.GetTransitionNames()[transition->ID] = transition->Name;
        }
        // The map still holds pointers to the transitions freed above, so it is emptied with
        // RemoveAll; RemoveAllAndFreeValues would free them a second time.
        transitions.ResetCursor();
        transitions.RemoveAll();
    }
    bool added = false;
    CBrixList edits;
    if (client->GetItemEditHistory(item_id, edits) == 0) {
        for (auto& record : TakeHistoryRecords<CClientDataItemEditHistory>(edits)) {
            // AddRow stands first in the ||, since otherwise the first row added would
            // short-circuit the calls for the records after it.
            added = AddRow(std::move(record)) || added;
        }
    }
    CBrixList steps;
    if (client->GetItemWorkflowHistory(item_id, steps) == 0) {
        for (auto& record : TakeHistoryRecords<CClientDataWorkflowHistory>(steps)) {
            added = AddRow(std::move(record)) || added;
        }
    }
    // Records a failed request may have left are freed all the same.
    TakeHistoryRecords<CClientDataItemEditHistory>(edits);
    // The returned vector is a temporary, so its records die at the end of the statement. After a
    // successful request the list is already empty and nothing happens.
    TakeHistoryRecords<CClientDataWorkflowHistory>(steps);

    // The sort is set before the display list is rebuilt. Edits and steps were added as two blocks
    // and mix only here: edits at 9:00 and 11:00 and a step at 10:00 show as 11:00, 10:00, 9:00.
    list_.SetSortColumn(CItemHistoryControlDisplay::kTimestamp);
    list_.SetSortDescending(true);
    list_.UpdateHeaderSortMark(CItemHistoryControlDisplay::kTimestamp);
    list_.AutoSizeColumns();
    list_.RebuildDisplayList();
    // A load may come before Create; the rows are then kept and only the window work is skipped.
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
        list_.Invalidate();
    }
    return added;
}

bool CItemHistoryControl::Create(ui::Window* parent, int32_t id) {
    // The list is made as a child of this window, so the base has to create the window first.
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    list_.SetMainFrame(frame_);
    return list_.CreateDefault(this, GetContentRect());
}

void CItemHistoryControl::OnPaint(ui::DC& dc) { PaintAroundList(*this, list_, dc); }

void CItemHistoryControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    ResizeDisplay(*this, list_);
    Invalidate();
}

bool CItemHistoryControl::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        // Help counts as handled even without a frame, so it is not passed on to the base.
        if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpItemHistory);
        return true;
    }
    return CClientNativeDisplayControl::OnCommand(id, code);
}
