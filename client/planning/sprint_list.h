#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/shell/selection_dialog.h"
#include "desktop/ui/client_native_display_control.h"

class CClientDataSprintDefinition;
class CManageSprintsControl;
class CMainFrame;
class CTaskPanelControlBase;

// One row: a sprint, under its id.
class CManageSprintsDisplayEntry : public CSelectionListEntry {
public:
    explicit CManageSprintsDisplayEntry(int64_t sprint_id) : CSelectionListEntry(sprint_id) {}
    int64_t GetSprintId() const { return GetObjectId(); }
};

// The sprint list: name and description on one line, product, target
// release, start and end dates and the number of items; row image 1 while a
// sprint runs, 2 once it has ended. On every column the sprints that have
// not ended come first in ascending order and last in descending order.
// Its notifications go to its owner control (the picker's control passes
// them on to its dialog).
class CManageSprintsDisplay : public CSelectionList {
public:
    CManageSprintsDisplay();

    void SetOwnerControl(CManageSprintsControl* owner) { owner_control_ = owner; }

    // One row for the record; false for null, without a main frame, or when
    // the list refused it.
    bool AddSprintRow(const CClientDataSprintDefinition* record);
    // Image 1 or 2 from the owner's record; false without an owner or entry.
    bool UpdateEntryImage(CManageSprintsDisplayEntry* entry);
    // Selects the row of the sprint alone; false, with nothing selected, for
    // -1 or an id no row shows.
    bool SelectEntryById(int64_t sprint_id);

    bool CreateColumns() override;
    bool LoadImages() override;
    void Reload() override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override;
    void OnDeleteKey() override;
    void OnContextMenuRequested() override;

private:
    int CompareRows(void* a, void* b);

    CManageSprintsControl* owner_control_ = nullptr;
};

// The sprints the list shows: the main frame's sprint cache, all of it, or
// only the sprints of one product and target release when both filter ids
// are set. It keeps no records of its own. The panel shows it as a window
// with the list inside; the sprint picker's CSelectSprintDisplay derives
// from it, owning a list the picker places itself.
class CManageSprintsControl : public CClientNativeDisplayControl {
public:
    CManageSprintsControl();
    ~CManageSprintsControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetOwnerPanel(CTaskPanelControlBase* panel) { owner_panel_ = panel; }
    CManageSprintsDisplay& GetDisplay() { return list_; }
    void SetFilter(int64_t product_id, int64_t release_id) {
        product_filter_ = product_id;
        release_filter_ = release_id;
    }

    // Reloads the frame's sprint cache (under the wait cursor) and lists
    // the sprints the filter lets through; false when none was listed, there
    // is no frame or it is not connected.
    bool LoadSprints();
    // The rows again from the records; true when any row was added.
    bool RebuildList();
    // Removes the rows and forgets the records.
    void ClearAll();
    CClientDataSprintDefinition* FindRecordById(int64_t sprint_id) const;
    // The sprint of the first selected row; -1 when none.
    int64_t GetSelectedSprintId();

    // The list's notifications.
    virtual void OnSprintSelectionChanged();
    virtual void OnSprintActivated() { OnEditSprint(); }
    virtual void OnSprintRightClicked();
    virtual void DeleteSelectedSprints() { OnDeleteSprints(); }

    // ---- The commands (sprint_commands.cpp) ----
    // Whether the user may change every selected sprint: full control on
    // its product (a sprint or product not found passes).
    bool MayEditSelected();
    bool IsCommandEnabled(int32_t command);
    void OnAddSprint();
    // Sends the sprint only when its fields changed and its members only
    // when they changed: an OK after a look sends nothing.
    void OnEditSprint();
    void OnCopySprint();
    void OnDeleteSprints();
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

    // The window with the list filling it, loaded.
    bool CreateIn(ui::Window* parent, int32_t id);
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    // The list takes the keyboard.
    void OnSetFocus(ui::Window* old_focus) override;
    void OnClose() override;

private:
    // After a sprint was stored: its members sent, the list reloaded with
    // its row selected.
    void SendMembersAndShow(int64_t sprint_id, const std::vector<int64_t>& user_ids);

    CMainFrame* frame_ = nullptr;
    CTaskPanelControlBase* owner_panel_ = nullptr;
    CManageSprintsDisplay list_;
    std::map<int64_t, CClientDataSprintDefinition*> records_;
    int64_t product_filter_ = -1;
    int64_t release_filter_ = -1;
};
