#pragma once

#include <cstdint>

#include "desktop/ui/column_view_control.h"
#include "desktop/ui/find_dialog.h"
#include "foundation/text/brix_string.h"

class CApplicationMainFrame;
class COptions;

// The list base both desktop programs put under their lists: the find
// dialog on Ctrl+F and on the Find command, Ctrl+W to fit every column and
// keep the fitted widths, and the column widths kept as a text of "%ld"
// widths joined by "," in an option of the list's own. Stored widths win over
// automatic fitting; widths are stored only when the user drags a divider or
// presses Ctrl+W.
class CStoredLayoutColumnViewControl : public CColumnViewControl {
public:
    explicit CStoredLayoutColumnViewControl(const FindDialogResources& find_resources);

    // The stored layout text; the defaults keep nothing.
    virtual bool GetColumnLayout(CBrixString* text);
    virtual bool SetColumnLayout(const CBrixString& text);
    // The options the find dialog keeps its text and position in; null for
    // none.
    virtual COptions* GetListOptions() { return nullptr; }
    // Shows a message of the list (the find dialog's "not found"); the
    // button pressed.
    virtual int32_t ShowListMessage(const CBrixString& text, uint32_t flags);

    // Runs the find dialog on this list, then clears the find mark.
    virtual void ShowFindDialog();
    // The frame whose open dialogs a lost connection closes (the find
    // dialog is one); null for none.
    virtual CApplicationMainFrame* GetDialogFrame() { return nullptr; }
    bool SaveColumnLayout();
    // True when a stored width was applied.
    bool RestoreColumnLayout();
    // Ctrl+W: fit every column, then store the widths.
    bool ResetColumnLayout();

    // A negative width is written as this value (0 writes it as it is).
    void SetNegativeWidthStoredAs(int32_t width) { negative_width_stored_as_ = width; }

    bool AutoSizeColumns() override;
    // Stores the widths after the user dragged a divider.
    void OnColumnDragged(int32_t column) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;

private:
    const FindDialogResources& find_resources_;
    int32_t negative_width_stored_as_ = 0;
};
