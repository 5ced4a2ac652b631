#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/record_map.h"
#include "admin_protocol/catalogue_records.h"
#include "admin/catalogue/select_record_dialog.h"
#include "platform/ui/button.h"

// The list of the deleted-step assignment: its column layout is not kept.
class CStepMappingDisplay : public CAdminListDisplay {
public:
    CStepMappingDisplay();
    bool SetColumnLayout(const CBrixString&) override { return false; }
};

// "Manage Deleted Step Assignment": before a workflow is saved without
// some of its steps, each removed step that still holds items gets a step
// of the workflow to move them to. OK is enabled once every row has one;
// the result then maps each removed step to its target.
//
// Use: AddStepEntries (the steps the workflow keeps), CollectStepsWithItems
// (asks the server which removed steps hold items), DoModal, then
// GetMapping after IDOK. Without such a step the dialog says so and ends as
// cancelled.
class CManageStepMappingDialog : public CSelectRecordDialog {
public:
    explicit CManageStepMappingDialog(CMainFrame* frame, ui::Window* owner = nullptr);

    bool AddStepEntries(const std::set<int64_t>& kept_steps);
    bool CollectStepsWithItems(int64_t workflow_id, const std::set<int64_t>& removed_steps);
    // Removed step id -> the step its items move to.
    const std::map<int64_t, int64_t>& GetMapping() const { return mapping_; }
    CStepMappingDisplay& GetList() { return list_; }
    // The steps the picker leaves out: every step not in the workflow.
    const std::set<int64_t>& GetExcludedSteps() const { return excluded_; }
    // Gives the selected row its target, as "Select" does.
    void AssignSelected(int64_t target_step_id);
    void OnSelect();

    CAdminListDisplay& GetSelectList() override { return list_; }
    void UpdateControls() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int32_t id, int32_t code) override;

    void OnListRowClicked() override { UpdateControls(); }
    void OnListRowDoubleClicked() override { OnSelect(); }

protected:
    // Every row has a step to move to.
    bool HasChoice() override;
    void LoadList() override;
    void ClearChoice() override { mapping_.clear(); }
    std::vector<ui::Button*> GetButtonRow() override { return {&ok_, &select_, &cancel_, &help_}; }

private:
    struct Row {
        int64_t target = -1;
    };
    CBrixString StepName(int64_t id);

    CStepMappingDisplay list_;
    ui::Button select_;
    std::set<int64_t> kept_;
    std::map<int64_t, Row> rows_;
    CRecordMap<CKorvaneDataWorkflowStep> catalogue_;
    std::set<int64_t> excluded_;
    std::map<int64_t, int64_t> mapping_;
};
