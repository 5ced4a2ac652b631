/*
 * Builds, lays out, hit-tests and paints a tree of boxes, one for each release, with lines joining
 * a parent to its children. Once AddChild has linked the nodes, SetTextsFromRecord must come
 * first, because sorting compares the texts and layout uses the widths they give. ComputeLayout
 * then writes box_, StoreLogicalPosition saves it as logical_, and ApplyScroll derives box_ from
 * logical_ again for each scroll position. HitTest and Draw work on box_, while AccumulateExtent
 * reads logical_, so the extent does not depend on scrolling.
 */
#include "client/planning/product_definition_node.h"

#include <algorithm>

#include <QString>

#include "client/planning/product_definition_edit_control.h"
#include "client/planning/single_line_text.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "desktop/ui/off_screen_device_context.h"
#include "desktop/ui/rounded_box_interior.h"
#include "foundation/text/text_lists.h"
#include "platform/ui/text.h"

namespace {

constexpr int32_t kLevelGap = 50;
constexpr int32_t kSiblingGap = 30;
// The bus is the horizontal line joining several children. At 25 it runs halfway down the 50 pixel
// level gap, leaving the other half for the stubs to the children.
constexpr int32_t kBusDrop = 25;
constexpr ui::COLORREF kShadow = ui::RGB(120, 120, 120);

struct InteriorColours {
    ui::COLORREF top;
    ui::COLORREF bottom;
};
constexpr InteriorColours kSelectedInterior{ui::RGB(255, 232, 232), ui::RGB(255, 138, 138)};
constexpr InteriorColours kActiveInterior{ui::RGB(205, 254, 188), ui::RGB(51, 202, 0)};
constexpr InteriorColours kInactiveInterior{ui::RGB(255, 237, 230), ui::RGB(255, 192, 168)};

ui::Point TopCentre(const ui::Rect& r) { return ui::Point{(r.left + r.right) / 2, r.top}; }

void Line(ui::DC* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// An empty rectangle counts as nothing, so a union begun from an empty one is not stretched to the
// origin.
ui::Rect Union(const ui::Rect& a, const ui::Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return ui::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

// -1 is the id of a node without a record and is left out. Ids keep the order in which they were
// first met.
void AddOnce(std::vector<int64_t>* ids, int64_t id) {
    if (id != -1 && std::find(ids->begin(), ids->end(), id) == ids->end()) {
        ids->push_back(id);
    }
}

}  // namespace

CProductDefinitionEditProductRelease::CProductDefinitionEditProductRelease(
    CProductDefinitionEditControl* surface, const CClientDataProductRelease* record)
    : surface_(surface), record_(record) {}

// Members are initialised in declaration order, and record_ is declared before owned_record_.
// Swapping the declarations would make get() read a pointer that has already been moved away.
CProductDefinitionEditProductRelease::CProductDefinitionEditProductRelease(
    CProductDefinitionEditControl* surface, std::unique_ptr<CClientDataProductRelease> record,
    int64_t definition_id)
    : surface_(surface),
      record_(record.get()),
      owned_record_(std::move(record)),
      definition_id_(definition_id) {}

// Defined here because the header only forward-declares the record type, and the unique_ptr needs
// the complete type to delete it.
CProductDefinitionEditProductRelease::~CProductDefinitionEditProductRelease() = default;

int64_t CProductDefinitionEditProductRelease::GetReleaseId() const {
    return record_ != nullptr ? record_->ID : -1;
}

int64_t CProductDefinitionEditProductRelease::GetProductId() const {
    return record_ != nullptr ? record_->ProductID : -1;
}

bool CProductDefinitionEditProductRelease::IsActive() const {
    return record_ != nullptr && record_->Active != 0;
}

// The child must not be null. The returned pointer stays valid when children_ grows or is sorted,
// since only the owning pointers move, not the nodes.
CProductDefinitionEditProductRelease* CProductDefinitionEditProductRelease::AddChild(
    std::unique_ptr<CProductDefinitionEditProductRelease> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

CProductDefinitionEditProductRelease* CProductDefinitionEditProductRelease::FindChildByReleaseId(
    int64_t release_id) const {
    for (const auto& child : children_) {
        if (child->GetReleaseId() == release_id) {
            return child.get();
        }
    }
    return nullptr;
}

// Children lie outside their parent's box, so a miss here still has to search them. The point must
// be in the same scrolled coordinates as box_.
CProductDefinitionEditProductRelease* CProductDefinitionEditProductRelease::HitTest(
    const ui::Point& point) {
    if (!box_.IsEmpty() && box_.Contains(point)) {
        return this;
    }
    for (const auto& child : children_) {
        if (CProductDefinitionEditProductRelease* hit = child->HitTest(point)) {
            return hit;
        }
    }
    return nullptr;
}

// Starts from logical_ each time instead of shifting box_, so repeated calls do not add up: a
// logical left of 200 with dx 30 gives 170 however often it is applied. The logical positions must
// have been stored before.
void CProductDefinitionEditProductRelease::ApplyScroll(int32_t dx, int32_t dy) {
    box_ = logical_;
    box_.Offset(-dx, -dy);
    for (const auto& child : children_) {
        child->ApplyScroll(dx, dy);
    }
}

// The offsets must be the scroll already contained in box_: a box at 170 under a scroll of 30 is
// stored as 200.
void CProductDefinitionEditProductRelease::StoreLogicalPosition(int32_t dx, int32_t dy) {
    logical_ = box_;
    logical_.Offset(dx, dy);
    for (const auto& child : children_) {
        child->StoreLogicalPosition(dx, dy);
    }
}

// logical_ is left alone, so the next ApplyScroll undoes this move unless StoreLogicalPosition is
// called first.
void CProductDefinitionEditProductRelease::Offset(int32_t dx, int32_t dy) {
    box_.Offset(dx, dy);
    subtree_.Offset(dx, dy);
    for (const auto& child : children_) {
        child->Offset(dx, dy);
    }
}

void CProductDefinitionEditProductRelease::SetTextsFromRecord(CMainFrame* frame) {
    if (record_ == nullptr || surface_ == nullptr || frame == nullptr) {
        return;
    }
    const CClientDataProduct* product = frame->FindProduct(record_->ProductID);
    if (product == nullptr) {
        return;
    }
    product_name_ = MakeSingleSpacedLineText(product->Name);
    version_ = MakeSingleSpacedLineText(record_->Version);
    FitBoxToTexts();
}

// Only ever widens the box, and leaves its height alone. A widest text of 120 wants 120 + 2 * 12 =
// 144 and gets it; one of 300 wants 324 and is held at 250.
void CProductDefinitionEditProductRelease::FitBoxToTexts() {
    if (product_name_.IsEmpty()) {
        return;
    }
    ui::Size name{};
    ui::Size version{};
    surface_->GetTextExtent(product_name_, &name);
    surface_->GetTextExtent(version_, &version);
    text_size_ = ui::Size{std::max(name.cx, version.cx), name.cy + version.cy};
    const int32_t wanted = text_size_.cx + 2 * kTextMargin;
    if (box_.Width() < wanted) {
        box_.right = box_.left + std::min(wanted, kMaximumWidth);
    }
}

void CProductDefinitionEditProductRelease::SortChildren() {
    if (children_.size() > 1) {
        auto key = [](const CProductDefinitionEditProductRelease& node) {
            return ui::FromQString(ui::ToQString(node.product_name_) + QChar(' ') +
                                   ui::ToQString(node.version_));
        };
        // Stable, so children with equal keys keep their present order.
        std::stable_sort(children_.begin(), children_.end(), [&](const auto& a, const auto& b) {
            return CompareTextNatural(key(*a), key(*b)) < 0;
        });
    }
    for (const auto& child : children_) {
        child->SortChildren();
    }
}

// Works top down for the vertical position and bottom up for the horizontal one. With boxes of 75
// by 50 and two children at x = 0, the children land at 0..75 and 105..180, both at top 100, and
// the parent is then centred on 90, at 53..128. The box size is taken from box_, so a tree can be
// laid out again.
void CProductDefinitionEditProductRelease::ComputeLayout(int32_t x) {
    const int32_t width = box_.Width();
    const int32_t height = box_.Height();
    subtree_ = ui::Rect{0, 0, width, height};
    if (parent_ != nullptr) {
        // Needs the parent's bottom to be final, which it is: after its children are placed a
        // parent moves only sideways.
        subtree_.top = parent_->box_.bottom + kLevelGap;
        subtree_.bottom = subtree_.top + height;
    }
    subtree_.Offset(x, 0);
    box_ = subtree_;

    int32_t m = subtree_.left;
    const bool single = children_.size() == 1;
    for (const auto& child : children_) {
        const int32_t child_width = child->box_.Width();
        const int32_t child_height = child->box_.Height();
        if (single) {
            // A wider (or taller) only child widens the subtree from where
            // it starts, so later siblings of this node keep their places.
            if (subtree_.Width() < child_width) {
                subtree_.right = subtree_.left + child_width;
            }
            if (subtree_.Height() < child_height) {
                subtree_.bottom = subtree_.top + child_height;
            }
            // A narrower only child is centred under its parent: under a parent of 200, a child of
            // 100 starts at x + 50.
            if (child_width < subtree_.Width()) {
                m = x + (subtree_.Width() - child_width) / 2;
            }
        }
        child->ComputeLayout(m);
        // The step uses the child's whole subtree, complete once its ComputeLayout returns, so the
        // descendants of neighbouring siblings do not overlap.
        m += child->subtree_.Width() + kSiblingGap;
    }

    ui::Rect below;
    for (const auto& child : children_) {
        below = Union(below, child->box_);
    }
    // Centred over the children's own boxes, not over their subtrees. A leaf has nothing below and
    // stays at x.
    if (below.Width() > 0) {
        box_.left = (below.left + below.right) / 2 - width / 2;
        box_.right = box_.left + width;
    }
    // Passes the extent up before returning; the parent's own step to its next sibling depends on
    // it.
    if (parent_ != nullptr) {
        parent_->subtree_ = Union(parent_->subtree_, subtree_);
    }
}

// Takes the maximum with what the caller passes in, so extent should start at zero. Right and
// bottom edges are used, not sizes, so the space before the first box counts too.
void CProductDefinitionEditProductRelease::AccumulateExtent(ui::Size* extent) const {
    extent->cx = std::max(extent->cx, logical_.right);
    extent->cy = std::max(extent->cy, logical_.bottom);
    for (const auto& child : children_) {
        child->AccumulateExtent(extent);
    }
}

void CProductDefinitionEditProductRelease::CollectIds(std::vector<int64_t>* product_ids,
                                                      std::vector<int64_t>* release_ids) const {
    AddOnce(product_ids, GetProductId());
    AddOnce(release_ids, GetReleaseId());
    for (const auto& child : children_) {
        child->CollectIds(product_ids, release_ids);
    }
}

// Selection outranks the active state, here and in the choice of interior.
ui::COLORREF CProductDefinitionEditProductRelease::FrameColour() const {
    if (selected_) return kSelectedFrame;
    return IsActive() ? kActiveFrame : kInactiveFrame;
}

bool CProductDefinitionEditProductRelease::Draw(COffScreenDeviceContext& buffer) {
    bool drawn = false;
    // DrawBox also checks the device context, which the two calls below use without testing it
    // again.
    if (DrawBox(buffer)) {
        DrawTexts(buffer);
        DrawConnectors(buffer);
        drawn = true;
    }
    for (const auto& child : children_) {
        // The child must stand first in the expression: with drawn first, the short circuit would
        // skip every sibling after one that was drawn.
        drawn = child->Draw(buffer) || drawn;
    }
    return drawn;
}

bool CProductDefinitionEditProductRelease::DrawBox(COffScreenDeviceContext& buffer) {
    ui::DC* dc = buffer.GetDC();
    if (surface_ == nullptr || record_ == nullptr || dc == nullptr) {
        return false;
    }
    const ui::Rect& b = box_;
    // Painted before the frame so that the box covers most of it. It shows 7 pixels to the right
    // and 8 below.
    buffer.BlendShadowRect(ui::Rect{b.left + 10, b.top + 10, b.right + 7, b.bottom + 8}, kShadow,
                           50, 15, 9, true);
    const ui::COLORREF frame = FrameColour();
    const ui::Pen pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, frame});
    const ui::Brush brush = dc->SelectBrush(ui::Brush::Solid(frame));
    // Filled completely with the frame colour; the interior is painted over it afterwards.
    dc->RoundRect(b, 8, 8);
    // The old brush and pen go back because the same device context serves the boxes that follow.
    dc->SelectBrush(brush);
    dc->SelectPen(pen);
    const InteriorColours& fill =
        selected_ ? kSelectedInterior : (IsActive() ? kActiveInterior : kInactiveInterior);
    DrawRoundedBoxInterior(dc, b, fill.top, fill.bottom);
    return true;
}

void CProductDefinitionEditProductRelease::DrawTexts(COffScreenDeviceContext& buffer) {
    ui::DC* dc = buffer.GetDC();
    if (product_name_.IsEmpty() || version_.IsEmpty()) {
        return;
    }
    dc->SetBkMode(ui::TRANSPARENT);
    const int32_t width = box_.Width();
    const int32_t total_height = text_size_.cy;
    // Centres a line between the margins. In a box of 144, a text of 40 has 80 to spare and starts
    // at 12 + 40 = 52; a text too wide for the box starts at the margin.
    auto left_of = [&](const ui::Size& size) {
        const int32_t spare = width - size.cx - 2 * kTextMargin;
        return box_.left + kTextMargin + (spare > 0 ? spare / 2 : 0);
    };
    const ui::Size name = dc->GetTextExtent(product_name_);
    const ui::Size version = dc->GetTextExtent(version_);
    const int32_t y1 = box_.top + kTextMargin - name.cy / 4;
    // With two lines of 16 the total is 32: the name starts 8 below the box top and the version 8
    // + 16 = 24 further down, ending at 48 of the 50 pixels.
    const int32_t y2 = y1 + total_height / 4 + total_height / 2;
    dc->TextOut(left_of(name), y1, product_name_);
    const int32_t x2 = left_of(version);
    dc->TextOut(x2, y2, version_);
    // Set only while drawing and in scrolled coordinates, so it is out of date after a scroll
    // until the next draw.
    text_rect_ = ui::Rect{x2 - kTextMargin, y2 - kTextMargin,
                          x2 - kTextMargin + text_size_.cx + 2 * kTextMargin,
                          y2 - kTextMargin + total_height + 2 * kTextMargin};
}

void CProductDefinitionEditProductRelease::DrawConnectors(COffScreenDeviceContext& buffer) {
    if (children_.empty()) {
        return;
    }
    ui::DC* dc = buffer.GetDC();
    const ui::Pen old = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, kConnectorColour});
    const ui::Point p{(box_.left + box_.right) / 2, box_.bottom};
    const int32_t bus = p.y + kBusDrop;
    if (children_.size() == 1) {
        const ui::Point to = TopCentre(children_.front()->box_);
        Line(dc, p.x, p.y, to.x, to.y);
    } else {
        for (size_t i = 0; i < children_.size(); ++i) {
            const ui::Point top = TopCentre(children_[i]->box_);
            // The outer stubs stop two pixels below the bus to leave room for the rounded corners;
            // the inner ones meet it.
            const bool end = i == 0 || i + 1 == children_.size();
            Line(dc, top.x, top.y, top.x, end ? bus + 2 : bus);
        }
        const int32_t first = TopCentre(children_.front()->box_).x;
        const int32_t last = TopCentre(children_.back()->box_).x;
        // Shortened at both ends for the corner pixels below. With child centres at 37 and 142 it
        // runs from 40 to 140.
        Line(dc, first + 3, bus, last - 2, bus);
        // Rounded bus ends, pixel by pixel.
        for (const ui::Point& corner :
             {ui::Point{first + 2, bus + 1}, ui::Point{first + 1, bus + 1},
              ui::Point{first + 1, bus + 2}, ui::Point{last - 2, bus + 1},
              ui::Point{last - 1, bus + 1}, ui::Point{last - 1, bus + 2}}) {
            dc->SetPixel(corner.x, corner.y, kConnectorColour);
        }
        Line(dc, p.x, p.y, p.x, bus);
    }
    dc->SelectPen(old);
}
