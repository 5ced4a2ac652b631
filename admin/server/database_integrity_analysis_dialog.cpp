/*
 * Runs one integrity analysis and shows its outcome. OnOK locks the buttons, waits for the
 * server's answer within the same call, looks the code up in the outcome table and closes the
 * dialog. The table ties each code to its text and message style, so telling a further outcome
 * takes only another row.
 */
#include "admin/server/database_integrity_analysis_dialog.h"

#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kButtons[] = {ui::IDOK, ui::IDCANCEL, ui::ID_HELP};

// What each outcome shows; other codes show nothing.
struct Outcome {
    int32_t result;
    int32_t string_id;
    uint32_t flags;
};
constexpr Outcome kOutcomes[] = {
    {CDatabaseIntegrityAnalysisDialog::kAllTestsPassed, IDS_ANALYSIS_PASSED,
     ui::MB_OK | ui::MB_ICONINFORMATION},
    {CDatabaseIntegrityAnalysisDialog::kErrorsFound, IDS_ANALYSIS_ERRORS_FOUND,
     ui::MB_OK | ui::MB_ICONERROR},
    {CDatabaseIntegrityAnalysisDialog::kAnalysisFailed, IDS_ANALYSIS_FAILED,
     ui::MB_OK | ui::MB_ICONERROR},
};

}  // namespace

CDatabaseIntegrityAnalysisDialog::CDatabaseIntegrityAnalysisDialog(CMainFrame* frame)
    : CAdminNonResizableDialog(IDD_DATABASE_INTEGRITY_ANALYSIS, frame) {}

bool CDatabaseIntegrityAnalysisDialog::OnInitDialog() {
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    for (const int32_t id : kButtons) {
        GetDlgItem(id)->EnableWindow(true);
    }
    return result;
}

void CDatabaseIntegrityAnalysisDialog::OnOK() {
    // Locked before the request, so neither OK nor Cancel can be pressed while it runs. Nothing
    // unlocks them again, because every path from here ends the dialog.
    for (const int32_t id : kButtons) {
        GetDlgItem(id)->EnableWindow(false);
    }
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr) {
        SetCursorShape(ui::CursorShape::Wait);
        const int32_t result = frame->GetAdminInterface().AnalyzeDatabaseIntegrity();
        SetCursorShape(ui::CursorShape::Arrow);
        // Code 1, for example, matches the second row and shows the errors found text with the
        // error icon.
        for (const Outcome& outcome : kOutcomes) {
            if (outcome.result == result) {
                frame->ShowMessageByIdFormat(this, outcome.string_id, outcome.flags);
            }
        }
        frame->GetMainDisplay().ResetToDefaultPanel();
    }
    // The dialog ends with IDOK whatever the analysis found, so its result does not tell the
    // outcome.
    EndDialog(ui::IDOK);
}

void CDatabaseIntegrityAnalysisDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicIntegrityAnalysis);
    }
}
