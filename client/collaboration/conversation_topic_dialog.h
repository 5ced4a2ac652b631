#pragma once

#include <cstdint>

#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/field_text.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/owned_records.h"

class CMainFrame;
namespace ui {
class ComboBox;
}

// Add Topic or Edit Topic Title (23008): a title and, when the caller asks
// for it, a template whose content a new topic copies. It sends nothing:
// the caller reads the trimmed title and the template (-1: none) after OK.
class CAddConversationTopicDialog : public CClientNonResizableDialog {
public:
    CAddConversationTopicDialog(CMainFrame* frame, int32_t caption_id, ui::Window* owner = nullptr);

    // ---- Inputs ----
    void SetAddMode(bool add) { add_mode_ = add; }
    void SetTemplateChoice(bool on) { template_choice_ = on; }
    // Edit mode: the topic whose title is shown (not owned).
    void SetTopic(const CClientDataConversationDocument* topic) { topic_ = topic; }
    void SetTitle(const CBrixString& title) { title_ = title; }

    // ---- Results after OK ----
    const CBrixString& GetTitle() const { return title_; }
    int64_t GetTemplateId() const { return template_id_; }

    ui::ComboBox* GetTemplateList() const;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // OK while there is a title; a lone blank is removed.
    void UpdateControls();
    // The templates (documents of kind 1) after an empty entry; false when
    // the server has none or did not answer.
    bool FillTemplates();
    // Null for the empty entry or no selection.
    const CClientDataConversationDocument* GetSelectedTemplate() const;

protected:
    // The copy dialog's own template; caption 0 keeps the template's.
    CAddConversationTopicDialog(int32_t template_id, CMainFrame* frame, ui::Window* owner);

    virtual int32_t PositionOption() const;
    CMainFrame* GetMainFrame() const { return frame_; }

private:
    CMainFrame* frame_;
    int32_t caption_id_;
    // The title as SentFieldText reads it.
    CBrixString title_;
    ShownFieldText shown_title_;
    COwnedRecordMap<CClientDataConversationDocument> templates_;
    bool initialised_ = false;
    bool add_mode_ = true;
    bool template_choice_ = false;
    const CClientDataConversationDocument* topic_ = nullptr;
    int64_t template_id_ = -1;
};

// Copy Conversation Topic (23029): the topic dialog without the template
// choice, showing the title of the topic copied.
class CCopyConversationTopicDialog : public CAddConversationTopicDialog {
public:
    explicit CCopyConversationTopicDialog(CMainFrame* frame, ui::Window* owner = nullptr);

    void SetSourceDocument(const CClientDataConversationDocument* source) { source_ = source; }

    bool OnInitDialog() override;
    void OnHelp() override;

protected:
    int32_t PositionOption() const override;

private:
    const CClientDataConversationDocument* source_ = nullptr;
};
