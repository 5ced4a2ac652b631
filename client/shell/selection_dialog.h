#pragma once

#include <cstdint>
#include <vector>

#include "client/shell/client_column_view_control.h"
#include "desktop/ui/client_resizable_dialog.h"

class CClientOptions;
class CMainFrame;

// The numbers that tell one selection dialog from another.
struct SelectionDialogResources {
    int32_t template_id;
    int32_t clear_button;     // 0: the dialog has none
    int32_t position_option;  // a WindowPosition option
    int32_t help_topic;
};

// The life cycle the selection dialogs share: the list is made, filled and
// laid out at opening with the stored position; the buttons stand in a row
// at the bottom right (from the right: Help, Cancel, Clear, OK), 12 pixels
// from the edges and apart, with the list above them. The list has the
// keyboard at opening, and Tab follows the layout. OK takes the results,
// Cancel and Esc, the close box and a lost connection all end as Cancel with
// the none results. The position is stored at every end.
//
// The caller constructs the dialog, sets its frame and inputs, runs DoModal
// and reads the results on IDOK.
class CSelectionDialog : public CClientResizableDialog {
public:
    static constexpr int32_t kSpacing = 12;

    CSelectionDialog(CMainFrame* frame, const SelectionDialogResources& resources);

    CMainFrame* GetMainFrame() const;
    CClientOptions* GetClientOptions() const { return options_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool LayoutChildren() override { return LayoutControls(); }

    virtual bool SavePosition();
    virtual bool RestorePosition();
    virtual void OnSizeChanged() { LayoutControls(); }
    virtual void UpdateButtons() {}
    virtual bool LayoutControls();

    // The list's notifications.
    virtual void OnListSelectionChanged() { UpdateButtons(); }
    virtual void OnListDoubleClick();

    // Whether the Clear button shows.
    virtual bool IsClearShown() const { return resources_.clear_button != 0; }
    ui::Window* GetButton(int32_t id) const { return GetDlgItem(id); }

protected:
    // The member's list, made by the base at opening.
    virtual CClientColumnViewControl* GetList() = 0;
    // Fills the list at opening.
    virtual void Fill() = 0;
    // OK's results, taken from the list before it is emptied.
    virtual void TakeResults() = 0;
    // The results of a Cancel.
    virtual void SetNoneResults() = 0;
    virtual void OnClear() {}
    // Where the list starts; below the dialog's top by default.
    virtual int32_t GetListTop() { return kSpacing; }

    const SelectionDialogResources& resources_;

private:
    void EmptyList();
    // Tab visits the controls as the dialog shows them: row by row, each
    // row from the left.
    void OrderTabsAsShown();

    CClientOptions* options_ = nullptr;
};

// The list of a selection dialog: its owner hears of selection changes and
// double-clicks, F5 reloads it, and in check-box mode each row shows a check
// box and a click checks or unchecks a row (the selected rows are the
// checked ones). Each list keeps its widths in its own String option.
class CSelectionList : public CClientColumnViewControl {
public:
    explicit CSelectionList(int32_t widths_option) : widths_option_(widths_option) {}

    void SetOwner(CSelectionDialog* owner) { owner_ = owner; }
    CSelectionDialog* GetOwner() const { return owner_; }
    bool IsCheckBoxMode() const { return check_boxes_; }
    // The rows then show the check boxes of bitmap 21008.
    void SetCheckBoxMode(bool on);

    // F5.
    virtual void Reload() {}

    bool GetStoredColumnWidths(CBrixString* text) override;
    bool StoreColumnWidths(const CBrixString& text) override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;

private:
    int32_t widths_option_;
    CSelectionDialog* owner_ = nullptr;
    bool check_boxes_ = false;
};

// A list entry that carries the id of the server object it shows.
class CSelectionListEntry : public CColumnViewControlEntry {
public:
    explicit CSelectionListEntry(int64_t object_id) : object_id_(object_id) {}
    int64_t GetObjectId() const { return object_id_; }

private:
    int64_t object_id_;
};

// The object ids of a list's selected entries, in display order.
std::vector<int64_t> SelectedObjectIds(CColumnViewControl& list);
