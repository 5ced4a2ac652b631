#pragma once

#include <cstdint>

#include "desktop/ui/stored_layout_column_view.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// The base of every list of the administrator: the find dialog (Ctrl+F and
// the Find command), Ctrl+W to fit the columns and keep them, and the column
// widths kept in the list's own String option of the administrator's
// options (a negative width stored as 80). Each list names its option.
class CAdminColumnViewControl : public CStoredLayoutColumnViewControl {
public:
    static constexpr int32_t kNegativeWidthStoredAs = 80;

    CAdminColumnViewControl();

    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }
    CApplicationMainFrame* GetDialogFrame() override;

    // The String option that holds this list's layout.
    virtual int32_t GetColumnLayoutOptionId() const = 0;

    bool GetColumnLayout(CBrixString* text) override;
    bool SetColumnLayout(const CBrixString& text) override;
    COptions* GetListOptions() override;
    int32_t ShowListMessage(const CBrixString& text, uint32_t flags) override;

    // No row selected; sorted by the first column, ascending (or
    // descending).
    bool ResetSort(bool descending = false);

    bool OnCommand(int32_t id, int32_t code) override;

private:
    CMainFrame* frame_ = nullptr;
};
