#pragma once

#include <cstdint>
#include <vector>

#include "client/collaboration/navigation_display.h"
#include "client/collaboration/navigation_display_owner.h"
#include "desktop/ui/client_resizable_dialog.h"

class CMainFrame;
class CSelectConversationGroupDialog;

// The picker's tree: every group, loaded and expanded at opening, with the
// current parent selected; topics are not listed.
class CSelectConversationGroupDisplay : public CNavigationDisplay {
public:
    void SetDialog(CSelectConversationGroupDialog* dialog) { dialog_ = dialog; }

    // Needs the frame, the dialog and a current parent group: without
    // them the tree keeps its root level.
    bool LoadTree();
    bool LoadTopics(int64_t) override { return false; }
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

private:
    CSelectConversationGroupDialog* dialog_ = nullptr;
};

// Select New Parent Conversation Group (23044): the group a group or a
// topic moves to. OK is off on the current parent, and, when a group
// moves, on a group already holding one of its name and on the moved group
// and every group below it. The results: the chosen group (valid while the
// dialog lives), its id and the id path, the chosen group first and the
// root group last.
class CSelectConversationGroupDialog : public CClientResizableDialog, public CNavigationDisplayOwner {
public:
    static constexpr int32_t kSpacing = 12;

    explicit CSelectConversationGroupDialog(CMainFrame* frame);

    // ---- Inputs (not owned) ----
    void SetCurrentParent(const CClientDataConversationGroup* group) { current_parent_ = group; }
    void SetMovedGroup(const CClientDataConversationGroup* group) { moved_group_ = group; }
    void SetMovedTopic(const CClientDataConversationDocument* topic) { moved_topic_ = topic; }
    const CClientDataConversationGroup* GetCurrentParent() const { return current_parent_; }

    // ---- Results after OK ----
    const CClientDataConversationGroup* GetChosenGroup() const { return chosen_; }
    int64_t GetChosenGroupId() const { return chosen_id_; }
    const std::vector<int64_t>& GetIdPath() const { return id_path_; }

    CSelectConversationGroupDisplay& GetTree() { return tree_; }
    // Whether OK may take the selected entry.
    bool CanChoose() const;
    void UpdateButtons();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool LayoutChildren() override { return LayoutControls(); }
    bool LayoutControls();

    // The tree's notifications.
    bool OnSelectionChanged() override;
    void OnContextMenu(ui::Point screen) override;

private:
    CMainFrame* frame_;
    CSelectConversationGroupDisplay tree_;
    const CClientDataConversationGroup* current_parent_ = nullptr;
    const CClientDataConversationGroup* moved_group_ = nullptr;
    const CClientDataConversationDocument* moved_topic_ = nullptr;
    const CClientDataConversationGroup* chosen_ = nullptr;
    int64_t chosen_id_ = -1;
    std::vector<int64_t> id_path_;
};
