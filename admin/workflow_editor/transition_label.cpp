// A transition's label: its name at the middle of its curve, split after the
// first word where it overlaps another label.
#include <algorithm>
#include <optional>
#include <string>

#include "admin/workflow_editor/workflow_diagram.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"

namespace {

// Trims a copy, since TrimLeft and TrimRight change the string they are called on.
CBrixString Trimmed(const std::u16string& text) {
    CBrixString copy(text.c_str());
    copy.TrimLeft();
    copy.TrimRight();
    return copy;
}

}  // namespace

// Undoes earlier splits by going back to the whole name on one line. The lines are reset even when
// the label cannot be placed and false is returned.
bool CWorkflowEditEntityTransition::ResetLabel() {
    label_lines_.clear();
    label_lines_.push_back(name_);
    return PlaceLabel();
}

ui::Size CWorkflowEditEntityTransition::GetLabelSize() const {
    ui::Size label;
    if (owner_ == nullptr || label_lines_.empty()) {
        return label;
    }
    for (const CBrixString& line : label_lines_) {
        ui::Size size;
        owner_->GetTextExtent(line, &size);
        label.cx = std::max(label.cx, size.cx);
        label.cy += size.cy;
    }
    // One gap fewer than there are lines: two lines of 16 pixels make 16 + 16 + 4 = 36.
    label.cy += kLabelLineGap * (static_cast<int32_t>(label_lines_.size()) - 1);
    return label;
}

// Centres the label on the curve's middle. On false the earlier position and rectangle stay as
// they were.
bool CWorkflowEditEntityTransition::PlaceLabel() {
    if (owner_ == nullptr || !curve_.HasEnoughControlPoints() || name_.IsEmpty()) {
        return false;
    }
    const std::optional<CBrixPoint> middle = curve_.PointAt(0.5);
    const ui::Size size = GetLabelSize();
    if (!middle || size.cx <= 0 || size.cy <= 0) {
        return false;
    }
    label_position_ = ui::Point{static_cast<int32_t>(middle->x) - size.cx / 2,
                                static_cast<int32_t>(middle->y) - size.cy / 2};
    label_rect_ = ui::Rect{label_position_.x - kLabelPadding, label_position_.y - kLabelPadding,
                           label_position_.x + size.cx + kLabelPadding,
                           label_position_.y + size.cy + kLabelPadding};
    return true;
}

int32_t CWorkflowEditEntityTransition::GetWordCount() const {
    CBrixString normalised = NormalisedText(name_);
    const std::u16string text = normalised.GetWide();
    const auto spaces = static_cast<int32_t>(std::count(text.begin(), text.end(), u' '));
    // A single word counts as 0, not 1: "Go" gives 0, "Send Back" gives 2.
    return spaces > 0 ? spaces + 1 : 0;
}

// Looks at the top line only. "Ask again later" becomes "Ask" over "again later"; a second call
// finds no space in "Ask" and returns false, so a label gets two lines at most.
bool CWorkflowEditEntityTransition::SplitFirstWord() {
    if (label_lines_.empty()) {
        return false;
    }
    CBrixString first_line = label_lines_.front();
    const std::u16string first = first_line.GetWide();
    const size_t space = first.find(u' ');
    if (space == std::u16string::npos) {
        return false;
    }
    label_lines_.front() = Trimmed(first.substr(space + 1));
    label_lines_.insert(label_lines_.begin(), Trimmed(first.substr(0, space)));
    // The split changed the label's size, so it has to be centred again.
    PlaceLabel();
    return true;
}

bool CWorkflowEditEntityTransition::WrapOverlappingLabels(CWorkflowEditEntityTransition* first,
                                                          CWorkflowEditEntityTransition* second) {
    const int32_t first_words = first->GetWordCount();
    const int32_t second_words = second->GetWordCount();
    if (first_words < 2 && second_words < 2) {
        return false;
    }
    bool split = false;
    if (static_cast<int32_t>(first->label_lines_.size()) < first_words) {
        // The call stands before `|| split`, so it is made whatever `split` already holds; both
        // labels can split in one pass.
        split = first->SplitFirstWord() || split;
    }
    if (static_cast<int32_t>(second->label_lines_.size()) < second_words) {
        split = second->SplitFirstWord() || split;
    }
    return split;
}
