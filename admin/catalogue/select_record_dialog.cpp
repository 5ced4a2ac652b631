/*
 * Carries the common course of the dialogs that pick a record from a list. OnInitDialog restores
 * the window's place, creates the list, lets the subclass fill it through LoadList, and then lays
 * out and enables the controls. Later selection changes reach UpdateControls, which asks the
 * subclass's HasChoice about OK. Subclasses supply the list, the choice and their own OnOK, while
 * storing the place and cancelling are handled here.
 */
#include "admin/catalogue/select_record_dialog.h"

#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/work_area_placement.h"

namespace {

constexpr int32_t kMargin = 10;
constexpr int32_t kButtonGap = 8;

// Null without a frame; callers then neither restore nor store the window's place.
CAdministratorOptions* OptionsOf(CMainFrame* frame) {
    return frame != nullptr ? frame->GetAdministratorOptions() : nullptr;
}

}  // namespace

CSelectRecordDialog::CSelectRecordDialog(const Definition& definition, CMainFrame* frame,
                                         ui::Window* owner)
    : CAdminResizableDialog(definition.template_id, frame, owner), definition_(definition) {
    BindControl(ui::IDOK, &ok_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::ID_HELP, &help_);
}

bool CSelectRecordDialog::OnInitDialog() {
    CAdminResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    if (CAdministratorOptions* options = OptionsOf(frame)) {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        // A stored place without a positive size is ignored. The option holds a width and height,
        // the rectangle edges: 100, 50, 400, 300 becomes 100, 50, 500, 350.
        if (options->GetWindowPosition(definition_.position_option, &left, &top, &width, &height) &&
            width > 0 && height > 0) {
            ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
        }
    }
    CAdminListDisplay& list = GetSelectList();
    list.SetMainFrame(frame);
    // The owner is set before LoadList, so a selection made while loading can already reach this
    // dialog.
    list.SetListOwner(this);
    if (list.CreateDefault(this, ui::Rect{kMargin, kMargin, 200, 100})) {
        list.SetDlgCtrlID(definition_.list_control);
        LoadList();
    }
    LayoutChildren();
    GrowToShowColumns(list, 2 * kMargin);
    // Chosen while the list was still small: in view at its final size,
    // scrolled from the top only as far as it needs. A dialog not yet shown
    // hears of its new size only as it shows: the list takes it now.
    if (list.GetFirstSelectedRecordId() != -1) {
        LayoutChildren();
        list.SetTopRow(0);
        list.ScrollIntoView(list.GetCaretRow());
    }
    UpdateControls();
    list.SetFocus();
    return false;
}

int32_t CSelectRecordDialog::GetListTop(const ui::Rect& layout) const {
    return layout.top + kMargin;
}

bool CSelectRecordDialog::LayoutChildren() {
    CAdminListDisplay& list = GetSelectList();
    // Layout can be asked for before the list exists; nothing is moved until both the list and OK
    // are there.
    if (!list.IsWindow() || !ok_.IsWindow()) {
        return false;
    }
    const ui::Rect client = GetLayoutRect();
    const ui::Rect button = ok_.GetWindowRect();
    const int32_t width = button.Width();
    const int32_t height = button.Height();
    const int32_t top = client.bottom - kMargin - height;
    std::vector<ui::Button*> row = GetButtonRow();
    int32_t right = client.right - kMargin;
    // Placed from the right edge leftwards, all in the size of OK. With a client right edge of 500
    // and buttons 80 wide, the right edges are 490, 402 and 314.
    for (auto each = row.rbegin(); each != row.rend(); ++each) {
        (*each)->MoveWindow(ui::Rect{right - width, top, right, top + height});
        right -= width + kButtonGap;
    }
    list.MoveWindow(
        ui::Rect{client.left + kMargin, GetListTop(client), client.right - kMargin, top - kMargin});
    return true;
}

void CSelectRecordDialog::UpdateControls() {
    if (ok_.IsWindow()) {
        ok_.EnableWindow(HasChoice());
    }
}

void CSelectRecordDialog::OnListRowDoubleClicked() {
    // OK is brought up to date first, so that the test below sees the row just clicked and not an
    // older state.
    UpdateControls();
    if (ok_.IsWindowEnabled()) {
        OnOK();
    }
}

void CSelectRecordDialog::StorePosition() {
    if (CAdministratorOptions* options = OptionsOf(GetMainFrame())) {
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(definition_.position_option, place.left, place.top,
                                   place.Width(), place.Height());
    }
}

void CSelectRecordDialog::OnCancel() {
    StorePosition();
    ClearChoice();
    CAdminResizableDialog::OnCancel();
}

void CSelectRecordDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(definition_.help_topic);
    }
}
