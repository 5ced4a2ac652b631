#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client/shell/selection_dialog.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/text/brix_string.h"

class CClientDataBase;
class CClientDataItem;
class CItemHistoryControl;
class CMainFrame;

// One row: an edit or a workflow event of the item, whose record it owns.
class CItemHistoryControlDisplayEntry : public CColumnViewControlEntry {
public:
    explicit CItemHistoryControlDisplayEntry(std::unique_ptr<CClientDataBase> record);
    ~CItemHistoryControlDisplayEntry() override;
    const CClientDataBase* GetRecord() const { return record_.get(); }

private:
    std::unique_ptr<CClientDataBase> record_;
};

// The history list: one row per event, newest first after a load. It knows
// the names of the item's transitions for the Transition column.
class CItemHistoryControlDisplay : public CSelectionList {
public:
    enum Column : int32_t { kTimestamp, kUser, kEventType, kTransition, kFromStep, kToStep };
    static constexpr int32_t kWorkflowImage = 1;
    static constexpr int32_t kEditImage = 2;

    CItemHistoryControlDisplay();

    void SetOwnerControl(CItemHistoryControl* owner) { owner_control_ = owner; }
    // The transitions' names by id; empty before a load.
    std::map<int64_t, CBrixString>& GetTransitionNames() { return transition_names_; }

    bool CreateColumns() override;
    bool LoadImages() override;
    void Reload() override;

private:
    CItemHistoryControl* owner_control_ = nullptr;
    std::map<int64_t, CBrixString> transition_names_;
};

// The history of one item, read only: when it was created, each edit and
// each workflow transition, with the time and the user. The host sets the
// item (and keeps it) and asks for the load.
class CItemHistoryControl : public CClientNativeDisplayControl {
public:
    static constexpr ui::COLORREF kBackground = ui::RGB(238, 238, 244);

    CItemHistoryControl();
    ~CItemHistoryControl() override;

    void SetMainFrame(CMainFrame* frame);
    void SetItem(const CClientDataItem* item) { item_ = item; }
    CItemHistoryControlDisplay& GetDisplay() { return list_; }

    // Replaces every row with the item's edit and workflow history (a
    // failed request leaves its part out); true when any row was added.
    bool LoadHistory();
    // Every row gone.
    void ClearHistory();

    bool Create(ui::Window* parent, int32_t id) override;
    ui::COLORREF GetBackgroundColour() override { return kBackground; }
    // The host places the control.
    bool LayoutInParent() override { return false; }
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    // A row for the record unless its user is not cached (then it is
    // dropped); true when a row was added.
    bool AddRow(std::unique_ptr<CClientDataBase> record);

    CMainFrame* frame_ = nullptr;
    const CClientDataItem* item_ = nullptr;
    CItemHistoryControlDisplay list_;
};
