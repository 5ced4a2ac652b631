/*
 * Pairs the Add Template dialog's template with a callback that builds the dialog on the captured
 * frame and runs it modally.
 */
#include "client/main/tests/template_dialog_opening.h"

#include "client/collaboration/template_dialogs.h"

ui::testing::TemplateOpening AddTemplateOpening(CMainFrame* frame) {
    return {kDialogTemplate, [frame] {
                CAddTemplateDialog dialog(frame);
                dialog.DoModal();
            }};
}
