#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

class CStoredLayoutColumnViewControl;

// The numbers a program gives its find dialog: the template and its
// controls, the two "not found" texts (each with one %s for the searched
// text) and the options that keep the last search text and the dialog's
// position.
struct FindDialogResources {
    int32_t template_id;
    int32_t text_edit;
    int32_t case_box;
    int32_t previous_button;
    int32_t next_button;
    int32_t no_more_text;    // not found after an earlier match
    int32_t not_found_text;  // not found at all
    int32_t find_text_option;
    int32_t position_option;
};

// "Find Text": searches a list's cell texts forward (Next) or backward
// (Previous) from the last match, the list selecting and marking each match.
// A failed search tells the user and starts over: the following failure
// reports the text as not found at all. There is no OK or Cancel; the dialog
// is closed from its title bar, and keeps its position and text. With a
// frame set, a lost connection closes it like every other dialog.
class CFindDialog : public CClientNonResizableDialog {
public:
    CFindDialog(const FindDialogResources& resources, CStoredLayoutColumnViewControl* list,
                ui::Window* owner);

    bool FindNext();
    bool FindPrevious();

    bool HasFound() const { return found_; }
    int32_t GetRow() const { return row_; }
    int32_t GetColumn() const { return column_; }
    const CBrixString& GetSearchText() const { return text_; }

    bool OnInitDialog() override;
    void OnCancel() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    // Takes the edit's text and keeps it in the options; false when there
    // is nothing to search.
    bool ReadSearchText();
    void Restart();
    void ReportNotFound();

    const FindDialogResources& resources_;
    CStoredLayoutColumnViewControl* list_;
    ui::Edit edit_;
    ui::Button case_box_;
    ui::Button previous_;
    ui::Button next_;
    CBrixString text_;
    int32_t row_ = 0;
    int32_t column_ = 0;
    bool found_ = false;
};
