/*
 * Keeps the two-way links between a question and its responses, and paints the header band and
 * body of either kind. Adding, detaching and destroying an entry change both ends of a link
 * together, so the response list and the parent pointer always agree. Drawing depends on those
 * links: the band's colours follow the record kind and the number of linked responses, and a
 * question's header gains a second line for its target users.
 */
#include "client/collaboration/question_editor_entry.h"

#include <algorithm>

#include "client/collaboration/comment_editor.h"
#include "client/resources/question_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "foundation/text/brix_list.h"

// The links own nothing, so both directions are cut here. Otherwise the question's list or a
// response's parent pointer would go on pointing to a destroyed entry.
CQuestionEditorEntry::~CQuestionEditorEntry() {
    DetachFromParent();
    for (CQuestionEditorEntry* response : responses_) {
        response->parent_ = nullptr;
    }
    responses_.clear();
}

bool CQuestionEditorEntry::IsOfKind(int32_t kind) const {
    return GetRecord() != nullptr && GetRecord()->CommentType == kind;
}

// Detaching first keeps a response in one list at most. Adding it again to the same question moves
// it to the end instead of listing it twice.
bool CQuestionEditorEntry::AddChildEntry(CQuestionEditorEntry* response) {
    if (response == nullptr || response == this) {
        return false;
    }
    response->DetachFromParent();
    responses_.push_back(response);
    response->parent_ = this;
    return true;
}

bool CQuestionEditorEntry::DetachFromParent() {
    if (parent_ == nullptr) {
        return false;
    }
    auto& siblings = parent_->responses_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    return true;
}

void CQuestionEditorEntry::SortChildren(bool oldest_first) {
    // An entry without a record counts as time 0. Creation times 30, 10, 20 become 10, 20, 30 with
    // oldest first and 30, 20, 10 otherwise.
    auto time_of = [](const CQuestionEditorEntry* entry) {
        return entry->GetRecord() != nullptr ? entry->GetRecord()->RecordCreationTimestamp : 0;
    };
    std::stable_sort(responses_.begin(), responses_.end(), [&](auto* a, auto* b) {
        return oldest_first ? time_of(a) < time_of(b) : time_of(a) > time_of(b);
    });
}

CBrixString CQuestionEditorEntry::GetTargetUsersText() const {
    CMainFrame* frame = GetEditor() != nullptr ? GetEditor()->GetMainFrame() : nullptr;
    CBrixString text;
    if (frame == nullptr || GetRecord() == nullptr) {
        return text;
    }
    const CBrixList& targets = GetRecord()->TargetUsers;
    bool first = true;
    for (const CBrixListElement* e = targets.GetHead(); e != nullptr; e = e->next) {
        const CClientDataUser* user = frame->FindUser(*static_cast<const int64_t*>(e->value));
        if (user == nullptr) {
            continue;
        }
        if (!first) {
            text += CBrixString(", ");
        }
        text += user->FullName;
        // Cleared only once a name has been written, so a skipped user leaves no stray separator:
        // unknown, Ann, Bob gives "Ann, Bob".
        first = false;
    }
    return text;
}

// An author text 14 high gives 19. Responses, and authors that cannot be measured, give 0.
int32_t CQuestionEditorEntry::GetExtraHeaderHeight() {
    ui::Size author{0, 0};
    if (!IsQuestion() || GetEditor() == nullptr ||
        !GetEditor()->MeasureHeaderText(GetAuthorText(), &author) || author.cy == 0) {
        return 0;
    }
    return author.cy + 5;
}

bool CQuestionEditorEntry::DrawHeaderBackground(ui::COLORREF start, ui::COLORREF end,
                                                ui::COLORREF frame) {
    return DrawHeaderBand(start, end, frame);
}

bool CQuestionEditorEntry::Draw() {
    ui::DC* dc = GetDC();
    if (GetRecord() == nullptr || dc == nullptr) {
        return false;
    }
    const ui::Rect& header = GetHeaderRect();
    // Header rectangles are in content coordinates, so the scroll offset is taken off: a top of
    // 300 scrolled by 120 draws from 180, plus half the inset.
    const int32_t y = header.top - GetEditor()->GetVerticalOffset() + kHeaderInset / 2;
    const int32_t x = header.left + kHeaderInset;
    if (IsQuestion() || IsResponse()) {
        if (IsResponse()) {
            DrawHeaderBackground(kResponseTop, kResponseBottom, kResponseFrame);
        } else if (GetChildCount() > 0) {
            DrawHeaderBackground(kAnsweredTop, kAnsweredBottom, kAnsweredFrame);
        } else {
            DrawHeaderBackground(kOpenTop, kOpenBottom, kOpenFrame);
        }
        dc->SetBkMode(ui::TRANSPARENT);
        dc->SetTextColor(CCommentEditor::kHeaderTextColour);
        dc->TextOut(x, y,
                    IsQuestion() ? FormatMessageText(kStringAskedBy, GetAuthorText())
                                 : GetAuthorText());
        DrawDateText(*dc, y);
        if (IsQuestion()) {
            const CBrixString targets = GetTargetUsersText();
            if (!targets.IsEmpty()) {
                dc->TextOut(x, y + GetExtraHeaderHeight(),
                            FormatMessageText(kStringQuestionFor, targets));
            }
        }
    }
    // Restored after the body is painted, so a font selected there does not carry over to later
    // drawing on this DC.
    const ui::Font header_font = dc->GetFont();
    GetEditControl().PaintBody(*dc, GetEditor()->GetClientRect());
    dc->SelectFont(header_font);
    return true;
}
