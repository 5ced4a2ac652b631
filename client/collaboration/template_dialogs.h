#pragma once

#include <cstdint>
#include <set>

#include "client/resources/conversation_search_resource_ids.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/client_resizable_dialog.h"
#include "desktop/ui/edit_field.h"
#include "foundation/text/owned_records.h"

class CAddTemplateDialog;
class CMainFrame;

// The template dialog's rich text editor: every change of its document
// tells the dialog, which enables OK.
class CAddTemplateTextEditor : public CTextEditor {
public:
    ~CAddTemplateTextEditor() override;

    void SetOwnerDialog(CAddTemplateDialog* dialog) { dialog_ = dialog; }
    void OnModified() override;
    // The dialog places it.
    bool LayoutInParent() override { return false; }

private:
    CAddTemplateDialog* dialog_ = nullptr;
};

// Add Template (23019): a title and a rich text. Unlike the topic dialogs
// it stores the template itself: the record (321) and then its pictures as
// attachments of the template (191), after which the record names them
// (323). Titles are unique without regard to case. Cancel, Escape, the
// close box and a lost connection end it as Cancel, asking first when
// something was entered.
class CAddTemplateDialog : public CClientResizableDialog {
public:
    static constexpr int32_t kFontHeight = -14;

    explicit CAddTemplateDialog(CMainFrame* frame, int32_t template_id = kDialogTemplate);
    ~CAddTemplateDialog() override;

    CMainFrame* GetMainFrame() const { return frame_; }
    CEditField& GetTitleField() { return title_; }
    CAddTemplateTextEditor& GetTextEditor() { return editor_; }
    bool IsTitleModified() const { return title_modified_; }

    // The title as read: leading and trailing blanks removed.
    CBrixString GetTitle() const;
    // A title (not only blanks) and a text.
    virtual bool CanSave();
    virtual void UpdateOkButton();
    virtual void OnContentChanged() { UpdateOkButton(); }
    virtual void OnTitleChanged();
    const CClientDataConversationDocument* FindTemplate(int64_t id) const;
    // The id of a template with this title in any case (-1 for none);
    // true when one has it.
    bool FindTemplateByTitle(const CBrixString& title, int64_t* id) const;
    virtual bool IsFocusInEditor();
    // Every template (without their texts), for the title test.
    virtual bool LoadTemplates();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool SavePlacement() override;
    bool RestorePlacement() override;
    bool LayoutChildren() override;
    bool HandlesTab() override { return !IsFocusInEditor(); }
    bool HandleDialogKeys(const ui::KeyMessage& key) override;
    void OnPaint(ui::DC& dc) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    // Uploads each shown picture of the editor whose id is not in stored,
    // as an attachment of the template; an uploaded picture takes its
    // attachment id, which joins stored. The editor's picture layout then
    // names only stored pictures, so a failed upload leaves no made-up id
    // in what is sent. True when one was uploaded.
    bool UploadPictures(int64_t template_id, std::set<int64_t>& stored);
    // The editor's text, formatting and picture layout (stored pictures
    // only) into the record.
    void TakeEditorContent(CClientDataConversationDocument& record);
    // The message with the title, the focus back to the title.
    void RefuseWithTitle(int32_t string_id, const CBrixString& title);
    void FocusTitle();

    CMainFrame* frame_;
    CEditField title_;
    CAddTemplateTextEditor editor_;
    COwnedRecordMap<CClientDataConversationDocument> templates_;
    bool title_modified_ = false;
    bool initialised_ = false;
};

// Edit Template: the same dialog over a stored template. OK uploads the
// pictures added since loading, sends the record (323) and only then
// deletes the attachments of the pictures removed (193); with nothing
// changed it closes as Cancel.
class CEditTemplateDialog : public CAddTemplateDialog {
public:
    explicit CEditTemplateDialog(CMainFrame* frame, int32_t template_id = kDialogTemplate);
    ~CEditTemplateDialog() override;

    void SetTemplateId(int64_t id) { template_id_ = id; }
    int64_t GetTemplateId() const { return template_id_; }

    // The template's record (326) into the title and the editor; the
    // pictures it shows become the stored ones.
    bool LoadTemplate();
    // Adds the ids of the editor's pictures not in ids yet; true when one
    // was added.
    bool CollectPictureIds(std::set<int64_t>& ids);
    bool UploadNewPictures();
    // Deletes the stored pictures the editor no longer shows; true when one
    // was deleted.
    virtual bool DeleteRemovedPictures();
    // The text was edited, a picture added or removed, or the title differs
    // from the stored one; OK without a change closes as Cancel, sending
    // nothing.
    bool IsChanged();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool SavePlacement() override;
    bool RestorePlacement() override;

private:
    int64_t template_id_ = -1;
    std::set<int64_t> stored_pictures_;
};
