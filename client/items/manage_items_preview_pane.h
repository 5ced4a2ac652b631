#pragma once

#include <cstdint>
#include <memory>

#include "client/items/attachments_control.h"
#include "client/items/edit_item_comment_editor.h"
#include "client/items/edit_item_question_editor.h"
#include "client/items/item_history_control.h"
#include "client/items/item_link_editor.h"
#include "client/textedit/text_editor.h"
#include "desktop/ui/client_native_display_control.h"
#include "desktop/ui/tab_control.h"

class CClientDataItem;
class CMainFrame;
class CManageItemsDisplayOwner;
class CManageItemsPreviewPane;

// A read-only text of the pane; the tab control places it.
class CPreviewTextEditor : public CTextEditor {
public:
    bool LayoutInParent() override { return false; }
};

// The pane's tabs: choosing one shows the pane's item again.
class CManageItemsPreviewPaneTabManager : public CTabControl {
public:
    void SetOwnerPane(CManageItemsPreviewPane* pane) { pane_ = pane; }
    void OnTabSelected(CTabControlTab* tab) override;

private:
    CManageItemsPreviewPane* pane_ = nullptr;
};

// The item selected in the Manage Items grid, read only, on eight tabs. Only
// the current tab loads, and every showing reads the item from the server
// again: the query's records lack the long texts, and the pane shows the
// item as stored. The pane keeps the item's id and its own copy of the
// record, never a pointer into the owner's records, which the owner frees
// on a new query; a fresh copy is handed to the owner when it still holds
// the item, so that its grid searches the long texts.
class CManageItemsPreviewPane : public CClientNativeDisplayControl {
public:
    enum Tab : int32_t {
        kDescription, kStepsToReproduce, kResolution, kComments, kQuestions, kAttachments, kLinks,
        kHistory, kTabCount
    };
    static constexpr int32_t kFontHeight = -14;

    CManageItemsPreviewPane();
    ~CManageItemsPreviewPane() override;

    // Both set before Create.
    void SetMainFrame(CMainFrame* frame);
    void SetOwner(CManageItemsDisplayOwner* owner) { owner_ = owner; }

    // Shows the item (-1: none) on the current tab, read anew from the
    // server; the current tab's load result.
    bool ShowItem(int64_t item_id);
    // Every tab emptied and the shown record forgotten; the id stays.
    void Clear();
    int64_t GetShownItemId() const { return item_id_; }
    // The pane's copy of the item; null when nothing shows.
    const CClientDataItem* GetShownItem() const { return shown_.get(); }
    bool SelectTab(Tab tab);
    int32_t GetCurrentTab() const;

    CManageItemsPreviewPaneTabManager& GetTabs() { return tabs_; }
    // The texts of the description, steps and resolution tabs.
    CTextEditor& GetTextEditor(Tab tab);
    CEditItemCommentEditor& GetComments() { return comments_; }
    CEditItemQuestionEditor& GetQuestions() { return questions_; }
    CAttachmentsControl& GetAttachments() { return attachments_; }
    CItemLinkEditor& GetLinks() { return links_; }
    CItemHistoryControl& GetHistory() { return history_; }

    bool Create(ui::Window* parent, int32_t id) override;
    // The panel places the pane.
    bool LayoutInParent() override { return false; }
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    bool CreateChildControls();
    void AddTabs();
    void Layout();
    void ClearTabs();
    // The item read into the pane's own record; false (nothing shown) for
    // -1, without an owner or frame, or when the request fails.
    bool FetchItem();
    bool LoadCurrentTab();
    bool LoadTextEditor(CTextEditor& editor, const CBrixString& text, const CBrixString& formatting,
                        const CBrixString& layout);

    CMainFrame* frame_ = nullptr;
    CManageItemsDisplayOwner* owner_ = nullptr;
    CManageItemsPreviewPaneTabManager tabs_;
    CPreviewTextEditor texts_[3];  // description, steps, resolution
    CEditItemCommentEditor comments_;
    CEditItemQuestionEditor questions_;
    CAttachmentsControl attachments_;
    CItemLinkEditor links_;
    CItemHistoryControl history_;
    int64_t item_id_ = -1;
    std::unique_ptr<CClientDataItem> shown_;
    bool showing_ = false;
};
