/*
 * Lets the user enter a title and a formatted text with pictures, and stores them on the server as
 * a template. The add dialog holds the shared parts, and the edit dialog starts from its opening
 * steps and then loads one stored template. The templates fetched at opening serve both for the
 * check on equal titles and as the records to edit. A picture is tied to its attachment by
 * image_key, which takes the attachment's id after upload. An attachment needs the template's id,
 * so adding sends the record, the pictures and the text again, while editing sends new pictures
 * first and deletes removed ones last.
 */
#include "client/collaboration/template_dialogs.h"

#include <algorithm>
#include <vector>

#include "client/collaboration/picture_attachment.h"
#include "client/shell/application_options.h"
#include "client/shell/attachment_file_name.h"
#include "client/shell/dialog_position.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client/shell/trimmed_text.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// Posted at opening: the title takes the focus once the dialog shows.
constexpr uint32_t kMsgTemplateDialogReady = 1164;
constexpr int32_t kTemplateKind = 1;
constexpr int32_t kGap = 12;
constexpr int32_t kTemplateButtonGap = 24;
// The second button, No, is the default, so pressing Enter at the question keeps the dialog and
// what was entered.
constexpr uint32_t kQuestion = ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2;
// The name a picture without one is stored under (it goes up as PNG).
constexpr char kTemplatePictureName[] = "picture.png";

// Gathers the pictures first, so that the walk, whose position the control keeps, is ended before
// a caller uploads or renumbers them. The pointers are the control's own entries and are not to be
// kept beyond the caller's work.
std::vector<CTextEditDisplayEntryImage*> Pictures(CTextEditControl& control) {
    std::vector<CTextEditDisplayEntryImage*> pictures;
    for (CTextEditDisplayEntryImage* picture = control.GetFirstImageEntry(); picture != nullptr;
         picture = control.GetNextImageEntry()) {
        pictures.push_back(picture);
    }
    control.EndImageWalk();
    return pictures;
}

}  // namespace

// ---- The text editor ----

CAddTemplateTextEditor::~CAddTemplateTextEditor() { dialog_ = nullptr; }

void CAddTemplateTextEditor::OnModified() {
    // The dialog is attached only after the editor's window has been created, so changes during
    // creation are not reported.
    if (dialog_ != nullptr) dialog_->OnContentChanged();
}

// ---- Add Template ----

CAddTemplateDialog::CAddTemplateDialog(CMainFrame* frame, int32_t template_id)
    : CClientResizableDialog(frame, template_id), frame_(frame) {
    // The constructor's template_id selects the dialog's layout for the base class. It is not the
    // template_id_ of the edit dialog, which is the id of a stored template.
    SetFrame(frame);
    BindControl(kTemplateTitle, &title_);
}

// The editor is a member and outlives this body, so its way back is cut first; a late change must
// not call into a dialog being destroyed.
CAddTemplateDialog::~CAddTemplateDialog() { editor_.SetOwnerDialog(nullptr); }

CBrixString CAddTemplateDialog::GetTitle() const {
    // The trimmed title is used for the checks and for storing, so a title of blanks counts as
    // empty and keeps OK off.
    return TrimmedText(title_.GetText());
}

bool CAddTemplateDialog::CanSave() { return !GetTitle().IsEmpty() && editor_.HasContent(); }

void CAddTemplateDialog::UpdateOkButton() {
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(CanSave());
}

void CAddTemplateDialog::OnTitleChanged() {
    // A title set while the dialog is still opening is not the user's change. The edit dialog
    // clears the flag again around its own loading for the same reason.
    if (initialised_) title_modified_ = true;
    UpdateOkButton();
}

const CClientDataConversationDocument* CAddTemplateDialog::FindTemplate(int64_t id) const {
    return templates_.Lookup(id);
}

bool CAddTemplateDialog::FindTemplateByTitle(const CBrixString& title, int64_t* id) const {
    *id = -1;
    templates_.ForEach([&](const CClientDataConversationDocument& record) {
        // Case is ignored, so "Offer" and "offer" are the same title. An id of -1 means that none
        // matched.
        if (record.Title.CompareNoCase(title) == 0) *id = record.ID;
    });
    return *id != -1;
}

bool CAddTemplateDialog::IsFocusInEditor() {
    const ui::Window* focus = ui::Window::GetFocus();
    // The focus can be on the editor's frame or on the edit control inside it, and both count as
    // the text.
    return focus != nullptr && (focus == &editor_ || focus == &editor_.GetEditControl());
}

bool CAddTemplateDialog::LoadTemplates() {
    // Clearing first keeps templates of an earlier load out of the title check, which looks only
    // at this list.
    templates_.Clear();
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    return client != nullptr && client->GetConversationTemplates(templates_.map(), true);
}

bool CAddTemplateDialog::OnInitDialog() {
    const bool result = CClientResizableDialog::OnInitDialog();
    const ui::Rect window = GetWindowRect();
    // The size from the dialog's layout becomes the minimum, so it is read before RestorePlacement
    // can change it.
    SetMinTrackSize(window.Width(), window.Height());
    SetCursorShape(ui::CursorShape::Wait);
    const ui::Font dialog_font = GetFont().IsNull() ? ui::GetDialogFont() : GetFont();
    // The title font copies the dialog's font and replaces only the face and the height.
    ui::LogFont large = dialog_font.GetLogFont();
    large.face = CBrixString("calibri");
    large.height = kFontHeight;
    title_.SetFontFromLogFont(&large);
    editor_.SetOwnerFrame(frame_);
    editor_.SetBorder(false);
    if (editor_.Create(this, kTemplateTextEditor)) {
        editor_.SetOwnerDialog(this);
        editor_.SetFontHeight(&dialog_font, kFontHeight);
    }
    LoadTemplates();
    // The saved size is restored before the layout, so the children are placed for the size the
    // dialog ends up with.
    RestorePlacement();
    LayoutChildren();
    UpdateOkButton();
    SetCursorShape(ui::CursorShape::Arrow);
    Invalidate();
    PostMessage(kMsgTemplateDialogReady);
    initialised_ = true;
    return result;
}

bool CAddTemplateDialog::LayoutChildren() {
    if (!title_.IsWindow() || !editor_.IsWindow()) return false;
    const ui::Rect area = GetLayoutRect();
    ui::Rect title;
    GetChildRect(&title_, &title);
    // The title keeps its left edge and height and only follows the right edge, with a width of at
    // least 1.
    title_.MoveWindow(ui::Rect{title.left, title.top, std::max(area.right, title.left + 1), title.bottom});
    int32_t right = area.right - kTemplateButtonGap;
    int32_t row_top = area.bottom - kGap;
    // Placed from right to left. With area.right at 500 and buttons 80 wide, Help ends at 476,
    // Cancel at 384 and OK at 292.
    for (int32_t id : {ui::ID_HELP, ui::IDCANCEL, ui::IDOK}) {
        ui::Window* button = GetDlgItem(id);
        ui::Rect place;
        // A button whose rectangle cannot be read is skipped and leaves no gap in the row.
        if (!GetChildRect(button, &place)) continue;
        const int32_t bottom = area.bottom - kGap;
        button->MoveWindow(ui::Rect{right - place.Width(), bottom - place.Height(), right, bottom});
        // The tallest button sets the top of the row. With area.bottom at 400 and buttons 24 high,
        // the row starts at 364 and the editor ends at 352.
        row_top = std::min(row_top, bottom - place.Height());
        right -= place.Width() + kGap;
    }
    // The editor fills the space between title and buttons, and keeps a height of 1 when the
    // dialog is too low for both.
    editor_.MoveWindow(ui::Rect{area.left, title.bottom + kGap, area.right,
                                std::max(row_top - kGap, title.bottom + kGap + 1)});
    Invalidate();
    return true;
}

bool CAddTemplateDialog::SavePlacement() {
    return SaveDialogPosition(frame_, *this, kClientOptionAddTemplateDialogPosition);
}

bool CAddTemplateDialog::RestorePlacement() {
    return RestoreDialogPosition(frame_, *this, kClientOptionAddTemplateDialogPosition);
}

void CAddTemplateDialog::OnPaint(ui::DC& dc) {
    CClientResizableDialog::OnPaint(dc);
    if (title_.IsWindow()) title_.Invalidate();
    if (editor_.IsWindow()) editor_.Invalidate();
}

bool CAddTemplateDialog::HandleDialogKeys(const ui::KeyMessage& key) {
    // Keys typed into the text are the editor's, but for Escape, which the
    // editor has no use for: it cancels the dialog as from any field.
    if (IsFocusInEditor() && key.key != ui::VK_ESCAPE) {
        // False leaves the key to the editor, so that Enter in the text does not press OK.
        return false;
    }
    return CClientResizableDialog::HandleDialogKeys(key);
}

int64_t CAddTemplateDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == ui::kMsgEditFieldChanged && static_cast<int32_t>(w) == kTemplateTitle) {
        OnTitleChanged();
        return 0;
    }
    if (message == kMsgTemplateDialogReady) {
        FocusTitle();
        return 0;
    }
    return CClientResizableDialog::OnMessage(message, w, l);
}

bool CAddTemplateDialog::OnCommand(int32_t id, int32_t code) {
    if (id == ui::IDOK) {
        OnOK();
        return true;
    }
    return CClientResizableDialog::OnCommand(id, code);
}

void CAddTemplateDialog::FocusTitle() {
    if (title_.IsWindow()) title_.SetFocus();
}

void CAddTemplateDialog::RefuseWithTitle(int32_t string_id, const CBrixString& title) {
    // The frame is used unchecked here; both OnOK methods have tested it before they can get this
    // far. The dialog stays open for another title or another try.
    frame_->ShowMessageBox(this, FormatMessageText(string_id, title), ui::MB_ICONERROR);
    FocusTitle();
}

// Sends the shown pictures whose key is not yet in the stored set, and adds the new ids to it. A
// picture that fails is passed over and the rest still go up. True means at least one was
// uploaded, so the layout has to be written again.
bool CAddTemplateDialog::UploadPictures(int64_t template_id, std::set<int64_t>& stored) {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr) return false;
    CTextEditControl& control = editor_.GetEditControl();
    control.StoreImagePositions(true);
    bool uploaded = false;
    for (CTextEditDisplayEntryImage* picture : Pictures(control)) {
        // A hidden picture was deleted from the text: it is no part of it.
        if (!picture->shown || stored.count(picture->layout.image_key) != 0) continue;
        CClientDataItemExternalFileRef record;
        record.ConversationDocumentID = template_id;
        record.DisplayType = 1;  // a picture of a text, not a file
        record.DisplayFilename = GetAttachmentSaveName(picture->name);
        if (record.DisplayFilename.IsEmpty()) record.DisplayFilename = CBrixString(kTemplatePictureName);
        // A picture that cannot be encoded never reaches the server. An upload counts only with
        // result 0 and an id filled into the record.
        if (!EncodePictureAsAttachment(picture, record) || client->AddItemAttachment(record, false) != 0 ||
            record.ID == -1) {
            continue;
        }
        // From here the picture carries the server's number: one with key -3 that is stored as 812
        // is written to the layout as 812.
        picture->layout.image_key = record.ID;
        stored.insert(record.ID);
        uploaded = true;
    }
    control.StoreImagePositions(true);
    return uploaded;
}

// Copies only text, formatting and picture layout; title, type and ids in the record stay as the
// caller set them. It has to run again after an upload, since the keys in the layout have changed
// by then.
void CAddTemplateDialog::TakeEditorContent(CClientDataConversationDocument& record) {
    CTextEditControl& control = editor_.GetEditControl();
    record.SetText(editor_.GetText());
    record.SetFormatting(control.GetFormattingString());
    control.StoreImagePositions(true);
    // Only pictures stored on the server: a picture not uploaded keeps the
    // editor's own (negative) number, which names no attachment.
    CBrixString layout;
    control.GetPictureLayout().WriteLayoutText(layout, true);
    record.SetImageLayoutText(layout);
}

void CAddTemplateDialog::OnOK() {
    if (frame_ == nullptr || !CanSave()) return;
    const CBrixString title = GetTitle();
    int64_t existing = -1;
    if (FindTemplateByTitle(title, &existing)) {
        RefuseWithTitle(kStringTemplateExists, title);
        return;
    }
    CClientInterface* client = frame_->GetClientInterface();
    SetCursorShape(ui::CursorShape::Wait);
    frame_->SetStatusTextById(kStringAddingTemplate);
    CClientDataConversationDocument record;
    record.Type = kTemplateKind;
    record.SetTitle(title);
    record.UserID = frame_->GetLoggedInUserId();
    record.ParentGroupID = -1;
    std::set<int64_t> stored;
    // The first pass sends the text before its pictures are uploaded, because they need the id
    // that AddConversationTopic gives the record.
    TakeEditorContent(record);
    const bool added = client != nullptr && client->AddConversationTopic(record) && record.ID != -1;
    // The set starts empty, so each shown picture is tried. A text without pictures is sent just
    // once.
    if (added && UploadPictures(record.ID, stored)) {
        // The stored layout names the attachments now; a failure here keeps
        // the template, only without its pictures.
        TakeEditorContent(record);
        client->SetConversationTopicText(record);
    }
    // Status text and cursor are put back before the outcome is looked at, so a failure message
    // does not appear under a wait cursor.
    frame_->ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    if (!added) {
        RefuseWithTitle(kStringAddTemplateFailed, title);
        return;
    }
    SavePlacement();
    CloseWithOK();
}

void CAddTemplateDialog::OnCancel() {
    // The title is taken untrimmed here, so even blanks count as something entered. Without a
    // login the question is left out and the dialog closes.
    const bool entered = !title_.GetText().IsEmpty() || editor_.HasContent();
    if (frame_ != nullptr && frame_->IsLoggedIn() && entered &&
        frame_->ShowMessageByIdForWindow(this, kStringDiscardNewTemplate, kQuestion) != ui::IDYES) {
        return;
    }
    SavePlacement();
    CClientResizableDialog::OnCancel();
}

void CAddTemplateDialog::OnHelp() {
    if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpAddTemplate);
    Invalidate();
}

// ---- Edit Template ----

CEditTemplateDialog::CEditTemplateDialog(CMainFrame* frame, int32_t template_id)
    : CAddTemplateDialog(frame, template_id) {}

CEditTemplateDialog::~CEditTemplateDialog() { stored_pictures_.clear(); }

bool CEditTemplateDialog::OnInitDialog() {
    // The base class creates the editor and fetches the templates, and LoadTemplate needs both.
    const bool result = CAddTemplateDialog::OnInitDialog();
    // The base class has just set the flag; it goes off again so that filling in the stored title
    // does not count as an edit.
    initialised_ = false;
    SetWindowText(ui::Resources::String(kStringEditTemplateCaption));
    LoadTemplate();
    UpdateOkButton();
    initialised_ = true;
    Invalidate();
    return result;
}

bool CEditTemplateDialog::LoadTemplate() {
    stored_pictures_.clear();
    CClientDataConversationDocument* record = templates_.Lookup(template_id_);
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (record == nullptr || client == nullptr) return false;
    SetCursorShape(ui::CursorShape::Wait);
    // The full record is fetched into the entry of templates_ itself, so IsChanged and OnOK later
    // compare with and copy from what was loaded. If this fails the fields stay empty, and CanSave
    // keeps OK off.
    const bool fetched = client->GetConversationDocument(template_id_, *record);
    if (fetched) {
        CTextEditControl& control = editor_.GetEditControl();
        title_.SetText(record->Title);
        title_.Invalidate();
        // The text goes in first, since pictures and formatting are applied to the text in place.
        editor_.SetText(record->Text);
        control.LoadImages(-1, template_id_, record->TextIL);
        if (!record->TextTL.IsEmpty()) control.SetFormattingString(record->TextTL);
        // This set is the starting point for later: IsChanged compares with it, and
        // DeleteRemovedPictures looks in it for pictures no longer shown.
        CollectPictureIds(stored_pictures_);
        // What was loaded is no change of the user's.
        control.modified = false;
        editor_.UpdateScrollRanges();
        editor_.UpdateScrollPositions();
        editor_.Invalidate();
    }
    SetCursorShape(ui::CursorShape::Arrow);
    return fetched;
}

bool CEditTemplateDialog::CollectPictureIds(std::set<int64_t>& ids) {
    bool added = false;
    for (const CTextEditDisplayEntryImage* picture : Pictures(editor_.GetEditControl())) {
        const int64_t key = picture->layout.image_key;
        // Hidden pictures and those with key -1 are left out. A new picture with another negative
        // key is included, which is how IsChanged notices it.
        if (picture->shown && key != -1 && ids.insert(key).second) added = true;
    }
    return added;
}

// The ids go straight into stored_pictures_, so pressing OK again after a failed update does not
// upload the same pictures twice.
bool CEditTemplateDialog::UploadNewPictures() { return UploadPictures(template_id_, stored_pictures_); }

// Deletes the attachments that are stored but no longer shown. With 812, 813 and 814 stored and
// 812 and 814 shown, only 813 is deleted. It must run after UploadNewPictures, which has put the
// new ids in the set.
bool CEditTemplateDialog::DeleteRemovedPictures() {
    CClientInterface* client = frame_ != nullptr ? frame_->GetClientInterface() : nullptr;
    if (client == nullptr || template_id_ == -1 || FindTemplate(template_id_) == nullptr ||
        stored_pictures_.empty()) {
        return false;
    }
    std::set<int64_t> shown;
    CollectPictureIds(shown);
    bool deleted = false;
    for (auto it = stored_pictures_.begin(); it != stored_pictures_.end();) {
        // The server is asked only for ids not shown. An id leaves the set only when its deletion
        // returned 0; erase then gives the next position, so the loop must not advance again.
        if (shown.count(*it) == 0 && client->DeleteItemAttachment(-1, template_id_, *it) == 0) {
            deleted = true;
            it = stored_pictures_.erase(it);
        } else {
            ++it;
        }
    }
    return deleted;
}

// A difference in text, title or pictures is enough. With 812 and 813 stored, deleting 813 and
// inserting a picture numbered -3 leaves -3 and 812 shown, which differs. A template that cannot
// be found counts as changed.
bool CEditTemplateDialog::IsChanged() {
    const CClientDataConversationDocument* stored = FindTemplate(template_id_);
    std::set<int64_t> shown;
    CollectPictureIds(shown);
    return stored == nullptr || editor_.GetEditControl().modified ||
           GetTitle() != TrimmedText(stored->Title) || shown != stored_pictures_;
}

void CEditTemplateDialog::OnOK() {
    const CClientDataConversationDocument* stored = FindTemplate(template_id_);
    if (frame_ == nullptr || !CanSave() || template_id_ == -1 || stored == nullptr) return;
    if (!IsChanged()) {
        // A look is no change: nothing is sent, and the text stays as stored.
        SavePlacement();
        // Calling the base class directly closes the dialog as cancelled, without the question
        // about discarding, so the caller sees no update.
        CClientResizableDialog::OnCancel();
        return;
    }
    const CBrixString title = GetTitle();
    int64_t existing = -1;
    // The template may match its own title, so keeping it or changing only its case is allowed;
    // only another template's title is refused.
    if (FindTemplateByTitle(title, &existing) && existing != template_id_) {
        RefuseWithTitle(kStringRenamedTemplateExists, title);
        return;
    }
    CClientInterface* client = frame_->GetClientInterface();
    SetCursorShape(ui::CursorShape::Wait);
    frame_->SetStatusTextById(kStringUpdatingTemplate);
    CClientDataConversationDocument record;
    // Working on a copy keeps the id and the fields not edited here, and leaves the stored record
    // unchanged for IsChanged if the update fails.
    record = *stored;
    record.SetTitle(title);
    // The template already has an id, so the pictures can go up before the text is taken. Their
    // new keys are then in the layout, and one update is enough, unlike when adding.
    UploadNewPictures();
    TakeEditorContent(record);
    const bool updated = client != nullptr && client->SetConversationTopicText(record);
    // Removed pictures go only once the record no longer names them.
    if (updated) DeleteRemovedPictures();
    frame_->ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    if (!updated) {
        RefuseWithTitle(kStringUpdateTemplateFailed, title);
        return;
    }
    SavePlacement();
    CloseWithOK();
}

void CEditTemplateDialog::OnCancel() {
    if (frame_ != nullptr && frame_->IsLoggedIn() && IsChanged() &&
        frame_->ShowMessageByIdForWindow(this, kStringDiscardTemplateChanges, kQuestion) !=
            ui::IDYES) {
        return;
    }
    SavePlacement();
    // Skips the add dialog's OnCancel, which would ask a second question because the fields are
    // filled.
    CClientResizableDialog::OnCancel();
}

void CEditTemplateDialog::OnHelp() {
    if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpEditTemplate);
    Invalidate();
}

bool CEditTemplateDialog::SavePlacement() {
    // The edit dialog has its own option, so its place is remembered apart from the add dialog's.
    return SaveDialogPosition(frame_, *this, kClientOptionEditTemplateDialogPosition);
}

bool CEditTemplateDialog::RestorePlacement() {
    return RestoreDialogPosition(frame_, *this, kClientOptionEditTemplateDialogPosition);
}
