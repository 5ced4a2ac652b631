/*
 * Turns the flat list of entries the server sends for one release into a tree of nodes, then
 * places, paints, scrolls and hit-tests that tree. The root node owns its descendants, while the
 * id map and the selection only point into the tree, so they are dropped together with it. Loading
 * runs in a fixed order: clear, root, request, children, layout, extent. Scrolling never changes
 * the laid-out places; it derives the on-screen places from them and two offsets. The scroll bars
 * and the editing commands belong to the editor, which this code calls back for keys and double
 * clicks.
 */
#include "client/planning/product_definition_edit_control.h"

#include <algorithm>
#include <set>

#include "client/planning/product_definition_editor.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "foundation/images/brix_image.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/brix_image_bitmap.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"

namespace {

// Where layout leaves the tree: clear of the window's left and top edges.
constexpr int32_t kTreeLeft = 30;
// Added to every layout before centring, so a tree too wide to be centred still starts 30 from the
// left and 50 from the top.
constexpr int32_t kTreeTop = 50;

// Gives the new offset for one scroll code. Line and page codes move by the same step of 50, and
// an unknown code leaves the offset as it was apart from the clamp.
int32_t Scrolled(int32_t offset, int32_t code, int32_t position, int32_t maximum) {
    switch (code) {
    case ui::SB_LINEUP:
    case ui::SB_PAGEUP:
        offset -= CProductDefinitionEditControl::kScrollStep;
        break;
    case ui::SB_LINEDOWN:
    case ui::SB_PAGEDOWN:
        offset += CProductDefinitionEditControl::kScrollStep;
        break;
    case ui::SB_THUMBTRACK:
    case ui::SB_THUMBPOSITION:
        offset = position;
        break;
    case ui::SB_TOP:
        offset = 0;
        break;
    case ui::SB_BOTTOM:
        offset = maximum;
        break;
    default:
        break;
    }
    // An offset of 30 with a line up becomes -20 and is clamped to 0. The inner max keeps the
    // upper bound from falling below 0, since std::clamp is undefined when its bounds are
    // reversed.
    return std::clamp(offset, 0, std::max(maximum, 0));
}

}  // namespace

CProductDefinitionEditControl::CProductDefinitionEditControl() { SetBorder(false); }

CProductDefinitionEditControl::~CProductDefinitionEditControl() { Clear(); }

void CProductDefinitionEditControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
}

bool CProductDefinitionEditControl::Create(ui::Window* parent, int32_t id) {
    return CClientNativeDisplayControl::Create(parent, id);
}

// ---- The tree ----

bool CProductDefinitionEditControl::LoadTree(const CClientDataProductRelease* release) {
    // The comparison is by pointer, so asking again for the record already shown costs no request
    // and keeps the scroll offsets and the selection. Reload has to clear first to get past this
    // check.
    if ((release != nullptr && release == release_) || frame_ == nullptr) {
        return true;
    }
    Clear();
    if (release == nullptr) {
        return false;
    }
    // The record is only pointed to, not owned, so it must outlive its stay in the diagram.
    release_ = release;
    root_ = std::make_unique<CProductDefinitionEditProductRelease>(this, release);
    root_->SetTextsFromRecord(frame_);
    // The root is registered under its release id so that entries naming it as their parent can
    // attach to it in the loop below.
    nodes_[release->ID] = root_.get();
    // The root is placed before the request, so its box has a position even when there is no
    // client or the request fails.
    CenterTree();

    CClientInterface* client = frame_->GetClientInterface();
    if (client == nullptr) {
        return false;
    }
    CBrixList entries;
    frame_->SetCursorShape(ui::CursorShape::Wait);
    const int32_t result = client->GetProductDefinitionTree(release->ProductID, release->ID, entries);
    frame_->SetCursorShape(ui::CursorShape::Arrow);
    if (result != 0) {
        DeleteOwnedRecords<CClientDataProductDefinitionTreeEntry>(entries);
        return false;
    }
    // Starting with the shown release's id skips the server's entry for the root itself. A release
    // that occurs under two parents gets one box, under the parent that comes first in the list.
    std::set<int64_t> seen{release->ID};
    bool components = false;
    for (CBrixListElement* e = entries.GetHead(); e != nullptr; e = e->next) {
        const auto* entry = static_cast<CClientDataProductDefinitionTreeEntry*>(e->value);
        // The server sends the shown release itself first, and parents before
        // their children; an entry whose parent is unknown, or whose product
        // this user cannot see, is left out.
        const auto parent = nodes_.find(entry->ParentReleaseID);
        if (seen.count(entry->ReleaseID) != 0 || parent == nodes_.end() ||
            frame_->FindProduct(entry->ProductID) == nullptr) {
            continue;
        }
        // The node gets a record of its own because the list's entries are deleted after the loop.
        auto record = std::make_unique<CClientDataProductRelease>();
        record->ID = entry->ReleaseID;
        record->ProductID = entry->ProductID;
        record->Version = entry->Version;
        record->Active = entry->Active;
        auto node = std::make_unique<CProductDefinitionEditProductRelease>(this, std::move(record),
                                                                           entry->ID);
        node->SetTextsFromRecord(frame_);
        // Only direct components can be selected. With release 10 shown, an entry 12 whose parent
        // is 10 is selectable, while an entry 15 whose parent is 12 is drawn but cannot be picked.
        node->SetSelectable(entry->ParentReleaseID == release->ID);
        // The parent takes ownership of the node and the map keeps a plain pointer, through which
        // later entries find this node as their parent.
        nodes_[entry->ReleaseID] = parent->second->AddChild(std::move(node));
        seen.insert(entry->ReleaseID);
        components = true;
    }
    DeleteOwnedRecords<CClientDataProductDefinitionTreeEntry>(entries);
    // Without a component the root keeps its place at the top centre and
    // the editor keeps its scroll bars.
    if (!components) {
        ComputeExtent();
        return false;
    }
    LayoutTree();
    ComputeExtent();
    return true;
}

bool CProductDefinitionEditControl::Reload() {
    // Clear sets release_ to null, so the pointer is kept here for the load that follows.
    const CClientDataProductRelease* release = release_;
    if (release == nullptr) {
        return false;
    }
    Clear();
    const bool loaded = LoadTree(release);
    Invalidate();
    return loaded;
}

// The selection and the map point into the tree, so they are emptied before the root and its
// descendants are destroyed. Zero offsets make the next tree start unscrolled.
void CProductDefinitionEditControl::Clear() {
    scroll_x_ = 0;
    scroll_y_ = 0;
    selected_ = nullptr;
    nodes_.clear();
    root_.reset();
    release_ = nullptr;
    extent_ = ui::Size{};
}

bool CProductDefinitionEditControl::LayoutTree() {
    if (root_ == nullptr) {
        return false;
    }
    // Children are sorted first because the layout gives them their places in that order.
    root_->SortChildren();
    root_->ComputeLayout(0);
    root_->Offset(kTreeLeft, kTreeTop);
    return CenterTree();
}

bool CProductDefinitionEditControl::CenterTree() {
    if (root_ == nullptr) {
        return false;
    }
    const int32_t client_width = GetClientRect().Width();
    const int32_t tree_width = root_->GetSubtreeRect().Width();
    if (tree_width < client_width) {
        // In a window 800 wide, a tree 300 wide moves right by 400 - 150 = 250. A tree as wide as
        // the window or wider is not moved.
        root_->Offset(client_width / 2 - tree_width / 2, 0);
    }
    // Stores the places just reached as the laid-out ones that ApplyScroll starts from; without
    // this, a later scroll would work from places that predate the shift.
    root_->StoreLogicalPosition(scroll_x_, scroll_y_);
    return true;
}

void CProductDefinitionEditControl::ComputeExtent() {
    // Starting from zero lets the extent shrink when the new tree is smaller than the last.
    extent_ = ui::Size{};
    if (root_ != nullptr) {
        root_->AccumulateExtent(&extent_);
    }
}

void CProductDefinitionEditControl::ApplyScroll() {
    if (root_ != nullptr) {
        root_->ApplyScroll(scroll_x_, scroll_y_);
    }
}

// Takes the offsets as given, without a clamp or a repaint. Callers bring values already in range
// and invalidate the surface themselves.
void CProductDefinitionEditControl::SetScrollOffsets(int32_t x, int32_t y) {
    scroll_x_ = x;
    scroll_y_ = y;
    ApplyScroll();
}

void CProductDefinitionEditControl::ScrollHorizontally(int32_t code, int32_t position,
                                                       int32_t maximum) {
    // Top and bottom are the vertical bar's alone.
    if (code == ui::SB_TOP || code == ui::SB_BOTTOM) {
        return;
    }
    SetScrollOffsets(Scrolled(scroll_x_, code, position, maximum), scroll_y_);
}

void CProductDefinitionEditControl::ScrollVertically(int32_t code, int32_t position,
                                                     int32_t maximum) {
    SetScrollOffsets(scroll_x_, Scrolled(scroll_y_, code, position, maximum));
}

CProductDefinitionEditProductRelease* CProductDefinitionEditControl::HitTest(
    const ui::Point& point) {
    return root_ != nullptr ? root_->HitTest(point) : nullptr;
}

bool CProductDefinitionEditControl::CollectIds(std::vector<int64_t>* product_ids,
                                               std::vector<int64_t>* release_ids) const {
    if (root_ == nullptr || product_ids == nullptr || release_ids == nullptr) {
        return false;
    }
    root_->CollectIds(product_ids, release_ids);
    return true;
}

// The node must belong to the current tree, as only its pointer is kept. Repainting is left to the
// caller.
void CProductDefinitionEditControl::Select(CProductDefinitionEditProductRelease* node) {
    if (selected_ != nullptr) {
        selected_->SetSelected(false);
    }
    selected_ = node;
    if (node != nullptr) {
        node->SetSelected(true);
    }
}

// ---- Painting ----

void CProductDefinitionEditControl::DrawTree(COffScreenDeviceContext& buffer) {
    if (root_ != nullptr) {
        root_->Draw(buffer);
    }
}

void CProductDefinitionEditControl::OnPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    const ui::Rect content = GetContentRect();
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    if (buffer->Create()) {
        buffer->FillGradient(false);
        BeginBufferedDraw();
        const ui::Rect client = GetClientRect();
        // The grid goes into the buffer before the tree, so the boxes cover it.
        DrawDiagramGrid(*buffer->GetDC(), client.Width(), client.Height(), grid_colour_);
        DrawTree(*buffer);
        SelectControlFont();
        dc.BitBlt(0, content.top, content.Width(), content.Height(), *buffer->GetDC(), 0, 0);
    }
    buffer->Release();
}

bool CProductDefinitionEditControl::RenderToImage(CBrixImage& image) {
    if (root_ == nullptr || !IsWindow()) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    // The larger measure wins in each direction: an extent of 1200 by 400 in a window of 800 by
    // 600 gives an image of 1200 by 600.
    const ui::Rect area{0, 0, std::max(extent_.cx, client.Width()),
                        std::max(extent_.cy, client.Height())};
    // The whole tree at its laid-out place, whatever is scrolled on screen.
    root_->ApplyScroll(0, 0);
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    bool rendered = false;
    if (buffer->CreateForRect(area)) {
        buffer->FillGradient(false);
        BeginBufferedDraw();
        DrawTree(*buffer);
        SelectControlFont();
        rendered = ui::LoadFromBitmap(image, buffer->GetDC()->Image());
    }
    buffer->Release();
    // Puts the boxes back at their scrolled places, also when the buffer could not be created;
    // otherwise the next paint and hit test would use unscrolled places.
    ApplyScroll();
    return rendered;
}

// ---- Mouse and keys ----

void CProductDefinitionEditControl::OnLButtonDown(uint32_t, ui::Point point) {
    SetFocus();
    CProductDefinitionEditProductRelease* hit = HitTest(point);
    // A click on empty ground or on a box that is not selectable clears the selection.
    Select(hit != nullptr && hit->IsSelectable() ? hit : nullptr);
    Invalidate();
}

void CProductDefinitionEditControl::OnLButtonDblClk(uint32_t, ui::Point point) {
    SetFocus();
    Select(nullptr);
    Invalidate();
    CProductDefinitionEditProductRelease* hit = HitTest(point);
    if (hit != nullptr && hit->IsSelectable()) {
        // The node is selected before the call because the editor's edit command works on the
        // current selection and takes no node.
        Select(hit);
        OnNodeDoubleClicked(hit);
    }
}

void CProductDefinitionEditControl::OnMouseMove(uint32_t, ui::Point) {
    // Taking the focus when the pointer moves over the diagram lets Home, End and Delete work
    // without a click first.
    if (!HasFocus()) {
        SetFocus();
    }
}

void CProductDefinitionEditControl::OnNodeDoubleClicked(CProductDefinitionEditProductRelease*) {
    if (editor_ != nullptr) {
        editor_->OnEditDefinition();
    }
}

void CProductDefinitionEditControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    switch (key) {
    case ui::VK_END:
    case ui::VK_HOME: {
        const bool end = key == ui::VK_END;
        // End goes to the maximum of both bars, Home to zero on both. Without an editor there is
        // no maximum to ask for, so End goes to zero too.
        const int32_t x = end && editor_ != nullptr ? editor_->GetScrollMaximum(false) : 0;
        const int32_t y = end && editor_ != nullptr ? editor_->GetScrollMaximum(true) : 0;
        SetScrollOffsets(x, y);
        if (editor_ != nullptr) {
            // The offsets changed here and not through the bars, so the bars must be told to
            // follow.
            editor_->RefreshScrollPositions();
        }
        Invalidate();
        return;
    }
    case ui::VK_DELETE:
        // With nothing selected the key goes on to the base class.
        if (selected_ != nullptr && editor_ != nullptr) {
            editor_->DeleteSelected();
            return;
        }
        break;
    default:
        break;
    }
    CClientNativeDisplayControl::OnKeyDown(key, repeat, flags);
}
