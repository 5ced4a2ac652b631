#pragma once

#include <cstdint>
#include <vector>

#include "admin/catalogue/groups_display.h"
#include "admin/catalogue/select_record_dialog.h"

// "Select Group": picks a security group, or none with Clear. The given
// group is selected when the dialog opens. OK is enabled while the list
// holds groups and one is selected or Clear was pressed; Clear while the
// list holds groups and it was not pressed since a row was last chosen.
// The window's place is kept in the options (29).
//
// The group commands of the groups panel work inside it on the chosen
// group, from its command bar, its popup and the Delete key: Add and Edit
// reload the list and choose that group, Copy reloads it and keeps the
// source chosen.
class CSelectGroupDialog : public CSelectRecordDialog {
public:
    // preselected_group_id: -1 for none.
    explicit CSelectGroupDialog(CMainFrame* frame, int64_t preselected_group_id = -1,
                                ui::Window* owner = nullptr);

    // The chosen group after OK: -1 when cleared; -1 after Cancel.
    int64_t GetGroupId() const { return group_id_; }
    bool WasCleared() const { return cleared_; }
    CManageGroupsDisplay& GetList() { return list_; }
    CAdminListDisplay& GetSelectList() override { return list_; }

    void UpdateControls() override;
    void OnClear();

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnListSelectionChanged() override;
    void OnListDeleteKey() override;
    void OnListRowRightClicked() override;

protected:
    void LoadList() override;
    bool HasChoice() override;
    void ClearChoice() override { group_id_ = -1; }
    std::vector<ui::Button*> GetButtonRow() override { return {&ok_, &clear_, &cancel_, &help_}; }

private:
    // Runs a group command; false when the id is not one.
    bool RunGroupCommand(int32_t id);
    void AddOrEditGroup(CAdminDataGroup* edited);
    // The list reloaded with the group chosen (when it is listed).
    void ReloadChoosing(int64_t group_id);

    CManageGroupsDisplay list_{EAdminList::kSelectGroup};
    ui::Button clear_;
    int64_t group_id_;
    bool cleared_ = false;
};
