/*
 * Shows the conversation templates in a list under a tool bar and lets the user add, edit and
 * delete them. The list holds no logic of its own: it hands its notices to the control, which runs
 * the commands and talks to the client interface. Rows are built from records_, and LoadTemplates
 * empties and refills the two together, so that a row's id can be looked up there. A confirmed
 * add, edit or delete ends in a full reload, not in a change to one row. The frame and the owner
 * must be set before CreateIn, because nothing is loaded without them.
 */
#include "client/collaboration/conversation_templates.h"

#include <vector>

#include "client/collaboration/conversation_list_owner.h"
#include "client/collaboration/template_dialogs.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_interface.h"
#include "desktop/ui/delete_question.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"

namespace {

// Drives the tool bar texts, the popup and OnUpdateCommand. A command added here also needs its
// cases in IsCommandEnabled, whose default is enabled, and in OnCommand.
constexpr int32_t kTemplateCommands[] = {kCommandAddTemplate, kCommandEditTemplate,
                                         kCommandDeleteTemplates};

}  // namespace

// ---- The list ----

CConversationTemplatesEntry::~CConversationTemplatesEntry() = default;

CConversationTemplatesDisplay::CConversationTemplatesDisplay()
    : CConversationDocumentList(kClientOptionConversationTemplatesColumnLayout, kImageTemplate) {
    SetMultipleSelection(true);
}

bool CConversationTemplatesDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    bool ok = true;
    for (int32_t title : {kStringTemplateTitle, kStringTemplateCreationDate,
                          kStringTemplateLastModified, kStringTemplateCreatedBy}) {
        // The call stands left of the && so that one column that fails does not keep the later
        // ones from being added.
        ok = AddColumnByStringId(title, Column::kText) && ok;
    }
    return ok;
}

bool CConversationTemplatesDisplay::AddRecordRow(const CClientDataConversationDocument* record) {
    // Tested before Lock, so that no early return leaves the list locked.
    if (record == nullptr || GetMainFrame() == nullptr) return false;
    Lock();
    auto* entry = new CConversationTemplatesEntry(record->ID);
    SetEntryImage(entry);
    FillDocumentCells(*entry, *record, 1, FindAuthorName(record->UserID));
    const bool added = AddEntry(entry);
    Unlock();
    return added;
}

// The owner is null once the control has begun to go away; notices are then dropped, here and in
// the three methods below.
void CConversationTemplatesDisplay::OnDeleteKey() {
    if (owner_ != nullptr) owner_->OnDeleteSelected();
}

void CConversationTemplatesDisplay::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnSelectionChanged();
}

void CConversationTemplatesDisplay::OnEntryActivated() {
    if (owner_ != nullptr) owner_->OnEditSelected();
}

void CConversationTemplatesDisplay::OnContextMenuRequested() {
    if (owner_ != nullptr) owner_->OnContextMenu();
}

// ---- The control ----

CConversationTemplatesControl::CConversationTemplatesControl() { list_.SetOwnerControl(this); }

// list_ is a member and outlives this body, so it must forget the control before its own
// destruction can raise a notice.
CConversationTemplatesControl::~CConversationTemplatesControl() { list_.SetOwnerControl(nullptr); }

void CConversationTemplatesControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    // The list needs the frame as well: AddRecordRow refuses rows without one.
    list_.SetMainFrame(frame);
}

const CClientDataConversationDocument* CConversationTemplatesControl::FindRecord(
    int64_t document_id) const {
    return records_.Lookup(document_id);
}

bool CConversationTemplatesControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id)) return false;
    CreateToolBar(kStringConversationTemplatesToolBar, kToolBarConversationTemplates,
                  kBitmapConversationTemplates, kBitmapConversationTemplatesHot,
                  kBitmapConversationTemplatesDisabled, 0, 20);
    for (int32_t command : kTemplateCommands) SetToolBarButtonText(command);
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) return false;
    list_.WidenColumnsToTitles();
    // The result is not passed on: the page is created even when the server does not answer, and
    // then starts empty.
    LoadTemplates();
    ResizeDisplay(*this, list_);
    return true;
}

bool CConversationTemplatesControl::LoadTemplates() {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    // Leaves the old rows and records as they were, since nothing has been cleared yet.
    if (owner_ == nullptr || client == nullptr) return false;
    frame_->SetCursorShape(ui::CursorShape::Wait);
    // Rows go before the records they were built from, as in OnClose.
    list_.RemoveAllEntries();
    records_.Clear();
    const bool loaded = client->GetConversationTemplates(records_.map(), true);
    if (loaded) {
        list_.ShowRecords(records_.map());
    } else {
        // Drops whatever a failed request may have left in the map, so that the records match the
        // empty list.
        records_.Clear();
    }
    // Both outcomes pass through here, so the wait cursor never stays behind. The tool bar follows
    // because the reload has removed the selected rows that Edit and Delete depend on.
    frame_->SetCursorShape(ui::CursorShape::Arrow);
    RefreshToolBar();
    list_.Invalidate();
    return loaded;
}

void CConversationTemplatesControl::RefreshToolBar() {
    if (owner_ != nullptr) owner_->UpdateListToolBarState();
    if (ui::ToolBar* bar = GetToolBar()) bar->UpdateCommands();
}

void CConversationTemplatesControl::OnSelectionChanged() {
    // Comes before the checks below, since losing the selection must also update the buttons.
    RefreshToolBar();
    if (frame_ == nullptr || owner_ == nullptr) return;
    // The focus moves to the list only when the first selected id belongs to a loaded record.
    if (FindRecord(list_.GetFirstSelectedEntryId()) != nullptr && list_.IsWindow()) {
        list_.SetFocus();
    }
}

// The command handlers call this first and rely on it for a frame that is not null. With three
// rows selected, Edit is off and Delete is on.
bool CConversationTemplatesControl::IsCommandEnabled(int32_t command) {
    if (owner_ == nullptr || frame_ == nullptr) return false;
    const int32_t selected = list_.GetSelectedCount();
    switch (command) {
    case kCommandAddTemplate:
        return frame_->IsLoggedIn();
    case kCommandEditTemplate:
        return selected == 1;
    case kCommandDeleteTemplates:
        return selected >= 1;
    default:
        return true;
    }
}

void CConversationTemplatesControl::OnAddTemplate() {
    // Tested again here because a handler can be reached without going through a button that is
    // greyed out.
    if (!IsCommandEnabled(kCommandAddTemplate)) return;
    CAddTemplateDialog dialog(frame_);
    if (dialog.DoModal() == ui::IDOK) LoadTemplates();
}

void CConversationTemplatesControl::OnEditTemplate() {
    const int64_t id = list_.GetFirstSelectedEntryId();
    // An id of -1 means no selected row. Activating a row while several are selected does nothing,
    // because Edit wants exactly one.
    if (!IsCommandEnabled(kCommandEditTemplate) || id == -1) return;
    CEditTemplateDialog dialog(frame_);
    dialog.SetTemplateId(id);
    if (dialog.DoModal() == ui::IDOK) LoadTemplates();
}

void CConversationTemplatesControl::OnDeleteTemplates() {
    // Copied before the question is shown, so the ids to delete no longer depend on what happens
    // to the selection.
    const std::vector<int64_t> ids = SelectedObjectIds(list_);
    if (!IsCommandEnabled(kCommandDeleteTemplates) || ids.empty()) return;
    const CBrixString question =
        DeleteSelectedQuestion(list_, kStringDeleteTemplateQuestion, kStringDeleteTemplatesQuestion);
    // The second button, No, is the default, so pressing Enter straight away deletes nothing.
    if (frame_->ShowMessageBox(this, question, ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2) !=
        ui::IDYES) {
        return;
    }
    CClientInterface* client = frame_->GetClientInterface();
    // A missing client counts as a failure, so the user sees the same message and no delete is
    // tried.
    bool failed = client == nullptr;
    for (int64_t id : ids) {
        if (failed) break;
        // With ids 5, 8 and 9 and a failure at 8, template 5 is gone and 9 is never tried.
        failed = !client->DeleteConversationTopic(id);
    }
    if (failed) {
        frame_->ShowMessageBox(this, ui::Resources::String(kStringDeleteTemplatesFailed),
                               ui::MB_ICONERROR);
    }
    // Needed after a failure too, since earlier deletes in the loop have already taken effect.
    LoadTemplates();
}

void CConversationTemplatesControl::OnContextMenu() {
    ui::Menu menu;
    if (frame_ == nullptr || !menu.LoadMenu(kMenuPopups)) return;
    ui::Menu popup = menu.GetSubMenu(kConversationTemplatesPopupPosition);
    for (int32_t command : kTemplateCommands) {
        popup.EnableMenuItem(command, IsCommandEnabled(command));
    }
    const int32_t chosen = popup.Track(this, ui::GetCursorPos());
    // Posted instead of called, so that this method has finished with its menu before a command
    // opens a dialog. Zero means the popup was closed without a choice.
    if (chosen != 0) PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    RefreshToolBar();
}

bool CConversationTemplatesControl::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandAddTemplate:
        OnAddTemplate();
        return true;
    case kCommandEditTemplate:
        OnEditTemplate();
        return true;
    case kCommandDeleteTemplates:
        OnDeleteTemplates();
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CConversationTemplatesControl::OnUpdateCommand(ui::CommandState& state) {
    for (int32_t command : kTemplateCommands) {
        if (state.id == command) {
            state.Enable(IsCommandEnabled(command));
            return true;
        }
    }
    return CClientNativeDisplayControl::OnUpdateCommand(state);
}

void CConversationTemplatesControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    RepositionControlBars();
    ResizeDisplay(*this, list_);
}

void CConversationTemplatesControl::OnClose() {
    list_.RemoveAllEntries();
    records_.Clear();
    CClientNativeDisplayControl::OnClose();
}
