/*
 * Shows a workflow schema as a row of tabs, one per item type entry, and runs the tool bar
 * commands that act on them. The display passes a schema to its manager, whose Rebuild replaces
 * the tabs and then selects one. Selecting a tab leads to OnTabSelected, which has that tab's
 * editor load its workflow if it has none drawn. The tabs borrow records from the schema, so a
 * change to its entries must be followed by a rebuild. Adding and deleting an item type both go
 * through a modal window and end in such a rebuild.
 */
#include "admin/workflow_editor/workflow_schema_display.h"

#include <memory>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/manage_workflow_schema_panel.h"
#include "admin/catalogue/schema_entry_dialogs.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr uint32_t kSchemaErrorFlags = ui::MB_OK | ui::MB_ICONERROR;
constexpr uint32_t kSchemaDeleteFlags = ui::MB_YESNO | ui::MB_ICONERROR;
// The editor windows of the tabs share this one id; they are told apart by the tab_id of their
// entries.
constexpr int32_t kEditorId = 270;

// Moves the records one by one from the list to the map, keyed by ID. Each is taken off the list
// before it is inserted, so the list and the map never both hold it, and the list ends up empty.
template <class Record>
void LoadInto(CRecordMap<Record>& map, COwnedRecords<Record>& records) {
    for (void* v = records.list().RemoveHead(); v != nullptr; v = records.list().RemoveHead()) {
        auto* record = static_cast<Record*>(v);
        map.Insert(record->ID, record);
    }
}

}  // namespace

// ---- The tabs ----

CWorkflowSchemaWorkflowManager::CWorkflowSchemaWorkflowManager() { SetBorder(false); }

// Tabs go first because they refer to editors that live inside entries_; clearing the entries
// first would leave tabs pointing at destroyed editors.
CWorkflowSchemaWorkflowManager::~CWorkflowSchemaWorkflowManager() {
    RemoveAllTabs();
    entries_.clear();
}

// Needs SetFrame beforehand and fails without a frame. The names are read from the server once
// here, and later rebuilds look them up in the two maps. With no schema set yet, BuildTabs makes
// no tabs and still counts as success.
bool CWorkflowSchemaWorkflowManager::Create(ui::Window* parent) {
    if (frame_ == nullptr || !CreateDefault(parent, ui::Rect{})) {
        return false;
    }
    CAdminInterface& server = frame_->GetAdminInterface();
    {
        // The inner blocks end the wait cursor and the temporary list as soon as each catalogue is
        // loaded.
        CWaitCursorScope wait(this);
        item_types_.RemoveAll();
        COwnedRecords<CKorvaneDataItemType> types;
        server.GetItemTypes(types.list());
        LoadInto(item_types_, types);
    }
    {
        CWaitCursorScope wait(this);
        workflows_.RemoveAll();
        COwnedRecords<CKorvaneDataWorkflowDefinition> workflows;
        server.GetWorkflowDefinitions(workflows.list(), false);
        LoadInto(workflows_, workflows);
    }
    // While this is set OnTabSelected returns at once, so a selection made as tabs are added loads
    // no workflow.
    building_ = true;
    const bool built = BuildTabs();
    building_ = false;
    return built;
}

// Replaces the tabs with new ones for schema_: first an entry and editor for each record, then a
// tab for each editor window. A null schema or panel leaves the control empty and returns true.
bool CWorkflowSchemaWorkflowManager::BuildTabs() {
    RemoveAllTabs();
    entries_.clear();
    if (schema_ == nullptr || panel_ == nullptr) {
        return true;
    }
    bool built = true;
    for (CBrixListElement* e = schema_->Entries.GetHead(); e != nullptr; e = e->next) {
        auto* record = static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(e->value);
        bool repeated = false;
        for (const auto& held : entries_) {
            // An item type may appear only once, since tabs are looked up by it. The first repeat
            // ends the loop: entries for item types 4, 7, 4, 9 give tabs for 4 and 7 only, and the
            // result is false.
            repeated = repeated || held->entry->ItemTypeID == record->ItemTypeID;
        }
        if (repeated) {
            built = false;
            break;
        }
        auto entry = std::make_unique<CWorkflowSchemaWorkflowManagerDefEntry>();
        entry->manager = this;
        // Borrowed from the schema, not copied, so it is good only while the schema keeps this
        // record.
        entry->entry = record;
        const CKorvaneDataItemType* type = item_types_.Find(record->ItemTypeID);
        // An id missing from the maps gives an empty name; the tab is still made.
        entry->item_type_name = type != nullptr ? CBrixString(type->Name) : CBrixString();
        const CKorvaneDataWorkflowDefinition* workflow = workflows_.Find(record->WorkflowID);
        entry->workflow_name = workflow != nullptr ? CBrixString(workflow->Name) : CBrixString();
        CWorkflowSchemaWorkflowEditor& editor = entry->editor;
        // The frame has to be set before Create, which fails without one. The step and transition
        // catalogues belong to the panel and are shared by the editors.
        editor.SetMainFrame(frame_);
        editor.SetOwnerFrame(frame_);
        editor.SetCatalogues(&panel_->GetSteps(), &panel_->GetTransitions());
        editor.SetSchema(schema_, record->ItemTypeID);
        editor.Create(this, kEditorId);
        entries_.push_back(std::move(entry));
    }
    int32_t index = 0;
    for (const auto& entry : entries_) {
        // An editor without a window gets no tab and keeps tab_id -1, yet the index still moves
        // on, so an id equals the entry's place in entries_. If the second of three editors fails,
        // the ids are 0, -1 and 2.
        if (entry->editor.IsWindow() && AddTab(&entry->editor, entry->item_type_name, index)) {
            entry->tab_id = index;
        }
        ++index;
    }
    LayoutTabs();
    return built;
}

// Makes the tabs again from the schema's present entries, then selects the first one or the one
// for item_type_id. A null schema is allowed and empties the control. Editors are new after this,
// so each workflow is loaded again when its tab is next shown.
bool CWorkflowSchemaWorkflowManager::Rebuild(CKorvaneDataWorkflowSchemaDefinition* schema,
                                             int64_t item_type_id, bool select_first) {
    if (panel_ == nullptr) {
        return false;
    }
    schema_ = schema;
    CWaitCursorScope wait(this);
    building_ = true;
    BuildTabs();
    // Has to be cleared before SelectTab below, or the chosen tab would not load its workflow.
    building_ = false;
    CWorkflowSchemaWorkflowManagerDefEntry* chosen = nullptr;
    for (const auto& entry : entries_) {
        if ((select_first && chosen == nullptr) ||
            (!select_first && entry->entry->ItemTypeID == item_type_id)) {
            chosen = entry.get();
        }
    }
    // No matching entry, or one that got no tab, leaves no page shown and no current tab.
    if (chosen != nullptr && chosen->tab_id != -1) {
        SelectTab(chosen->tab_id);
    } else {
        HideAllPages();
        SetCurrentTab(nullptr);
    }
    LayoutTabs();
    Invalidate();
    panel_->Invalidate();
    return true;
}

bool CWorkflowSchemaWorkflowManager::ShowSchema(CKorvaneDataWorkflowSchemaDefinition* schema) {
    return Rebuild(schema, -1, true);
}

// Works only for the schema already shown, compared by pointer and not by ID; any other returns
// false and changes nothing.
bool CWorkflowSchemaWorkflowManager::RefreshItemTypeTab(
    CKorvaneDataWorkflowSchemaDefinition* schema, int64_t item_type_id) {
    return schema != nullptr && schema == schema_ && Rebuild(schema, item_type_id, false);
}

bool CWorkflowSchemaWorkflowManager::RefreshShownSchema(
    CKorvaneDataWorkflowSchemaDefinition* schema) {
    return schema != nullptr && schema == schema_ && Rebuild(schema, -1, true);
}

// Matches the selected tab to its entry by id. The pointer is good until the next rebuild, which
// destroys the entries.
CWorkflowSchemaWorkflowManagerDefEntry* CWorkflowSchemaWorkflowManager::GetCurrentEntry() const {
    const CTabControlTab* tab = GetCurrentTab();
    if (tab == nullptr) {
        return nullptr;
    }
    for (const auto& entry : entries_) {
        if (entry->tab_id == tab->GetId()) {
            return entry.get();
        }
    }
    return nullptr;
}

void CWorkflowSchemaWorkflowManager::OnTabSelected(CTabControlTab* tab) {
    if (schema_ == nullptr || building_ || tab == nullptr) {
        return;
    }
    // Selections are cleared in all the editors, so a tab shown again starts with no step selected
    // and the notifications command disabled.
    for (const auto& entry : entries_) {
        entry->editor.GetSurface().ClearSelection();
    }
    CWorkflowSchemaWorkflowManagerDefEntry* entry = GetCurrentEntry();
    if (entry != nullptr && entry->entry != nullptr) {
        // Drawn the first time the tab shows; a drawn one is kept.
        entry->editor.OpenEntryWorkflow(entry->entry, entry->workflow_name);
        entry->editor.Invalidate();
    }
}

// ---- The display ----

CWorkflowSchemaWorkflowDisplay::CWorkflowSchemaWorkflowDisplay() { SetBorder(false); }

CWorkflowSchemaWorkflowDisplay::~CWorkflowSchemaWorkflowDisplay() = default;

bool CWorkflowSchemaWorkflowDisplay::CreatePane(CManageWorkflowSchemaPanel* panel, int32_t id) {
    CMainFrame* frame = panel != nullptr ? panel->GetMainFrame() : nullptr;
    if (frame == nullptr) {
        return false;
    }
    panel_ = panel;
    SetMainFrame(frame);
    SetOwnerFrame(frame);
    if (!CAdminNativeDisplayControl::Create(panel, id)) {
        return false;
    }
    CreateCommandToolBar(IDS_WORKFLOW_SCHEMA_EDITOR_TOOLBAR, IDR_TOOLBAR_WORKFLOW_SCHEMA_EDITOR,
                         IDB_WORKFLOW_SCHEMA_EDITOR_TOOLBAR, IDB_WORKFLOW_SCHEMA_EDITOR_TOOLBAR_HOT,
                         IDB_WORKFLOW_SCHEMA_EDITOR_TOOLBAR_DISABLED);
    // The manager needs both before Create: it fails without the frame, and BuildTabs takes the
    // catalogues from the panel.
    manager_.SetFrame(frame);
    manager_.SetPanel(panel);
    if (!manager_.Create(this)) {
        return false;
    }
    manager_.MoveWindow(GetContentRect());
    return true;
}

// The panel hands out its list's records; the display changes them as the
// server does (an added or removed item type).
void CWorkflowSchemaWorkflowDisplay::ShowSchema(
    const CKorvaneDataWorkflowSchemaDefinition* schema) {
    manager_.ShowSchema(const_cast<CKorvaneDataWorkflowSchemaDefinition*>(schema));
}

void CWorkflowSchemaWorkflowDisplay::ShowSchemaItemType(
    const CKorvaneDataWorkflowSchemaDefinition* schema, int64_t item_type_id) {
    auto* shown = const_cast<CKorvaneDataWorkflowSchemaDefinition*>(schema);
    // RefreshItemTypeTab refuses a schema that is not the shown one, so a different schema is
    // shown first. For the same schema, the refresh alone picks up its changed entries.
    if (shown != manager_.GetSchema()) {
        manager_.ShowSchema(shown);
    }
    manager_.RefreshItemTypeTab(shown, item_type_id);
}

CWorkflowSchemaWorkflowEditor* CWorkflowSchemaWorkflowDisplay::CurrentOpenEditor() {
    CWorkflowSchemaWorkflowManagerDefEntry* entry = manager_.GetCurrentEntry();
    return entry != nullptr && entry->editor.HasWorkflow() ? &entry->editor : nullptr;
}

void CWorkflowSchemaWorkflowDisplay::OnAddItemType() {
    CMainFrame* frame = GetMainFrame();
    CWorkflowSchemaWorkflowEditor* editor = CurrentOpenEditor();
    CKorvaneDataWorkflowSchemaDefinition* schema = manager_.GetSchema();
    if (frame == nullptr || panel_ == nullptr || editor == nullptr || schema == nullptr) {
        return;
    }
    // The modal dialog runs its own message loop, in which this window may be destroyed. The
    // handle and the schema id are copied first, and the handle is checked before panel_ is read.
    const ui::WindowHandle self = GetHandle();
    const int64_t schema_id = schema->ID;
    CAddItemTypeToSchemaDialog dialog(frame, schema, editor);
    if (dialog.DoModal() == ui::IDOK && IsWindowAlive(self)) {
        panel_->ShowSchemaItemType(schema_id, dialog.GetItemTypeId());
    }
}

void CWorkflowSchemaWorkflowDisplay::OnDeleteItemType() {
    CMainFrame* frame = GetMainFrame();
    CWorkflowSchemaWorkflowManagerDefEntry* entry = manager_.GetCurrentEntry();
    CKorvaneDataWorkflowSchemaDefinition* schema = manager_.GetSchema();
    if (frame == nullptr || entry == nullptr || entry->entry == nullptr || schema == nullptr ||
        entry->entry->NumberItemReferences != 0) {
        return;
    }
    // Copied because the messages need them after the modal box and the server call.
    const CBrixString item_type = entry->item_type_name;
    const CBrixString schema_name = schema->Name;
    const ui::WindowHandle self = GetHandle();
    if (frame->ShowMessageBox(
            this, FormatMessageById(IDS_DELETE_ITEM_TYPE_FROM_SCHEMA, item_type, schema_name),
            kSchemaDeleteFlags) != ui::IDYES ||
        !IsWindowAlive(self)) {
        return;
    }
    // Kept for the local removal below, which goes by item type, while the server call goes by the
    // entry's ID.
    const int64_t item_type_id = entry->entry->ItemTypeID;
    bool removed = false;
    bool refused = false;
    {
        CWaitCursorScope wait(this);
        frame->SetStatusTextById(IDS_DELETING_ITEM_TYPE_FROM_SCHEMA);
        // The server takes the entry's own id.
        removed = frame->GetAdminInterface().RemoveItemTypeFromSchema(schema->ID, entry->entry->ID,
                                                                      &refused);
        frame->ClearStatusText();
    }
    // Checked again after the server call, before this window is used for a message or a rebuild.
    if (!IsWindowAlive(self)) {
        return;
    }
    if (!removed) {
        // The server keeps an entry that items use, whatever in-use value
        // this display read: items may have come since.
        frame->ShowMessageBox(this,
                              FormatMessageById(refused ? IDS_ITEM_TYPE_IN_SCHEMA_IN_USE
                                                        : IDS_DELETE_ITEM_TYPE_FROM_SCHEMA_ERROR,
                                                item_type, schema_name),
                              kSchemaErrorFlags);
        return;
    }
    // The local schema is changed only once the server has removed the entry. The rebuild must
    // follow directly, since the old tab still points at the removed record; it then selects the
    // first remaining tab.
    schema->RemoveWorkflowEntry(item_type_id);
    manager_.RefreshShownSchema(schema);
}

void CWorkflowSchemaWorkflowDisplay::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CDiagramPaneControl::OnSize(type, cx, cy);
    RepositionControlBars();
    // A size can arrive while CreatePane is still making this window, before the tabs exist.
    if (manager_.IsWindow()) {
        manager_.MoveWindow(GetContentRect());
    }
    Invalidate();
}

void CWorkflowSchemaWorkflowDisplay::OnPaint(ui::DC& dc) {
    CDiagramPaneControl::OnPaint(dc);
    if (manager_.IsWindow()) {
        manager_.Invalidate();
    }
}

// Returns whether the command is known here; enabled is written only when it is.
bool CWorkflowSchemaWorkflowDisplay::IsCommandEnabled(int32_t command, bool* enabled) {
    CWorkflowSchemaWorkflowManagerDefEntry* entry = manager_.GetCurrentEntry();
    CWorkflowSchemaWorkflowEditor* editor = CurrentOpenEditor();
    const CKorvaneDataWorkflowSchemaDefinition* schema = manager_.GetSchema();
    const int32_t entries = schema != nullptr ? schema->Entries.GetCount() : 0;
    switch (command) {
    case ID_SCHEMA_MANAGE_NOTIFICATIONS: {
        CWorkflowEditControl* surface = editor != nullptr ? &editor->GetSurface() : nullptr;
        *enabled = surface != nullptr && surface->IsSelectionStep() &&
                   !surface->IsSelectionPending();
        return true;
    }
    // Disabled once there are as many entries as item types: with 5 item types, 4 entries allow
    // another and 5 do not. An open workflow is needed too, as the dialog is given its editor.
    case ID_SCHEMA_ADD_ITEM_TYPE:
        *enabled = schema != nullptr && editor != nullptr && entries < manager_.GetItemTypeCount();
        return true;
    // Items must not use the entry, and a schema's only entry cannot be deleted: the count must be
    // above 1. OnDeleteItemType repeats the in-use check but not the count.
    case ID_SCHEMA_DELETE_ITEM_TYPE:
        *enabled = entry != nullptr && entry->entry != nullptr &&
                   entry->entry->NumberItemReferences == 0 && editor != nullptr && entries > 1;
        return true;
    // Needs a current tab, but not a drawn workflow.
    case ID_SCHEMA_PUBLISH_PDF:
        *enabled = entry != nullptr && entry->entry != nullptr;
        return true;
    case ui::ID_HELP:
        *enabled = true;
        return true;
    default:
        return false;
    }
}

void CWorkflowSchemaWorkflowDisplay::RunCommand(int32_t id) {
    switch (id) {
    case ID_SCHEMA_MANAGE_NOTIFICATIONS:
        if (CWorkflowSchemaWorkflowEditor* editor = CurrentOpenEditor()) {
            editor->ManageNotifications();
        }
        break;
    case ID_SCHEMA_ADD_ITEM_TYPE:
        OnAddItemType();
        break;
    case ID_SCHEMA_DELETE_ITEM_TYPE:
        OnDeleteItemType();
        break;
    case ID_SCHEMA_PUBLISH_PDF:
        manager_.PublishSchemaToPDF();
        break;
    case ui::ID_HELP:
        ShowHelp(kHelpTopicWorkflowSchemaEditor);
        break;
    default:
        break;
    }
}

// Must run before the panel makes its pane. The factory returns a display with no window yet;
// CreatePane makes that.
void RegisterWorkflowSchemaDisplayPane() {
    SetWorkflowSchemaPaneFactory([] { return std::make_unique<CWorkflowSchemaWorkflowDisplay>(); });
}
