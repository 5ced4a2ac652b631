#pragma once

#include <cstdint>
#include <memory>

#include "client/collaboration/conversation_document_list.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/text/owned_records.h"

class CConversationDataControl;
class CConversationListOwner;
class CManageConversationsPanel;
class CConversationTemplatesControl;
class CMainFrame;

// One template, under its document id.
class CConversationTemplatesEntry : public CSelectionListEntry {
public:
    explicit CConversationTemplatesEntry(int64_t document_id = -1)
        : CSelectionListEntry(document_id) {}
    ~CConversationTemplatesEntry() override;
    int64_t GetDocumentId() const { return GetObjectId(); }
};

// Every template: title, creation and modification times and author (empty
// when the author is not cached); several rows may be selected.
class CConversationTemplatesDisplay : public CConversationDocumentList {
public:
    CConversationTemplatesDisplay();

    void SetOwnerControl(CConversationTemplatesControl* owner) { owner_ = owner; }
    bool AddRecordRow(const CClientDataConversationDocument* record) override;

    bool CreateColumns() override;
    void OnDeleteKey() override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override;
    void OnContextMenuRequested() override;

private:
    CConversationTemplatesControl* owner_ = nullptr;
};

// The Templates page: the list under its tool bar (Add, Edit, Delete
// Template), its commands and its popup.
class CConversationTemplatesControl : public CClientNativeDisplayControl {
public:
    CConversationTemplatesControl();
    ~CConversationTemplatesControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetOwner(CConversationListOwner* owner) { owner_ = owner; }
    // In the Collaborate panel: the data control opens topics, the panel
    // refreshes its tool bar; both are set before CreateIn.
    void SetPanel(CManageConversationsPanel* panel);
    void SetDataControl(CConversationDataControl* data);
    CConversationTemplatesDisplay& GetDisplay() { return list_; }
    const CClientDataConversationDocument* FindRecord(int64_t document_id) const;

    // The tool bar and the list, loaded.
    bool CreateDefault(ui::Window* parent) override { return CreateIn(parent, 0); }
    bool CreateIn(ui::Window* parent, int32_t id);
    // Its owner places it.
    bool LayoutInParent() override { return false; }
    // Request 328 (without the texts); the old rows go first. False without
    // an owner or frame, or on failure.
    bool LoadTemplates();

    // ---- The list's notices ----
    virtual void OnSelectionChanged();
    virtual void OnEditSelected() { OnEditTemplate(); }
    virtual void OnContextMenu();
    virtual void OnDeleteSelected() { OnDeleteTemplates(); }

    // ---- Commands ----
    bool IsCommandEnabled(int32_t command);
    void OnAddTemplate();
    void OnEditTemplate();
    // Asks first; deletes in display order and stops at the first failure,
    // then reloads.
    void OnDeleteTemplates();
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnClose() override;

private:
    void RefreshToolBar();

    CConversationListOwner* owner_ = nullptr;
    std::unique_ptr<CConversationListOwner> panel_owner_;
    CMainFrame* frame_ = nullptr;
    CConversationTemplatesDisplay list_;
    COwnedRecordMap<CClientDataConversationDocument> records_;
};
