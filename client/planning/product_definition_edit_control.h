#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/planning/product_definition_node.h"
#include "desktop/ui/client_native_display_control.h"
#include "desktop/ui/diagram_grid.h"

class CBrixImage;
class CClientDataProductRelease;
class CMainFrame;
class CProductDefinitionEditor;

// The product definition diagram: the release shown at the top and the
// releases it includes below it as a tree of boxes over a fixed grid. It
// loads the tree from the server, lays it out, paints, scrolls (the editor
// holds the scroll bars), hit-tests and selects the release's direct
// components, and renders the whole tree into an image for publishing.
class CProductDefinitionEditControl : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kControlId = 280;
    static constexpr int32_t kScrollStep = 50;

    CProductDefinitionEditControl();
    ~CProductDefinitionEditControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetEditor(CProductDefinitionEditor* editor) { editor_ = editor; }
    bool Create(ui::Window* parent, int32_t id = kControlId) override;
    // The editor places the surface beside its scroll bars.
    bool LayoutInParent() override { return false; }

    // ---- The tree ----
    // Shows the release's definition: true when the server sent at least one
    // component (the tree is then laid out); a release without components,
    // or a failed request, leaves its box alone at the top centre.
    bool LoadTree(const CClientDataProductRelease* release);
    // The same release loaded again (after a change on the server).
    bool Reload();
    void Clear();
    bool LayoutTree();
    bool CenterTree();
    void ComputeExtent();
    // Every box's on-screen place from its laid-out place and the offsets.
    void ApplyScroll();
    // The node under the point (client coordinates); null for none.
    CProductDefinitionEditProductRelease* HitTest(const ui::Point& point);
    // Every node's product id and release id, once each.
    bool CollectIds(std::vector<int64_t>* product_ids, std::vector<int64_t>* release_ids) const;
    // The whole tree, unscrolled, without the grid; at least the client size.
    bool RenderToImage(CBrixImage& image);
    // Deselects the selected node, selects the node when it is given.
    void Select(CProductDefinitionEditProductRelease* node);

    bool HasRelease() const { return release_ != nullptr; }
    const CClientDataProductRelease* GetRelease() const { return release_; }
    CProductDefinitionEditProductRelease* GetRoot() const { return root_.get(); }
    CProductDefinitionEditProductRelease* GetSelected() const { return selected_; }
    ui::Size GetExtent() const { return extent_; }
    int32_t GetHorizontalOffset() const { return scroll_x_; }
    int32_t GetVerticalOffset() const { return scroll_y_; }
    void SetScrollOffsets(int32_t x, int32_t y);
    // Scroll codes of the editor's bars; offsets kept within 0 .. maximum.
    void ScrollHorizontally(int32_t code, int32_t position, int32_t maximum);
    void ScrollVertically(int32_t code, int32_t position, int32_t maximum);

    // ---- Handlers ----
    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    virtual void OnNodeDoubleClicked(CProductDefinitionEditProductRelease* node);

private:
    void DrawTree(COffScreenDeviceContext& buffer);

    CMainFrame* frame_ = nullptr;
    CProductDefinitionEditor* editor_ = nullptr;
    ui::COLORREF grid_colour_ = kDiagramGridColour;
    int32_t scroll_x_ = 0;
    int32_t scroll_y_ = 0;
    ui::Size extent_;
    CProductDefinitionEditProductRelease* selected_ = nullptr;
    std::unique_ptr<CProductDefinitionEditProductRelease> root_;
    std::map<int64_t, CProductDefinitionEditProductRelease*> nodes_;
    const CClientDataProductRelease* release_ = nullptr;
};
