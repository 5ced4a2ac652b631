#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// Add Item Filter (23014): asks for the name and the description under which
// the current item filter is saved. It sends nothing; the caller reads the
// two texts after IDOK, taken as typed. OK is enabled while there is a name;
// a name that is one blank alone is emptied at once.
//
//   CAddItemFilterDialog dialog(frame, this);
//   if (dialog.DoModal() == ui::IDOK) use(dialog.GetName(), dialog.GetDescription());
class CAddItemFilterDialog : public CClientNonResizableDialog {
public:
    CAddItemFilterDialog(CMainFrame* frame, ui::Window* parent);

    // ---- Inputs (shown at opening) and results ----
    void SetName(const CBrixString& name) { name_ = name; }
    void SetDescription(const CBrixString& description) { description_ = description; }
    const CBrixString& GetName() const { return name_; }
    const CBrixString& GetDescription() const { return description_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    virtual void UpdateOKButton();

protected:
    CAddItemFilterDialog(CMainFrame* frame, ui::Window* parent, int32_t template_id,
                         int32_t help_topic);

private:
    CMainFrame* frame_;
    int32_t help_topic_;
    CBrixString name_;
    CBrixString description_;
    // Change notices are ignored until the fields hold their first texts.
    bool ready_ = false;
};

// Edit Item Filter (23034): the same fields, opened with a saved filter's
// name and description (SetName, SetDescription).
class CEditItemFilterDialog : public CAddItemFilterDialog {
public:
    CEditItemFilterDialog(CMainFrame* frame, ui::Window* parent);
};
