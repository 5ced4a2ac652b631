#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"

class CClientDataProductRelease;
class CMainFrame;
class COffScreenDeviceContext;
class CProductDefinitionEditControl;

// One box of the product definition diagram: a release, the product name
// and version written in it, and the releases it includes as children.
// Boxes keep two rectangles: the logical one (where layout put the box) and
// the box rectangle on screen (the logical one less the surface's scroll).
class CProductDefinitionEditProductRelease {
public:
    static constexpr int32_t kDefaultWidth = 75;
    static constexpr int32_t kDefaultHeight = 50;
    static constexpr int32_t kMaximumWidth = 250;
    static constexpr int32_t kTextMargin = 12;
    static constexpr ui::COLORREF kActiveFrame = ui::RGB(0, 99, 0);
    static constexpr ui::COLORREF kSelectedFrame = ui::RGB(255, 0, 0);
    static constexpr ui::COLORREF kInactiveFrame = ui::RGB(224, 64, 0);
    static constexpr ui::COLORREF kConnectorColour = ui::RGB(0, 95, 0);

    // The root passes the shown release's record (kept by its owner); every
    // other node owns a record made from its tree entry.
    CProductDefinitionEditProductRelease(CProductDefinitionEditControl* surface,
                                         const CClientDataProductRelease* record);
    CProductDefinitionEditProductRelease(CProductDefinitionEditControl* surface,
                                         std::unique_ptr<CClientDataProductRelease> record,
                                         int64_t definition_id);
    ~CProductDefinitionEditProductRelease();
    CProductDefinitionEditProductRelease(const CProductDefinitionEditProductRelease&) = delete;
    CProductDefinitionEditProductRelease& operator=(const CProductDefinitionEditProductRelease&) =
        delete;

    const CClientDataProductRelease* GetRecord() const { return record_; }
    int64_t GetDefinitionId() const { return definition_id_; }
    int64_t GetReleaseId() const;
    int64_t GetProductId() const;
    CProductDefinitionEditProductRelease* GetParent() const { return parent_; }
    const std::vector<std::unique_ptr<CProductDefinitionEditProductRelease>>& GetChildren() const {
        return children_;
    }
    // Takes the child; its parent becomes this node.
    CProductDefinitionEditProductRelease* AddChild(
        std::unique_ptr<CProductDefinitionEditProductRelease> child);
    // The direct child showing the release; null when none does.
    CProductDefinitionEditProductRelease* FindChildByReleaseId(int64_t release_id) const;

    const ui::Rect& GetBoxRect() const { return box_; }
    void SetBoxRect(const ui::Rect& rect) { box_ = rect; }
    const ui::Rect& GetLogicalRect() const { return logical_; }
    const ui::Rect& GetSubtreeRect() const { return subtree_; }
    const ui::Rect& GetTextRect() const { return text_rect_; }
    ui::Size GetTextSize() const { return text_size_; }
    const CBrixString& GetProductName() const { return product_name_; }
    const CBrixString& GetVersion() const { return version_; }

    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    bool IsSelectable() const { return selectable_; }
    void SetSelectable(bool selectable) { selectable_ = selectable; }

    // This node when the point lies in its (non-empty) box, else the first
    // hit among the children, depth first.
    CProductDefinitionEditProductRelease* HitTest(const ui::Point& point);
    // Box = logical rectangle less the surface's scroll offsets (and the
    // reverse), for this node and all below it.
    void ApplyScroll(int32_t dx, int32_t dy);
    void StoreLogicalPosition(int32_t dx, int32_t dy);
    // Every box and subtree rectangle below and including this node moved.
    void Offset(int32_t dx, int32_t dy);

    // Product name and version from the frame's product cache, the box
    // widened to hold them; without the product the texts stay empty.
    void SetTextsFromRecord(CMainFrame* frame);
    // Children ordered by "<product> <version>" in natural order, at every
    // level.
    void SortChildren();
    // Places this node's subtree with its left edge at x: children 50 pixels
    // below their parent, sibling subtrees 30 pixels apart, a parent centred
    // over its children.
    void ComputeLayout(int32_t x);
    // The largest box right and bottom below and including this node.
    void AccumulateExtent(ui::Size* extent) const;
    // Every node's ids, once each.
    void CollectIds(std::vector<int64_t>* product_ids, std::vector<int64_t>* release_ids) const;

    // The box (shadow, frame, interior), its texts and connectors, then the
    // children; true when anything was drawn.
    bool Draw(COffScreenDeviceContext& buffer);

private:
    bool DrawBox(COffScreenDeviceContext& buffer);
    void DrawTexts(COffScreenDeviceContext& buffer);
    void DrawConnectors(COffScreenDeviceContext& buffer);
    void FitBoxToTexts();
    ui::COLORREF FrameColour() const;
    bool IsActive() const;

    CProductDefinitionEditControl* surface_;
    CProductDefinitionEditProductRelease* parent_ = nullptr;
    const CClientDataProductRelease* record_;
    std::unique_ptr<CClientDataProductRelease> owned_record_;
    int64_t definition_id_ = -1;
    ui::Rect box_{0, 0, kDefaultWidth, kDefaultHeight};
    ui::Rect logical_;
    ui::Rect subtree_;
    bool selected_ = false;
    bool selectable_ = false;
    CBrixString product_name_;
    CBrixString version_;
    ui::Size text_size_;
    ui::Rect text_rect_;
    std::vector<std::unique_ptr<CProductDefinitionEditProductRelease>> children_;
};
