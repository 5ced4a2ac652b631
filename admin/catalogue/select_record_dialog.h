#pragma once

#include <cstdint>
#include <vector>

#include "admin/catalogue/admin_list_display.h"
#include "admin/shell/ui/admin_resizable_dialog.h"
#include "platform/ui/button.h"

// The base of the administrator's selection dialogs: one list above a row
// of buttons at the bottom right (OK, Cancel, Help and any the dialog
// adds). The window's place comes back from an option when the dialog
// opens and is stored by OK and Cancel alike; OK is enabled while a choice
// is made, and a double-click on a row confirms it.
class CSelectRecordDialog : public CAdminResizableDialog, public CAdminListOwner {
public:
    struct Definition {
        int32_t template_id;
        int32_t list_control;
        int32_t position_option;  // the window position option
        int32_t help_topic;
    };

    CSelectRecordDialog(const Definition& definition, CMainFrame* frame, ui::Window* owner);

    virtual CAdminListDisplay& GetSelectList() = 0;
    // OK follows HasChoice; a subclass with more buttons extends it.
    virtual void UpdateControls();

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnHelp() override;
    bool LayoutChildren() override;

    void OnListSelectionChanged() override { UpdateControls(); }
    void OnListRowDoubleClicked() override;

protected:
    // Whether OK may take the dialog's choice.
    virtual bool HasChoice() = 0;
    // Fills the list once it exists; RefreshList by default.
    virtual void LoadList() { GetSelectList().RefreshList(); }
    // Forgets the choice: Cancel's result.
    virtual void ClearChoice() = 0;
    // The buttons of the bottom row, left to right.
    virtual std::vector<ui::Button*> GetButtonRow() { return {&ok_, &cancel_, &help_}; }
    // The list's top edge in the layout rectangle.
    virtual int32_t GetListTop(const ui::Rect& layout) const;
    void StorePosition();

    ui::Button ok_;
    ui::Button cancel_;
    ui::Button help_;

private:
    Definition definition_;
};
