#pragma once

#include <cstdint>

#include "client/collaboration/conversation_data_control.h"
#include "client/collaboration/conversation_document_view.h"
#include "client/collaboration/conversation_edit_container.h"
#include "client/collaboration/conversation_search_parts.h"
#include "client/shell/main_display_panel.h"
#include "desktop/ui/splitter_window.h"

// The Collaborate panel (task-panel command 24041): the filter header
// across the top; below it the tabs of the conversation tree, the search
// results and the templates on the left, and the open topic with its
// comments on the right, divided by a splitter that keeps 250 pixels on
// the left and 350 on the right. It is the topic view the tree shows its
// topics in, and it owns the four topic commands of its tool bar.
class CManageConversationsPanel : public CMainDisplayPanel, public CConversationDocumentView {
public:
    static constexpr int32_t kLeftMinimum = 250;
    static constexpr int32_t kRightMinimum = 350;

    CManageConversationsPanel();
    ~CManageConversationsPanel() override;

    bool Create(ui::Window* parent, int32_t id) override;
    // The splitters' places into the options (145 and 159).
    void SaveSettings() override;
    // Asks to save an edited topic first.
    bool CanClose() override;
    // Selects the topic in the tree and opens it (the inbox's message 1170).
    bool OpenDocument(int64_t document_id);
    bool ShowObjectById(int32_t low, int32_t high) override;
    bool Layout();

    // ---- Commands ----
    void OnApplyFilters();
    void OnSaveTopic();
    void OnRequestForComment();
    void OnPublishToPdf();
    bool IsCommandEnabled(int32_t command);

    // ---- The topic view the tree uses ----
    int64_t GetOpenDocumentId() const override;
    bool HasUnsavedChanges() const override;
    bool SaveDocument() override;
    void DiscardChanges() override;
    bool ShowDocument(const CClientDataConversationDocument& document) override;
    bool ClearDocument() override;
    bool CopyDocumentContent(const CClientDataConversationDocument& source,
                             CClientDataConversationDocument& target) override;
    bool LoadDocument(const CClientDataConversationDocument& document) override;
    void RequestForComment(const CClientDataConversationDocument& document) override;

    CConversationDataControl& GetDataControl() { return data_; }
    CConversationEditContainer& GetEditContainer() { return view_; }
    CConversationNavigationControl& GetNavigationControl() { return data_.GetNavigationControl(); }
    CSplitterWindow& GetSplitter() { return splitter_; }
    CManageConversationsFilterControl& GetFilterHeader() { return header_; }

    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    void RestorePaneSize();
    void SavePaneSize();
    void UpdateSplitterLimits(const ui::Rect& content);
    void RefreshToolBar();

    CConversationDataControl data_;
    CConversationEditContainer view_;
    CSplitterWindow splitter_;
    CManageConversationsFilterControl header_;
};
