#pragma once

#include <cstdint>
#include <vector>

#include "client/collaboration/comment_editor_entry.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

// One question of the question editor (record kind 1) or one response to a
// question (kind 2). A question knows its responses in display order and a
// response its question; the editor's list owns both, these links do not.
// The header band tells the state: red while a question waits for an
// answer, green once it has one, light green for a response.
class CQuestionEditorEntry : public CCommentEditorEntry {
public:
    static constexpr int32_t kQuestionKind = 1;
    static constexpr int32_t kResponseKind = 2;
    static constexpr ui::COLORREF kOpenTop = ui::RGB(255, 230, 230);
    static constexpr ui::COLORREF kOpenBottom = ui::RGB(255, 180, 180);
    static constexpr ui::COLORREF kOpenFrame = ui::RGB(255, 80, 80);
    static constexpr ui::COLORREF kAnsweredTop = ui::RGB(155, 255, 155);
    static constexpr ui::COLORREF kAnsweredBottom = ui::RGB(60, 255, 60);
    static constexpr ui::COLORREF kAnsweredFrame = ui::RGB(0, 70, 0);
    static constexpr ui::COLORREF kResponseTop = ui::RGB(175, 255, 175);
    static constexpr ui::COLORREF kResponseBottom = ui::RGB(85, 255, 85);
    static constexpr ui::COLORREF kResponseFrame = ui::RGB(0, 135, 0);

    CQuestionEditorEntry() = default;
    // Unlinks itself from its question and its responses from itself.
    ~CQuestionEditorEntry() override;

    bool Draw() override;
    // A question's "Question For:" line: the author's height plus 5.
    int32_t GetExtraHeaderHeight() override;
    using CCommentEditorEntry::DrawHeaderBackground;
    virtual bool DrawHeaderBackground(ui::COLORREF start, ui::COLORREF end, ui::COLORREF frame);

    bool IsQuestion() const { return IsOfKind(kQuestionKind); }
    bool IsResponse() const { return IsOfKind(kResponseKind); }
    int32_t GetChildCount() const { return static_cast<int32_t>(responses_.size()); }
    const std::vector<CQuestionEditorEntry*>& GetResponses() const { return responses_; }
    CQuestionEditorEntry* GetParentQuestion() const { return parent_; }
    // Appends a response (first detached from any other question).
    bool AddChildEntry(CQuestionEditorEntry* response);
    // Leaves its question's responses; false without one.
    bool DetachFromParent();
    // The cached names of the question's target users, joined by ", ".
    CBrixString GetTargetUsersText() const;
    // The responses by creation time; equal times keep their order.
    void SortChildren(bool oldest_first);

private:
    bool IsOfKind(int32_t kind) const;

    std::vector<CQuestionEditorEntry*> responses_;
    CQuestionEditorEntry* parent_ = nullptr;
};
