/*
 * Runs the modal dialogs in which a comment is written: a rich text editor above Help, Cancel and
 * OK. Each change of the text reaches SetChanged through the editor's OnModified, and
 * UpdateOKButton then asks the virtual HasContent, so a derived dialog can demand more.
 * OnInitDialog creates the editor before it lays out the children, and posts a message that sets
 * the focus and offers a draft once the window is visible. A lost connection keeps written text as
 * a draft under GetDraftKey, while OnCancel asks before throwing it away.
 */
#include "client/collaboration/add_comment_dialog.h"

#include <algorithm>
#include <mutex>

#include "client/collaboration/dialog_position.h"
#include "client/shell/application_options.h"
#include "client/collaboration/comment_editor.h"
#include "client/shell/main_frame.h"
#include "client/shell/rich_text_parts.h"
#include "desktop/ui/dialog_keys.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

// The text fills the dialog down to this far above the buttons; the
// buttons sit this far from the right and bottom edges and apart.
constexpr int32_t kTextGap = 24;
constexpr int32_t kButtonRightGap = 24;
constexpr int32_t kButtonBottomGap = 12;
constexpr int32_t kButtonSpacing = 12;
constexpr int32_t kTextFontHeight = -14;

struct HelpEntry {
    int32_t dialog;
    int32_t topic;
};
// OnHelp looks up the dialog's template here; a template without a row opens no topic.
const HelpEntry kHelpTopics[] = {
    {kDialogAddComment, kHelpAddComment},     {kDialogAddResponse, kHelpAddResponse},
    {kDialogEditComment, kHelpEditComment},   {kDialogEditQuestion, kHelpEditQuestion},
    {kDialogEditResponse, kHelpEditQuestion},
};

// Blank are the space, the tab, the no-break space (0x00A0) and the ideographic space (0x3000).
// Any other character counts as content and enables OK.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000;
}

}  // namespace

// ---- The text editor ----

CAddCommentTextEditor::~CAddCommentTextEditor() {
    dialog_ = nullptr;
}

void CAddCommentTextEditor::OnModified() {
    if (dialog_ != nullptr) {
        dialog_->SetChanged();
    }
}

// ---- The dialog ----

CAddCommentDialog::CAddCommentDialog(CMainFrame* frame, int32_t template_id)
    : CClientResizableDialog(frame, template_id), frame_(frame) {
    SetFrame(frame);
    text_.SetOwnerDialog(this);
}

CAddCommentDialog::~CAddCommentDialog() {
    // text_ is a member and so outlives this body. Detached here, it cannot call SetChanged on a
    // dialog that is already half destroyed.
    text_.SetOwnerDialog(nullptr);
}

void CAddCommentDialog::SetChanged() {
    changed_ = true;
    UpdateOKButton();
}

// Either mark is enough: changed_ is also set when a draft is taken.
bool CAddCommentDialog::IsWritten() { return changed_ || text_.GetEditControl().modified; }

void CAddCommentDialog::UpdateOKButton() {
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        ok->EnableWindow(HasContent());
    }
}

bool CAddCommentDialog::HasContent() {
    CTextEditControl& control = text_.GetEditControl();
    // Held for the whole walk, so that the entry list cannot change under the pointer. The walk
    // stops at the first content found.
    std::lock_guard<CBrixLock> hold(control.GetDocumentLock());
    for (const CTextEditDisplayEntryBase* entry = control.GetFirstEntry(); entry != nullptr;
         entry = entry->next) {
        // A picture counts only while it is shown; a hidden one is passed over. Every entry of
        // another kind is read as text below.
        if (entry->kind == CTextEditDisplayEntryBase::kImageKind) {
            if (static_cast<const CTextEditDisplayEntryImage*>(entry)->shown) {
                return true;
            }
            continue;
        }
        const CTextEditString& text = static_cast<const CTextEditDisplayEntryText*>(entry)->text;
        for (int32_t i = 0; i < text.GetLength(); ++i) {
            if (!IsBlank(text.GetCharAt(i))) {
                return true;
            }
        }
    }
    return false;
}

bool CAddCommentDialog::OnInitDialog() {
    const bool result = CClientResizableDialog::OnInitDialog();
    // Measured before RestorePlacement, so that the opening size becomes the minimum and not a
    // larger size saved earlier.
    const ui::Rect window = GetWindowRect();
    SetMinTrackSize(window.Width(), window.Height());
    SetCursorShape(ui::CursorShape::Wait);
    text_.SetOwnerFrame(frame_);
    // Without an editor the dialog still opens, but no ready message is posted, so neither the
    // focus nor a draft is handled.
    if (!text_.Create(this, GetTextEditorId())) {
        SetCursorShape(ui::CursorShape::Arrow);
        return result;
    }
    const ui::Font font = GetFont();
    text_.SetFontHeight(&font, kTextFontHeight);
    LayoutChildren();
    RestorePlacement();
    UpdateOKButton();
    SetCursorShape(ui::CursorShape::Arrow);
    Invalidate();
    PostMessage(kMsgCommentDialogReady);
    return result;
}

bool CAddCommentDialog::LayoutChildren() {
    if (!text_.IsWindow()) {
        return false;
    }
    const ui::Rect area = GetLayoutRect();
    ui::Window* buttons[] = {GetDlgItem(ui::ID_HELP), GetDlgItem(ui::IDCANCEL),
                             GetDlgItem(ui::IDOK)};
    int32_t button_height = 0;
    int32_t right = area.right - kButtonRightGap;
    // Placed from right to left. With area.right 500 and buttons 80 wide, Help spans 396 to 476,
    // Cancel 304 to 384 and OK 212 to 292. A button without a child rectangle is skipped and
    // leaves no hole.
    for (ui::Window* button : buttons) {
        ui::Rect place;
        if (!GetChildRect(button, &place)) {
            continue;
        }
        button_height = std::max(button_height, place.Height());
        const int32_t bottom = area.bottom - kButtonBottomGap;
        button->MoveWindow(ui::Rect{right - place.Width(), bottom - place.Height(), right, bottom});
        right -= place.Width() + kButtonSpacing;
    }
    // kTextGap is measured from the top of a button row standing on the bottom edge. With
    // area.bottom 300 and buttons 25 high the text ends at 251, while the buttons, raised by
    // kButtonBottomGap, start at 263.
    text_.MoveWindow(
        ui::Rect{area.left, area.top, area.right, area.bottom - button_height - kTextGap});
    Invalidate();
    return true;
}

bool CAddCommentDialog::SavePlacement() {
    return SaveDialogPosition(frame_, *this, kClientOptionAddCommentDialogPosition);
}

bool CAddCommentDialog::RestorePlacement() {
    return RestoreDialogPosition(frame_, *this, kClientOptionAddCommentDialogPosition);
}

void CAddCommentDialog::OnPaint(ui::DC& dc) {
    CClientResizableDialog::OnPaint(dc);
    if (text_.IsWindow() && text_.IsWindowEnabled()) {
        text_.Invalidate();
    }
}

int64_t CAddCommentDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == kMsgCommentDialogReady) {
        // Only once the opening has ended (the edit dialog copies its entry
        // after the base's opening).
        if (!IsWindowVisible()) {
            // Posted again on each pass until the window is visible.
            PostMessage(kMsgCommentDialogReady);
            return 0;
        }
        text_.SetFocusToEditControl();
        OfferDraft();
        return 0;
    }
    return CClientResizableDialog::OnMessage(message, w, l);
}

bool CAddCommentDialog::HandleDialogKeys(const ui::KeyMessage& key) {
    // False leaves the key to the edit control. With the focus elsewhere, Enter goes to the base
    // dialog.
    if (key.message == ui::WM_KEYDOWN && key.key == ui::VK_RETURN &&
        DialogKeys::Target() == &text_.GetEditControl()) {
        return false;
    }
    return CClientResizableDialog::HandleDialogKeys(key);
}

bool CAddCommentDialog::OnCommand(int32_t id, int32_t code) {
    if (id == ui::IDOK) {
        OnOK();
        return true;
    }
    return CClientResizableDialog::OnCommand(id, code);
}

void CAddCommentDialog::OnOK() {
    // Checked again here, not left to the disabled button, since this method can be called without
    // it.
    if (frame_ == nullptr || !HasContent()) {
        return;
    }
    CloseWithOK();
}

void CAddCommentDialog::OnCancel() {
    // Asks only while logged in. No is the default button, and any answer but Yes keeps the dialog
    // open.
    if (frame_ != nullptr && frame_->IsLoggedIn() && IsWritten() &&
        frame_->ShowMessageByIdForWindow(this, GetDiscardQuestion(),
                                         ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2) !=
            ui::IDYES) {
        return;
    }
    SavePlacement();
    CClientResizableDialog::OnCancel();
}

// ---- Drafts ----

bool CAddCommentDialog::OnConnectionLost() {
    // Before the base call, because KeepDraft needs the editor window to be still there.
    KeepDraft();
    return CClientResizableDialog::OnConnectionLost();
}

CTextDrafts::Key CAddCommentDialog::GetDraftKey() const {
    // The item wins over the topic: item 42 with topic 7 gives an item comment key for 42. An item
    // id of -1 gives a topic key.
    const int64_t item = comment_editor_ != nullptr ? comment_editor_->GetItemId() : -1;
    const int64_t topic = comment_editor_ != nullptr ? comment_editor_->GetConversationDocumentId() : -1;
    CTextDrafts::Key key{item != -1 ? CTextDrafts::Key::Kind::kItemComment : CTextDrafts::Key::Kind::kTopicComment,
                         item != -1 ? item : topic, GetDraftCommentId()};
    // Keeps the drafts of different dialogs on the same item apart, such as Add Comment and Add
    // Response.
    key.dialog = GetTemplateId();
    return key;
}

bool CAddCommentDialog::KeepDraft() {
    if (frame_ == nullptr || comment_editor_ == nullptr || !text_.IsWindow() || !IsWritten()) {
        return false;
    }
    return frame_->GetDrafts().Save(GetDraftKey(), RichTextDraftTexts(TakeRichTextParts(text_)));
}

bool CAddCommentDialog::OfferDraft() {
    std::vector<CBrixString> texts;
    RichTextParts parts;
    // Tested in this order because texts is filled by the frame's offer and only then turned into
    // parts.
    if (frame_ == nullptr || comment_editor_ == nullptr || !frame_->OfferDraft(this, GetDraftKey(), &texts) ||
        !RichTextFromDraftTexts(texts, &parts)) {
        return false;
    }
    // The pictures a comment shows are attachments of its item or topic.
    ShowRichTextParts(text_, parts, comment_editor_->GetItemId(), comment_editor_->GetConversationDocumentId());
    // A taken draft counts as written, so Cancel asks about it and another lost connection keeps
    // it again.
    SetChanged();
    return true;
}

void CAddCommentDialog::OnHelp() {
    if (frame_ == nullptr) {
        return;
    }
    for (const HelpEntry& entry : kHelpTopics) {
        if (entry.dialog == GetTemplateId()) {
            frame_->ShowHelpTopic(entry.topic);
        }
    }
    Invalidate();
}
