/*
 * Asks for the title of a conversation topic and, if the caller wants it, for a template; a
 * derived dialog reuses it for copying a topic. The caller sets the inputs before the dialog runs,
 * and OnInitDialog puts them into the controls. From then on each change of the title goes through
 * UpdateControls, which decides whether OK is available. OnOK leaves the title and the template id
 * in members for the caller to read; title_ is thus both the starting text and the result.
 */
#include "client/collaboration/conversation_topic_dialog.h"

#include "client/collaboration/dialog_position.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/trimmed_text.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kTopicTemplateKind = 1;

// Accepts null, so the result of a control lookup can be passed straight in.
void HideAndDisable(ui::Window* window) {
    if (window == nullptr) return;
    window->EnableWindow(false);
    window->ShowWindow(ui::SW_HIDE);
}

}  // namespace

CAddConversationTopicDialog::CAddConversationTopicDialog(CMainFrame* frame, int32_t caption_id,
                                                         ui::Window* owner)
    : CClientNonResizableDialog(kDialogConversationTopic, owner), frame_(frame), caption_id_(caption_id) {
    SetFrame(frame);
}

// Differs from the public constructor in the order of the first two arguments; here the number
// names the dialog template, not a caption.
CAddConversationTopicDialog::CAddConversationTopicDialog(int32_t template_id, CMainFrame* frame,
                                                         ui::Window* owner)
    : CClientNonResizableDialog(template_id, owner), frame_(frame), caption_id_(0) {
    SetFrame(frame);
}

// Virtual, so that the copy dialog restores and saves its place under its own option.
int32_t CAddConversationTopicDialog::PositionOption() const {
    return kClientOptionAddConversationTopicDialogPosition;
}

ui::ComboBox* CAddConversationTopicDialog::GetTemplateList() const {
    return dynamic_cast<ui::ComboBox*>(GetDlgItem(kTopicTemplate));
}

bool CAddConversationTopicDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    if (frame_ != nullptr) frame_->ReloadProductCache();
    if (caption_id_ != 0 && !ui::Resources::String(caption_id_).IsEmpty()) {
        SetWindowText(ui::Resources::String(caption_id_));
    }
    SetDlgItemText(kTopicTemplateLabel, ui::Resources::String(kStringTemplateLabel));
    // The flag is tested first, so the server is asked for templates only when a choice is wanted.
    if (!template_choice_ || !FillTemplates()) {
        if (ui::Window* list = GetTemplateList()) list->EnableWindow(false);
    }
    const bool edits = !add_mode_ && topic_ != nullptr && frame_ != nullptr;
    shown_title_ = ShowFieldText(GetDlgItem(kTopicTitle), edits ? topic_->Title : title_);
    // Run once by hand so that OK starts out disabled when the starting title is empty.
    UpdateControls();
    RestoreDialogPosition(frame_, *this, PositionOption());
    initialised_ = true;
    return result;
}

bool CAddConversationTopicDialog::FillTemplates() {
    templates_.Clear();
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    ui::ComboBox* list = GetTemplateList();
    if (client == nullptr || list == nullptr ||
        !client->GetConversationTemplates(templates_.map(), true) || templates_.IsEmpty()) {
        return false;
    }
    list->ResetContent();
    // The blank entry carries -1, which GetSelectedTemplate turns into null, so a user who leaves
    // the list alone gets no template.
    list->SetItemData(list->AddString(CBrixString()), -1);
    templates_.ForEach([&](CClientDataConversationDocument& document) {
        // The id is stored at the index AddString returns, which keeps it with its title wherever
        // the list inserts it.
        if (document.Type == kTopicTemplateKind) list->SetItemData(list->AddString(document.Title), document.ID);
    });
    list->SetCurSel(0);
    return true;
}

const CClientDataConversationDocument* CAddConversationTopicDialog::GetSelectedTemplate() const {
    ui::ComboBox* list = GetTemplateList();
    const int32_t chosen = list != nullptr ? list->GetCurSel() : -1;
    const int64_t id = chosen >= 0 ? list->GetItemData(chosen) : -1;
    // Points into templates_, so it is good only until the next FillTemplates or the end of the
    // dialog.
    return id != -1 ? templates_.Lookup(id) : nullptr;
}

void CAddConversationTopicDialog::UpdateControls() {
    if (frame_ == nullptr) return;
    ui::Window* ok = GetDlgItem(ui::IDOK);
    // Read before EmptyLoneBlank alters the field. Without a frame this is not reached and title_
    // keeps the caller's text.
    title_ = SentFieldText(GetDlgItem(kTopicTitle), shown_title_);
    if (ok != nullptr) ok->EnableWindow(!title_.IsEmpty());
    EmptyLoneBlank(GetDlgItem(kTopicTitle));
}

bool CAddConversationTopicDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kTopicTitle && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

void CAddConversationTopicDialog::OnOK() {
    if (frame_ != nullptr) {
        title_ = SentFieldText(GetDlgItem(kTopicTitle), shown_title_);
        const CClientDataConversationDocument* chosen = template_choice_ ? GetSelectedTemplate() : nullptr;
        // Only the id is kept, because the record goes away with the dialog. With nothing chosen
        // the id stays -1.
        if (chosen != nullptr) template_id_ = chosen->ID;
    }
    // Saved while the window still exists, and on Cancel too, so a moved dialog reopens where it
    // was left.
    SaveDialogPosition(frame_, *this, PositionOption());
    EndDialog(ui::IDOK);
}

void CAddConversationTopicDialog::OnCancel() {
    SaveDialogPosition(frame_, *this, PositionOption());
    EndDialog(ui::IDCANCEL);
}

void CAddConversationTopicDialog::OnHelp() {
    if (frame_ != nullptr) frame_->ShowHelpTopic(topic_ == nullptr || add_mode_ ? kHelpAddTopic : kHelpEditTopic);
}

// ---- Copy Conversation Topic ----

CCopyConversationTopicDialog::CCopyConversationTopicDialog(CMainFrame* frame, ui::Window* owner)
    : CAddConversationTopicDialog(kDialogCopyConversationTopic, frame, owner) {}

int32_t CCopyConversationTopicDialog::PositionOption() const {
    return kClientOptionCopyConversationTopicDialogPosition;
}

bool CCopyConversationTopicDialog::OnInitDialog() {
    const bool result = CAddConversationTopicDialog::OnInitDialog();
    // Must follow the base call, which sets up these same controls. The template choice is off by
    // default, so OnOK does not read the hidden list.
    HideAndDisable(GetTemplateList());
    HideAndDisable(GetDlgItem(kTopicTemplateLabel));
    if (source_ != nullptr) SetDlgItemText(kCopyTopicSource, source_->Title);
    return result;
}

void CCopyConversationTopicDialog::OnHelp() {
    if (GetMainFrame() != nullptr) GetMainFrame()->ShowHelpTopic(kHelpCopyTopic);
}
