#pragma once

#include <cstdint>
#include <vector>

#include "client/shell/selection_dialog.h"
#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/group_box.h"
#include "foundation/text/brix_string.h"

class CAddWatchNotificationDialog;
class CMainFrame;

// The workflow steps of the watch dialog: one row per step, carrying the
// step's id, checked by a click. Two steps of the same name stay two rows
// with their own ids.
class CWatchStepList : public CSelectionList {
public:
    explicit CWatchStepList(CAddWatchNotificationDialog* dialog);

    bool AddStep(int64_t step_id, const CBrixString& name);
    // The ids of the checked rows, top to bottom.
    std::vector<int64_t> GetCheckedStepIds();

    bool CreateColumns() override;
    // Its one column fits the list; no width is kept.
    bool GetStoredColumnWidths(CBrixString*) override { return false; }
    bool StoreColumnWidths(const CBrixString&) override { return false; }
    void OnSelectionChanged() override;
    bool IsInputEnabled() override { return IsWindowEnabled(); }

private:
    CAddWatchNotificationDialog* dialog_;
};

// Add Item Watch (23020): how the user wants to hear of changes to the
// selected items (a message inside the system or an e-mail) and of which
// changes (any, or chosen kinds, optionally the arrival in chosen workflow
// steps). OK stays disabled while the answer would add no watch: an e-mail
// without an address, "Specific Change" with nothing checked, or "Workflow
// Step" without a step.
//
//   CAddWatchNotificationDialog dialog(frame, panel);
//   dialog.SetProductId(item.ProductID);
//   dialog.SetItemTypeId(item.ItemTypeID);
//   if (dialog.DoModal() == ui::IDOK) { ... GetWatchTypes(), GetStepIds() ... }
class CAddWatchNotificationDialog : public CClientNonResizableDialog {
public:
    // The kinds of change a watch reacts to.
    enum WatchType : int32_t {
        kAnyChange = 0,
        kAnyTransition = 1,
        kAssignmentChange = 2,
        kCommentChange = 3,
        kWorkflowStep = 4,
        kQuestionChange = 5,
    };
    enum NotificationType : int32_t { kSystemMessage = 0, kEmail = 1 };

    CAddWatchNotificationDialog(CMainFrame* frame, ui::Window* parent);

    // ---- Inputs, before DoModal ----
    void SetProductId(int64_t id) { product_id_ = id; }
    void SetItemTypeId(int64_t id) { item_type_id_ = id; }

    // ---- Results after IDOK ----
    int32_t GetNotificationType() const { return notification_type_; }
    const CBrixString& GetEmailAddress() const { return email_; }
    const std::vector<int32_t>& GetWatchTypes() const { return watch_types_; }
    const std::vector<int64_t>& GetStepIds() const { return step_ids_; }

    CWatchStepList& GetStepList() { return steps_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // The rules that tie the controls together; run after every click and
    // every change of the address or the step checks.
    void UpdateControls();

private:
    void FillSteps();
    void EnableControl(int32_t id, bool enable);
    bool IsChecked(int32_t id) { return IsDlgButtonChecked(id) != 0; }
    void Check(int32_t id, bool checked) { CheckDlgButton(id, checked ? 1 : 0); }
    // One of a pair of radio buttons chosen, the other cleared.
    void ChooseRadio(int32_t chosen, int32_t other);

    CMainFrame* frame_;
    CGroupBox notification_group_;
    CGroupBox watch_type_group_;
    CWatchStepList steps_;
    int64_t product_id_ = -1;
    int64_t item_type_id_ = -1;
    int32_t notification_type_ = kSystemMessage;
    CBrixString email_;
    std::vector<int32_t> watch_types_;
    std::vector<int64_t> step_ids_;
    bool updating_ = false;
};
