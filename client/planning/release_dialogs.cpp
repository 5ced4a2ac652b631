/*
 * Runs the dialogs that add, edit or copy a product release. The shared base fills the fields,
 * keeps OK in step with them, sends the request and reports a refusal, while the derived dialogs
 * supply the starting values through LoadStart and the server call through Send. On OK the fields
 * are read again and checked, and the dialog closes with IDOK only when Send returns 0. After a
 * refusal it stays open so that the user can correct the entry.
 */
#include "client/planning/release_dialogs.h"

#include "client/planning/message_text.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/select_catalogue_dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// The entries are positional and must follow the member order of ReleaseDialogResources. The 0
// means there is no separate text for a release that has a definition, so MessageFor uses the
// failure text.
const ReleaseDialogResources kAddRelease = {
    kDialogAddRelease,        kAddReleaseVersion,        kAddReleaseDescription,
    kAddReleaseProductName,   kAddReleaseChooseProduct,  kStringAddingRelease,
    kHelpAddRelease,          kStringAddReleaseExists,   kStringAddReleaseNoRights,
    0,                        kStringAddReleaseFailed,
};

// Shares its template with the add dialog; CAddProductReleaseDialog::OnInitDialog sets the caption
// that tells them apart.
const ReleaseDialogResources kEditRelease = {
    kDialogAddRelease,          kAddReleaseVersion,
    kAddReleaseDescription,     kAddReleaseProductName,
    kAddReleaseChooseProduct,   kStringUpdatingRelease,
    kHelpEditRelease,           kStringUpdateReleaseExists,
    kStringUpdateReleaseNoRights, kStringUpdateReleaseHasDefinition,
    kStringUpdateReleaseFailed,
};

const ReleaseDialogResources kCopyRelease = {
    kDialogCopyRelease,       kCopyReleaseVersion,       kCopyReleaseDescription,
    kCopyReleaseProductName,  0,                         kStringCopyingRelease,
    kHelpCopyRelease,         kStringCopyReleaseExists,  kStringCopyReleaseNoRights,
    0,                        kStringCopyReleaseFailed,
};

constexpr ui::COLORREF kMissingProductColour = ui::RGB(255, 0, 0);

}  // namespace

// ---- The shared part ----

CReleaseDialog::CReleaseDialog(CMainFrame* frame, const ReleaseDialogResources& resources)
    : CClientNonResizableDialog(resources.template_id, frame), frame_(frame), resources_(resources) {
    SetFrame(frame);
    BindControl(resources.product_name, &product_field_);
}

bool CReleaseDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    // Comes before LoadStart, which looks the product name up in this cache.
    if (frame_ != nullptr) {
        frame_->ReloadProductCache();
    }
    LoadStart();
    // The returned text is kept because ReadFields hands it to SentFieldText, so both fields must
    // be shown before UpdateOkState first reads them.
    shown_version_ = ShowFieldText(GetDlgItem(resources_.version), version_);
    shown_description_ = ShowFieldText(GetDlgItem(resources_.description), description_);
    UpdateOkState();
    // Set last, so that changes reported while the fields are being filled are ignored. Otherwise
    // ReadFields could overwrite description_ before it had been shown.
    initialised_ = true;
    return result;
}

void CReleaseDialog::SetStart(int64_t product_id, const CBrixString& version,
                              const CBrixString& description) {
    product_id_ = product_id;
    version_ = version;
    description_ = description;
}

// A product missing from the cache changes only the display: product_id_ keeps its value, and OnOK
// makes its own check.
void CReleaseDialog::ShowProductName(bool prompt_when_missing) {
    const CClientDataProduct* product = frame_ != nullptr ? frame_->FindProduct(product_id_) : nullptr;
    if (product != nullptr) {
        product_field_.text_colour = ui::RGB(0, 0, 0);
        product_field_.SetDisplayText(product->Name);
    } else if (prompt_when_missing) {
        product_field_.text_colour = kMissingProductColour;
        product_field_.SetDisplayText(ui::Resources::String(kStringSelectProductPrompt));
    } else {
        product_field_.SetDisplayText(CBrixString());
    }
    product_field_.Invalidate();
}

void CReleaseDialog::ReadFields() {
    for (int32_t id : {resources_.version, resources_.description}) {
        // A field holding exactly one space counts as empty and is cleared before it is read.
        if (GetDlgItemText(id) == CBrixString(" ")) {
            SetDlgItemText(id, CBrixString());
        }
    }
    version_ = SentFieldText(GetDlgItem(resources_.version), shown_version_);
    description_ = SentFieldText(GetDlgItem(resources_.description), shown_description_);
}

// Reads the fields first so the test sees the current text. A version and a product are required;
// the description may be empty.
void CReleaseDialog::UpdateOkState() {
    if (frame_ == nullptr) {
        return;
    }
    ReadFields();
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        ok->EnableWindow(!version_.IsEmpty() && product_id_ != -1);
    }
}

bool CReleaseDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::EN_CHANGE && (id == resources_.version || id == resources_.description)) {
        if (initialised_) {
            UpdateOkState();
        }
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

// These codes are not those of the component calls in CProductDefinitionEditor, where 1 means no
// rights and 3 already present. Any other value, such as the 5 set in OnOK, gives the failure
// text.
int32_t CReleaseDialog::MessageFor(int32_t result) const {
    switch (result) {
    case 1:
        return resources_.exists_text;
    case 2:
        return resources_.no_rights_text;
    case 4:
        return resources_.has_definition_text != 0 ? resources_.has_definition_text
                                                   : resources_.failure_text;
    default:
        return resources_.failure_text;
    }
}

void CReleaseDialog::OnOK() {
    if (frame_ == nullptr) {
        // Nothing can be sent: no release exists, so none is reported.
        EndDialog(ui::IDCANCEL);
        return;
    }
    ReadFields();
    // Repeats the condition of the OK button and leaves the dialog open without a message.
    if (product_id_ == -1 || version_.IsEmpty()) {
        return;
    }
    if (ChangesNothing()) {
        // A look is no change: it ends as Cancel and sends nothing.
        EndDialog(ui::IDCANCEL);
        return;
    }
    const CClientDataProduct* product = frame_->FindProduct(product_id_);
    // Stands when the product is not in the cache: nothing is sent and the failure text is shown.
    int32_t result = 5;
    if (product != nullptr) {
        frame_->SetCursorShape(ui::CursorShape::Wait);
        frame_->SetStatusTextById(resources_.status_text);
        result = Send();
        frame_->ClearStatusText();
        frame_->SetCursorShape(ui::CursorShape::Arrow);
    }
    if (result == 0) {
        EndDialog(ui::IDOK);
        return;
    }
    // A product gone from the cache is refused here: the caller would
    // otherwise record a release that was never made.
    const CBrixString product_name = product != nullptr ? product->Name : product_field_.GetWindowText();
    const int32_t text = MessageFor(result);
    // The text for missing rights takes only the product name; the others take the version and
    // then the product name, so the arguments must match the chosen text.
    const CBrixString message = text == resources_.no_rights_text
                                    ? FormatMessageText(text, product_name)
                                    : FormatMessageText(text, version_, product_name);
    frame_->ShowMessageBox(this, message, ui::MB_ICONERROR);
    if (text == resources_.no_rights_text) {
        frame_->OnRightsRefused();
    }
    // The dialog is still open here, and the focus returns to the version for another try.
    if (ui::Window* version = GetDlgItem(resources_.version)) {
        version->SetFocus();
    }
}

void CReleaseDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(resources_.help_topic);
    }
}

// ---- Add and edit ----

CAddProductReleaseDialog::CAddProductReleaseDialog(CMainFrame* frame,
                                                   CClientDataProductRelease* edited)
    : CReleaseDialog(frame, edited != nullptr ? kEditRelease : kAddRelease),
      edited_(edited),
      product_choice_(edited == nullptr) {}

// A null edited_ means a new release. product_choice_ starts true for an add and false for an
// edit, which disables the button that chooses a product.
bool CAddProductReleaseDialog::OnInitDialog() {
    const bool result = CReleaseDialog::OnInitDialog();
    SetWindowText(ui::Resources::String(edited_ != nullptr ? kStringEditReleaseCaption
                                                           : kStringAddReleaseCaption));
    if (ui::Window* choose = GetDlgItem(kAddReleaseChooseProduct)) {
        choose->EnableWindow(product_choice_);
    }
    return result;
}

// SetStart has to come first, because ShowProductName looks up product_id_.
void CAddProductReleaseDialog::LoadStart() {
    if (edited_ != nullptr) {
        SetStart(edited_->ProductID, edited_->Version, edited_->Description);
    }
    ShowProductName(true);
}

bool CAddProductReleaseDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kAddReleaseChooseProduct && code == ui::BN_CLICKED) {
        ChooseProduct();
        return true;
    }
    // Everything else must reach the base, which updates the OK button when a text changes.
    return CReleaseDialog::OnCommand(id, code);
}

void CAddProductReleaseDialog::ChooseProduct() {
    if (frame_ == nullptr) {
        return;
    }
    int32_t answer = ui::IDCANCEL;
    int64_t chosen = -1;
    {
        // The picker lives in its own block so that it is destroyed before this window is brought
        // forward; its answer and id are copied out first.
        CSelectProductDialog picker(frame_);
        picker.SetFrame(frame_);
        answer = picker.DoModal();
        chosen = picker.GetChosenId();
    }
    // The picker hands the activation back to the frame as it goes; this
    // dialog is still the one in use.
    BringWindowToTop();
    // Cancelling the picker keeps the product chosen before.
    if (answer != ui::IDOK) {
        return;
    }
    product_id_ = chosen;
    ShowProductName(true);
    // The product is half of the condition for OK, so the button is checked again.
    UpdateOkState();
}

// False for an add, which is therefore sent. For an edit it compares the values ReadFields has
// just stored with the record, so OnOK must read the fields first.
bool CAddProductReleaseDialog::ChangesNothing() const {
    return edited_ != nullptr && product_id_ == edited_->ProductID &&
           version_ == edited_->Version && description_ == edited_->Description;
}

// Uses frame_ unchecked, relying on the test in OnOK. An update names the release by its existing
// id and does not touch the edited_ record; an add receives the new id in new_release_id_.
int32_t CAddProductReleaseDialog::Send() {
    CClientInterface* connection = frame_->GetClientInterface();
    if (edited_ != nullptr) {
        return connection->UpdateProductRelease(product_id_, edited_->ID, version_, description_);
    }
    return connection->AddProductRelease(product_id_, version_, description_, &new_release_id_);
}

// ---- Copy ----

CCopyProductReleaseDialog::CCopyProductReleaseDialog(CMainFrame* frame,
                                                     const CClientDataProductRelease* source)
    : CReleaseDialog(frame, kCopyRelease), source_(source) {}

void CCopyProductReleaseDialog::LoadStart() {
    if (source_ != nullptr) {
        SetStart(source_->ProductID, source_->Version, source_->Description);
    }
    // No prompt for a missing product: the copy resources have no control for choosing one, so the
    // field stays blank.
    ShowProductName(false);
}

int32_t CCopyProductReleaseDialog::Send() {
    if (source_ == nullptr) {
        // The same value OnOK starts with, so a missing source ends in the failure text and
        // nothing is sent.
        return 5;
    }
    return frame_->GetClientInterface()->CopyProductRelease(product_id_, version_, description_,
                                                          source_->ID, &new_release_id_);
}
