#pragma once

#include "admin/shell/ui/admin_non_resizable_dialog.h"

// "Database Integrity Analysis": asks the server to check its database
// (request 352) and tells the outcome; the server also records it in the
// results that the backup dialog lists. The dialog closes after one run.
class CDatabaseIntegrityAnalysisDialog : public CAdminNonResizableDialog {
public:
    // The outcomes of request 352.
    enum : int32_t { kAllTestsPassed = 0, kErrorsFound = 1, kAnalysisFailed = 2 };

    explicit CDatabaseIntegrityAnalysisDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
};
