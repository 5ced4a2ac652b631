/*
 * Lets the user pick a pen width from a list of whole pixels and hands it back through the public
 * width field. OnInitDialog fills the list and selects the caller's value, and OnOK parses the
 * chosen entry's text back into width, so the frame and the width have to be set before the dialog
 * is shown.
 */
#include "client/textedit/text_edit_line_setup_dialog.h"

#include <cstdio>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/textedit/text_edit_main_frame.h"
#include "platform/ui/messages.h"

namespace res = text_editor_resources;

CTextEditLineSetupDialog::CTextEditLineSetupDialog(ui::Window* owner)
    : CClientNonResizableDialog(res::kLineSetupDialog, owner) {
    BindControl(res::kLineSetupWidth, &width_list_);
}

bool CTextEditLineSetupDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    if (main_frame_ != nullptr) {
        width_list_.ResetContent();
        // Entries run upwards without gaps, so an entry's index is its width less kMinWidth: width
        // 3 stands at index 2.
        for (int32_t entry = kMinWidth; entry <= kMaxWidth; ++entry) {
            CBrixString text;
            text.FormatAnsi("%ld", static_cast<long>(entry));
            width_list_.AddString(text);
        }
        // No entry for a width outside the list.
        width_list_.SetCurSel(width >= kMinWidth && width <= kMaxWidth ? width - kMinWidth : -1);
    }
    return result;
}

void CTextEditLineSetupDialog::OnOK() {
    const int32_t selected = width_list_.GetCurSel();
    if (selected >= 0) {
        CBrixString text = width_list_.GetLBText(selected);
        long value = 0;
        if (!text.IsEmpty() && std::sscanf(text.GetAnsi(), "%ld", &value) == 1) {
            width = static_cast<int32_t>(value);
        }
    }
    EndDialog(ui::IDOK);
}

void CTextEditLineSetupDialog::OnHelp() {
    if (main_frame_ != nullptr) {
        main_frame_->ShowHelpTopic(res::kLineSetupHelpTopic);
    }
    Invalidate();
}
