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
class CConversationSearchResultsControl;
class CMainFrame;

// One found topic, under its document id.
class CConversationSearchResultsEntry : public CSelectionListEntry {
public:
    explicit CConversationSearchResultsEntry(int64_t document_id = -1)
        : CSelectionListEntry(document_id) {}
    ~CConversationSearchResultsEntry() override;
    int64_t GetDocumentId() const { return GetObjectId(); }
};

// The topics the last search found: title, where it lies, creation and
// modification times and author, one row selectable at a time.
class CConversationSearchResultsDisplay : public CConversationDocumentList {
public:
    CConversationSearchResultsDisplay();

    void SetOwnerControl(CConversationSearchResultsControl* owner) { owner_ = owner; }
    // A topic whose author is not in the frame's users gets no row.
    bool AddRecordRow(const CClientDataConversationDocument* record) override;

    bool CreateColumns() override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override {}

private:
    CConversationSearchResultsControl* owner_ = nullptr;
};

// The Search Results page: runs a search and lists its hits; selecting one
// opens the topic through the owner.
class CConversationSearchResultsControl : public CClientNativeDisplayControl {
public:
    CConversationSearchResultsControl();
    ~CConversationSearchResultsControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetOwner(CConversationListOwner* owner) { owner_ = owner; }
    // In the Collaborate panel: the data control opens topics, the panel
    // refreshes its tool bar; both are set before CreateIn.
    void SetPanel(CManageConversationsPanel* panel);
    void SetDataControl(CConversationDataControl* data);
    CConversationSearchResultsDisplay& GetDisplay() { return list_; }
    // The hit of a document id; null when the last search did not find it.
    const CClientDataConversationDocumentSearchResults* FindRecord(int64_t document_id) const;

    // The list, empty until the first search.
    bool CreateDefault(ui::Window* parent) override { return CreateIn(parent, 0); }
    bool CreateIn(ui::Window* parent, int32_t id);
    // Its owner places it.
    bool LayoutInParent() override { return false; }
    // Request 333 with the criteria; the old rows go first, so a failure
    // leaves the list empty. False without an owner or frame, or on failure.
    bool RunSearch(CClientDataConversationFilter& filter);
    // Opens the topic of the first selected row.
    virtual void OnSelectionChanged();

    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnClose() override;

private:
    void ClearRecords();

    CConversationListOwner* owner_ = nullptr;
    std::unique_ptr<CConversationListOwner> panel_owner_;
    CMainFrame* frame_ = nullptr;
    CConversationSearchResultsDisplay list_;
    COwnedRecordMap<CClientDataConversationDocumentSearchResults> records_;
};
