#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/collaboration/comment_editor.h"
#include "client/collaboration/question_editor_entry.h"

// The questions asked about one item and the responses given to them: each
// question followed by its responses, whose header bands stand 50 pixels
// further right. Everything else (scrolling, selection, bodies, deleted
// entries, the modified flag) is the comment editor's. Questions are asked
// with the Add Question dialog, responses written with Add Response (23017)
// and both edited with Edit Question / Edit Response (23035, 23036).
class CQuestionEditor : public CCommentEditor {
public:
    static constexpr int32_t kResponseShift = 50;

    ~CQuestionEditor() override;

    bool Create(ui::Window* parent, int32_t id) override;
    void ShowContextMenu(ui::Point point) override;
    bool DrawEntries() override;
    // Questions and, within each, its responses.
    void SortEntries(bool oldest_first) override;
    void LayoutEntries() override;
    void PositionEntries() override;
    bool RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page, platform::PdfContent*& content,
                     double& y, int32_t& page_number) override;

    bool AddQuestionEntryForRecord(std::unique_ptr<CClientDataComment> record);
    // A question of kind 1 for the users of the list (-1 skipped).
    bool AddNewQuestion(CTextEditor& text_editor, const std::vector<int64_t>& target_user_ids);
    bool UpdateQuestionEntry(CCommentEditorEntry* entry, CTextEditor& text_editor);
    // False without a question to answer.
    bool AddResponseEntryForRecord(std::unique_ptr<CClientDataComment> record,
                                   CQuestionEditorEntry* question);
    // A response of kind 2, the question's last until the next sort.
    bool AddNewResponse(CTextEditor& text_editor, CQuestionEditorEntry* question);
    // The item's questions (219 kind 1, their users by 222), responses (219
    // kind 2) and which answers which (226); a response whose question is
    // unknown is not shown. True when any entry was added.
    bool LoadItemQuestions();
    bool LoadConversationQuestions();
    bool RemoveAllQuestionEntries() { return RemoveAllEntries(); }
    bool WriteQuestionHeaderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                  platform::PdfContent*& content, double& y,
                                  int32_t& page_number, CQuestionEditorEntry* entry);
    bool WriteResponseHeaderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                  platform::PdfContent*& content, double& y,
                                  int32_t& page_number, CQuestionEditorEntry* entry);
    bool CanAddQuestion() { return CanAddComment(); }
    // One question selected, and the user may comment on the item.
    bool CanAddResponse();

    // The entry at index as a question entry (all of them are).
    CQuestionEditorEntry* GetQuestionEntry(int32_t index) const;

    // ---- Commands ----
    void OnAddQuestion();
    void OnAddResponse();
    void OnEditQuestion();
    void OnDeleteQuestion();

    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

protected:
    int32_t GetEditTemplate(const CCommentEditorEntry& entry) const override;

private:
    // Lays out every question and its responses from the content's top.
    void PlaceEntries(bool relayout);
    // After a load: newest first, placed, measured, the commands' states.
    void ShowLoaded();
    // The only selected entry when it is a question; else null.
    CQuestionEditorEntry* GetSelectedQuestion();
};
