/*
 * Lets an administrator pair an item type with a workflow, either as the first entry of a new
 * schema or as a further entry of an existing one. The base dialog fetches the names into two
 * owning maps on opening, runs the pickers, and passes a new choice through ShowChoices to the
 * labels and through UpdateOK to the derived dialog's button. The derived OnOK methods check their
 * input again and send the entry through SendEntry. They close the dialog only when the result is
 * 0; otherwise they show a message and leave the dialog open with its choices.
 */
#include "admin/catalogue/schema_entry_dialogs.h"

#include "admin/catalogue/select_item_type_dialog.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/field_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/dc.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

constexpr ui::COLORREF kPlaceholderColour = ui::RGB(255, 0, 0);
constexpr ui::COLORREF kChosenColour = ui::RGB(0, 0, 0);

// Moves the records from the list into the map, which owns them from then on. Taking each one off
// the list first keeps it from having two owners. When two records share an id the later one
// stays, because Insert deletes the earlier.
template <class Record>
void TakeRecords(CBrixList& list, CRecordMap<Record>& map) {
    for (void* v = list.RemoveHead(); v != nullptr; v = list.RemoveHead()) {
        auto* record = static_cast<Record*>(v);
        map.Insert(record->ID, record);
    }
}

}  // namespace

// The text is kept in text_ for OnPaint and also set as the window text. Invalidate requests a
// repaint, as a change of colour alone needs one too.
void CChoiceText::SetChoice(const CBrixString& text, bool chosen) {
    text_ = text;
    chosen_ = chosen;
    SetWindowText(text);
    Invalidate();
}

ui::COLORREF CChoiceText::GetTextColour() const {
    return chosen_ ? kChosenColour : kPlaceholderColour;
}

void CChoiceText::OnPaint(ui::DC& dc) {
    ui::Rect client = GetClientRect();
    // The background is filled first because the text is drawn transparently; without this, a
    // shorter name would leave parts of the old one visible.
    dc.FillSolidRect(client, ui::GetSysColor(ui::COLOR_BTNFACE));
    dc.SelectFont(GetFont());
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(GetTextColour());
    // DT_NOPREFIX draws an ampersand in a record's name as it is, instead of turning it into an
    // underline.
    dc.DrawText(text_, client, ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
}

CSchemaEntryDialog::CSchemaEntryDialog(int32_t template_id, CMainFrame* frame,
                                       ui::Window* owner)
    : CAdminNonResizableDialog(template_id, frame, owner) {
    BindControl(IDC_CHOSEN_ITEM_TYPE, &item_type_text_);
    BindControl(IDC_CHOSEN_WORKFLOW, &workflow_text_);
}

bool CSchemaEntryDialog::OnInitDialog() {
    CAdminNonResizableDialog::OnInitDialog();
    // OnPaint draws with the label's own font, so the labels are given the dialog's font here.
    item_type_text_.SetFont(GetFont());
    workflow_text_.SetFont(GetFont());
    if (CMainFrame* frame = GetMainFrame()) {
        // COwnedRecords holds the records only until TakeRecords has emptied its list; after that
        // the map is responsible for deleting them.
        COwnedRecords<CKorvaneDataWorkflowDefinition> workflows;
        frame->GetAdminInterface().GetWorkflowDefinitions(workflows.list(), true);
        TakeRecords(workflows.list(), workflows_);
        COwnedRecords<CKorvaneDataItemType> types;
        frame->GetAdminInterface().GetItemTypes(types.list());
        TakeRecords(types.list(), item_types_);
    }
    ShowChoices();
    return true;
}

// Looks up both ids in the fetched maps. An id without a record there, such as the initial -1,
// gives the placeholder. The pointers are used only within this call, since the maps keep
// ownership.
void CSchemaEntryDialog::ShowChoices() {
    const CKorvaneDataItemType* type = item_types_.Find(item_type_id_);
    item_type_text_.SetChoice(
        type != nullptr ? type->Name : ui::Resources::String(IDS_SELECT_ITEM_TYPE_PLACEHOLDER),
        type != nullptr);
    const CKorvaneDataWorkflowDefinition* workflow = workflows_.Find(workflow_id_);
    workflow_text_.SetChoice(workflow != nullptr
                                 ? workflow->Name
                                 : ui::Resources::String(IDS_SELECT_WORKFLOW_PLACEHOLDER),
                             workflow != nullptr);
}

void CSchemaEntryDialog::ChooseItemType(int64_t id) {
    item_type_id_ = id;
    ShowChoices();
    UpdateOK();
}

void CSchemaEntryDialog::ChooseWorkflow(int64_t id) {
    workflow_id_ = id;
    ShowChoices();
    UpdateOK();
}

// Returns a copy, so the caller's text does not depend on the record staying in the map.
CBrixString CSchemaEntryDialog::GetItemTypeName() {
    const CKorvaneDataItemType* type = item_types_.Find(item_type_id_);
    return type != nullptr ? type->Name : CBrixString();
}

bool CSchemaEntryDialog::OnCommand(int32_t id, int32_t code) {
    CMainFrame* frame = GetMainFrame();
    if (id == IDC_CHOOSE_ITEM_TYPE && code == ui::BN_CLICKED) {
        // The picker runs its own message loop, during which this dialog's window may be
        // destroyed. The handle is saved beforehand so that the result is dropped if the window is
        // gone by then.
        const ui::WindowHandle self = GetHandle();
        CSelectItemTypeDialog picker(frame, GetHeldItemTypes(), this);
        if (frame != nullptr && picker.DoModal() == ui::IDOK && IsWindowAlive(self) &&
            picker.GetItemTypeId() != -1) {
            ChooseItemType(picker.GetItemTypeId());
        }
        return true;
    }
    if (id == IDC_CHOOSE_WORKFLOW && code == ui::BN_CLICKED) {
        const ui::WindowHandle self = GetHandle();
        CSelectWorkflowDialog picker(frame, this);
        if (frame != nullptr && picker.DoModal() == ui::IDOK && IsWindowAlive(self) &&
            picker.GetRecordId() != -1) {
            ChooseWorkflow(picker.GetRecordId());
        }
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

// The server call takes the workflow before the item type; both are plain 64-bit ids, so the
// compiler would not notice a swap. Without a main frame nothing is sent and the result is -1,
// which counts as a general failure.
int32_t CSchemaEntryDialog::SendEntry(int64_t schema_id, int64_t* entry_id) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return -1;
    }
    return frame->GetAdminInterface().AddItemTypeToSchema(schema_id, workflow_id_, item_type_id_,
                                                          entry_id);
}

void CSchemaEntryDialog::ShowEntryFailure(int32_t result, const CBrixString& schema_name) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    const CBrixString text =
        result == 1 ? FormatMessageById(IDS_ITEM_TYPE_IN_SCHEMA, GetItemTypeName(), schema_name)
                    : ui::Resources::String(IDS_ADD_ITEM_TYPE_TO_SCHEMA_ERROR);
    frame->ShowMessageBox(this, text, ui::MB_ICONERROR);
}

CAddWorkflowSchemaDialog::CAddWorkflowSchemaDialog(CMainFrame* frame, ui::Window* owner)
    : CSchemaEntryDialog(IDD_ADD_WORKFLOW_SCHEMA, frame, owner) {
    BindControl(IDC_WORKFLOW_SCHEMA_NAME, &name_edit_);
    BindControl(IDC_WORKFLOW_SCHEMA_DESCRIPTION, &description_edit_);
    BindControl(ui::IDOK, &ok_);
}

bool CAddWorkflowSchemaDialog::OnInitDialog() {
    CSchemaEntryDialog::OnInitDialog();
    // The base class does not set the button's first state, so it is done here. Change notices
    // that arrive before initialised_ is set are swallowed by OnCommand and leave the fields
    // alone.
    UpdateOK();
    initialised_ = true;
    name_edit_.SetFocus();
    return false;
}

void CAddWorkflowSchemaDialog::UpdateOK() {
    if (!ok_.IsWindow()) {
        return;
    }
    // The name is judged after trimming, so three blanks count as no name. The description is
    // optional and plays no part.
    ok_.EnableWindow(!TrimmedText(name_edit_.GetWindowText()).IsEmpty() &&
                     GetWorkflowId() != -1 && GetItemTypeId() != -1);
}

bool CAddWorkflowSchemaDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE &&
        (id == IDC_WORKFLOW_SCHEMA_NAME || id == IDC_WORKFLOW_SCHEMA_DESCRIPTION)) {
        if (initialised_) {
            // Both fields are checked whichever one changed. This happens before UpdateOK, so the
            // button is judged by the text that remains.
            for (ui::Edit* field : {&name_edit_, &description_edit_}) {
                if (IsLoneBlank(field->GetWindowText())) {
                    field->SetWindowText(CBrixString());
                }
            }
            UpdateOK();
        }
        return true;
    }
    return CSchemaEntryDialog::OnCommand(id, code);
}

void CAddWorkflowSchemaDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    const CBrixString name = TrimmedText(name_edit_.GetWindowText());
    const CBrixString description = TrimmedText(description_edit_.GetWindowText());
    // Enter reaches OK even while the button is disabled.
    if (frame == nullptr || name.IsEmpty() || GetWorkflowId() == -1 || GetItemTypeId() == -1) {
        return;
    }
    CAdminInterface& server = frame->GetAdminInterface();
    frame->SetStatusTextById(IDS_ADDING_WORKFLOW_SCHEMA);
    SetCursorShape(ui::CursorShape::Wait);
    int64_t schema_id = -1;
    const int32_t schema_result =
        server.AddWorkflowSchema(name, description, GetWorkflowId(), &schema_id);
    // Starts as a failure and becomes 0 only when the entry was really added; if the schema is
    // refused, no entry is sent.
    int32_t entry_result = -1;
    if (schema_result == 0) {
        int64_t entry_id = -1;
        entry_result = SendEntry(schema_id, &entry_id);
        if (entry_result != 0) {
            // A schema is never kept without its first entry: it would
            // stand empty in the list and its name would block a retry.
            server.DeleteWorkflowSchema(schema_id);
        }
    }
    // The cursor and status text are restored before either outcome is handled, so a message box
    // does not appear under the wait cursor.
    SetCursorShape(ui::CursorShape::Arrow);
    frame->ClearStatusText();
    if (schema_result == 0 && entry_result == 0) {
        new_id_ = schema_id;
        EndDialog(ui::IDOK);
        return;
    }
    // schema_result tells which request failed. With 0 and an entry result of 1, the new schema
    // has been deleted again and the message names the item type and schema; with a schema result
    // of 1, the message says the schema name exists. In both cases new_id_ stays -1.
    if (schema_result == 0) {
        ShowEntryFailure(entry_result, name);
    } else {
        const CBrixString text = schema_result == 1
                                     ? FormatMessageById(IDS_WORKFLOW_SCHEMA_EXISTS, name)
                                     : ui::Resources::String(IDS_WORKFLOW_SCHEMA_ERROR);
        frame->ShowMessageBox(this, text, ui::MB_ICONERROR);
    }
    name_edit_.SetFocus();
}

void CAddWorkflowSchemaDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicAddWorkflowSchema);
    }
}

CAddItemTypeToSchemaDialog::CAddItemTypeToSchemaDialog(
    CMainFrame* frame, CKorvaneDataWorkflowSchemaDefinition* schema, ui::Window* owner)
    : CSchemaEntryDialog(IDD_ADD_ITEM_TYPE_TO_SCHEMA, frame, owner), schema_(schema) {
    BindControl(IDC_WORKFLOW_SCHEMA_NAME, &schema_name_);
    BindControl(ui::IDOK, &ok_);
}

bool CAddItemTypeToSchemaDialog::OnInitDialog() {
    CSchemaEntryDialog::OnInitDialog();
    if (schema_ != nullptr) {
        schema_name_.SetWindowText(schema_->Name);
    }
    UpdateOK();
    return true;
}

// Collects the item types already in the schema, so that the picker does not offer them again.
// Entries for item types 4 and 7 give the set {4, 7}; without a schema the set is empty.
std::set<int64_t> CAddItemTypeToSchemaDialog::GetHeldItemTypes() {
    std::set<int64_t> held;
    if (schema_ != nullptr) {
        for (CBrixListElement* e = schema_->Entries.GetHead(); e != nullptr; e = e->next) {
            held.insert(static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(e->value)
                            ->ItemTypeID);
        }
    }
    return held;
}

void CAddItemTypeToSchemaDialog::UpdateOK() {
    if (ok_.IsWindow()) {
        ok_.EnableWindow(schema_ != nullptr && GetWorkflowId() != -1 && GetItemTypeId() != -1);
    }
}

void CAddItemTypeToSchemaDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    // The item type is checked by its name, not its id, so one that is missing from the fetched
    // list is not sent either.
    if (frame == nullptr || schema_ == nullptr || GetWorkflowId() == -1 ||
        GetItemTypeName().IsEmpty()) {
        return;
    }
    frame->SetStatusTextById(IDS_ADDING_ITEM_TYPE_TO_SCHEMA);
    SetCursorShape(ui::CursorShape::Wait);
    int64_t entry_id = -1;
    const int32_t result = SendEntry(schema_->ID, &entry_id);
    SetCursorShape(ui::CursorShape::Arrow);
    frame->ClearStatusText();
    if (result == 0) {
        entry_id_ = entry_id;
        // The caller's schema record is changed only after the server has accepted the entry, and
        // with the id the server gave it. A refused entry leaves the record as it was.
        schema_->AddWorkflowEntry(GetWorkflowId(), GetItemTypeId(), entry_id);
        EndDialog(ui::IDOK);
        return;
    }
    ShowEntryFailure(result, schema_->Name);
    schema_name_.SetFocus();
}

void CAddItemTypeToSchemaDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicAddItemTypeToSchema);
    }
}
