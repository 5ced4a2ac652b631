#pragma once

#include <cstdint>
#include <vector>

#include "client/collaboration/add_comment_dialog.h"
#include "client/resources/question_resource_ids.h"
#include "client/shell/select_user_dialog.h"

class CQuestionEditor;

// The question's rich text editor: the comment dialogs' own, whose changes
// tell the dialog.
using CAddQuestionTextEditor = CAddCommentTextEditor;

// The users a question goes to, one row each, in the Add Question dialog.
class CAddQuestionUserDisplay : public CSelectUserDisplay {
public:
    CAddQuestionUserDisplay();
    // Nothing to fill again: the dialog's choice is the list.
    void Reload() override {}
};

// Add Question (23016): the question's text above the label "Send Question
// To" and the list of the users it goes to, chosen with "Select Users". It
// sends nothing: after IDOK the question editor takes the document and the
// chosen users. OK wants text and at least one user; Cancel, Escape and the
// close box end it as Cancel, asking first when something was written.
class CAddQuestionDialog : public CAddCommentDialog {
public:
    static constexpr int32_t kGap = 12;
    static constexpr int32_t kListGap = 24;

    explicit CAddQuestionDialog(CMainFrame* frame);

    void SetQuestionEditor(CQuestionEditor* editor) { question_editor_ = editor; }
    CQuestionEditor* GetQuestionEditor() const { return question_editor_; }
    const std::vector<int64_t>& GetChosenUsers() const { return chosen_users_; }
    CAddQuestionUserDisplay& GetUserDisplay() { return users_; }

    // Text that is not only blanks or pictures, and a user to ask.
    bool HasContent() override;
    bool OnInitDialog() override;
    void OnHelp() override;
    bool SavePlacement() override;
    bool RestorePlacement() override;
    bool LayoutChildren() override;
    void OnPaint(ui::DC& dc) override;
    bool OnCommand(int32_t id, int32_t code) override;

    // "Select Users": the cached users but oneself, the earlier choice
    // checked; OK there replaces the choice.
    void OnSelectUsers();

protected:
    int32_t GetDiscardQuestion() const override { return kStringDiscardNewQuestion; }
    int32_t GetTextEditorId() const override { return kQuestionTextEditorId; }

private:
    // The chosen users the cache knows, as rows.
    void FillUserDisplay();

    CAddQuestionUserDisplay users_;
    CQuestionEditor* question_editor_ = nullptr;
    std::vector<int64_t> chosen_users_;
};
