#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_comment_editor.h"
#include "client/items/edit_item_question_editor.h"
#include "client/items/item_history_control.h"
#include "client/items/item_update.h"
#include "client/items/manage_items_preview_pane.h"
#include "desktop/ui/static_text.h"

class CClientDataWorkflowTransition;

// The resizable dialog that shows one stored item with everything attached
// to it and lets the user change it within his rights: the Add dialog's
// fields plus the item number, creator, assigned and resolving users, the
// current step and a transition to take, the resolution, comments,
// questions, links and history, and "Publish to PDF...". OK runs the save
// sequence of item_update.h.
class CEditItemDialog : public CAddItemDialog {
public:
    static constexpr ui::COLORREF kInactiveColour = ui::RGB(255, 0, 0);

    explicit CEditItemDialog(CMainFrame* frame);
    ~CEditItemDialog() override;

    // ---- Inputs, before DoModal ----
    // The item to edit, as read from the server; the dialog keeps a copy.
    void SetItem(const CClientDataItem& item) { item_ = item; }
    // Clear to show the links read only (a linked item opened from links).
    void SetLinksEditable(bool editable) { links_editable_ = editable; }
    void SetOpenAtComments(bool on) { open_at_comments_ = on; }
    void SetOpenAtQuestions(bool on) { open_at_questions_ = on; }

    // ---- The users' selectors call these ----
    void SetChosenAssignedUser(int64_t id);
    void SetChosenResolvingUser(int64_t id);
    int64_t GetChosenAssignedUser() const { return chosen_assigned_; }
    int64_t GetChosenResolvingUser() const { return chosen_resolving_; }

    // ---- Controls, for the comment editors, the save sequence and tests ----
    CClientComboBox& GetTransitionList() { return transition_list_; }
    CEditItemAssignedUserFilter& GetAssignedUserFilter() { return assigned_; }
    CEditItemResolutionUserFilter& GetResolvingUserFilter() { return resolving_; }
    CAddItemTextEditor& GetResolutionEditor() { return resolution_; }
    CEditItemCommentEditor& GetCommentsView() { return comments_; }
    CEditItemQuestionEditor& GetQuestionsView() { return questions_; }
    CEditItemLinkEditor& GetLinkEditor() { return links_; }
    CItemHistoryControl& GetHistory() { return history_; }
    CStaticText& GetItemNumberText() { return number_text_; }
    CStaticText& GetCurrentStepText() { return step_text_; }
    CStaticText& GetCreatorText() { return creator_text_; }
    ItemUpdateContext& GetUpdateContext() { return context_; }
    const CClientDataItem& GetBaseline() const { return baseline_; }
    // The transitions offered, by name (the list's order after its blank).
    const std::vector<std::unique_ptr<CClientDataWorkflowTransition>>& GetTransitions() const {
        return transitions_;
    }

    CTextDrafts::Key GetDraftKey() const override {
        return {CTextDrafts::Key::Kind::kItem, item_.ID, -1};
    }
    int32_t GetHelpTopic() const override { return kHelpEditItem; }
    int32_t GetCloseQuestion() const override { return kStringCloseEditItemQuestion; }
    bool IsFocusInCommentEditor(CCommentEditor& editor) { return editor.HasFocus(); }
    void OnTabSelected(CTabControlTab* tab) override;
    bool HandlesTab() override;
    void OnPublishToPDF();

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool LayoutChildren() override;
    std::vector<ItemDialogHeaderGroup> GetHeaderGroups() override;

protected:
    bool CreateTabControls() override;
    bool AddTabs() override;
    int32_t GetHeaderHeight() const override { return 150; }
    std::vector<int32_t> GetButtonsFromRight() const override {
        return {ui::IDCANCEL, kItemPublishToPdf, ui::IDOK};
    }
    bool RunsRememberedChoices() const override { return false; }
    void OnInitialFocus() override { description_.SetFocusToEditControl(); }
    void OnEditFieldChanged(int32_t id) override;
    std::vector<CAddItemTextEditor*> GetDraftEditors() override {
        return {&description_, &steps_, &resolution_};
    }

    virtual void LoadItem();
    // The product list holds the item's own product only.
    void FillOwnProduct();
    // Adds the item's product to the list when the list lacks it, so that
    // an item is never shown (and saved) under another product.
    void EnsureProductListed(int64_t product_id);
    // Adds a release the list lacks (an inactive one of an old item) to
    // the release list in version order and selects it.
    void EnsureReleaseListed(CClientComboBox& list, int64_t release_id);
    void FillTransitions();
    void LockProductAndType();
    void ApplyRights();
    void LoadCommentViews();
    // After gathering: a due date still on its stored day, and hours still
    // as shown, take their stored values back.
    void KeepShownValuesAsStored();

private:
    CEditItemCommentEditor comments_;
    CEditItemQuestionEditor questions_;
    CAddItemTextEditor resolution_;
    CEditItemLinkEditor links_;
    CClientComboBox transition_list_;
    CEditItemAssignedUserFilter assigned_;
    CEditItemResolutionUserFilter resolving_;
    CItemHistoryControl history_;
    CStaticText step_text_;
    CStaticText number_text_;
    CStaticText creator_text_;
    int64_t chosen_assigned_ = -1;
    int64_t chosen_resolving_ = -1;
    bool links_editable_ = true;
    std::vector<std::unique_ptr<CClientDataWorkflowTransition>> transitions_;
    CClientDataItem baseline_;
    bool open_at_comments_ = false;
    bool open_at_questions_ = false;
    ItemUpdateContext context_;
};

// Edits the copy of an item in the Edit Item dialog; true on OK, the copy
// then holding the item as saved. A linked item opened from the links
// shows its own links read only (links_editable false).
bool RunEditItemDialog(CMainFrame* frame, CClientDataItem& item, bool links_editable);
