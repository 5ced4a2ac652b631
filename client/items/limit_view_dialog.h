#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// Limit View to Matching Text (23039): the text the item grid is thinned out
// by, and whether it is matched case-sensitively and in the comments too.
// It opens with the last text searched for (option 105, shared with the
// lists' Find dialog), Search Comments ticked and Case Sensitive clear: the
// flags belong to one run, the text is kept for the next. OK is enabled
// while there is a text; OK stores the text and the dialog's position
// (option 140).
//
//   CLimitViewToMatchingTextDialog dialog(frame, panel);
//   if (dialog.DoModal() == ui::IDOK)
//       grid.LimitToMatchingText(dialog.GetText(), dialog.IsCaseSensitive(),
//                                dialog.IsSearchComments());
class CLimitViewToMatchingTextDialog : public CClientNonResizableDialog {
public:
    CLimitViewToMatchingTextDialog(CMainFrame* frame, ui::Window* parent = nullptr);

    // ---- Results after IDOK ----
    const CBrixString& GetText() const { return text_; }
    bool IsCaseSensitive() const { return case_sensitive_; }
    bool IsSearchComments() const { return search_comments_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // Takes the field's text and enables OK when it is not empty.
    void UpdateOKButton();

private:
    CMainFrame* frame_;
    CBrixString text_;
    bool case_sensitive_ = false;
    bool search_comments_ = true;
};
