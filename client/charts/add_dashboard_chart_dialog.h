#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// Add Dashboard Chart (23012): one drop-down list of the twenty chart kinds;
// OK keeps the chosen kind.
class CAddDashboardSummaryChartDialog : public CClientNonResizableDialog {
public:
    explicit CAddDashboardSummaryChartDialog(CMainFrame* frame);

    // The chosen kind; 0 until OK.
    int32_t GetChartKind() const { return chart_kind_; }
    // The chart kind of a list text; 0 for a text that names none.
    static int32_t KindOfName(const CBrixString& text);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;

private:
    CMainFrame* frame_;
    int32_t chart_kind_ = 0;
};
