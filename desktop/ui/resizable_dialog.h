#pragma once

#include <cstdint>
#include <map>

#include "desktop/ui/resize_button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"

class CColumnViewControl;
class COptions;

class CApplicationMainFrame;

// The side a dialog's tool bar is docked on.
enum class DockSide { Top, Bottom, Left, Right };

// The base of dialogs the user can resize: the keyboard and connection-lost
// handling of CNonResizableDialog, plus a size grip, minimum and maximum
// tracking sizes, a layout rectangle that leaves out a docked tool bar, the
// rectangles children had when registered, layout operations for the
// subclasses' LayoutChildren, placement hooks and the tool bar's layout
// kept in the options.
class CResizableDialog : public ui::Dialog {
public:
    explicit CResizableDialog(int32_t template_id, ui::Window* owner = nullptr)
        : Dialog(template_id, owner) {}
    ~CResizableDialog() override;

    virtual bool FilterKeyMessage(const ui::KeyMessage& key);
    virtual bool HandleDialogKeys(const ui::KeyMessage& key);
    virtual bool OnConnectionLost();
    virtual bool SavePlacement() { return false; }
    virtual bool RestorePlacement() { return false; }
    virtual void CenterDialog();
    virtual bool LayoutChildren() { return false; }
    virtual bool PlaceBottomRight(ui::Window* child, int32_t& offset);
    virtual bool PlaceRightColumn(ui::Window* child, int32_t& offset);
    virtual void GetMinTrackSize(int32_t* width, int32_t* height) const;
    virtual void SetMinTrackSize(int32_t width, int32_t height);
    virtual void GetMaxTrackSize(int32_t* width, int32_t* height) const;
    virtual void SetMaxTrackSize(int32_t width, int32_t height);
    virtual bool HasMinTrackSize() const { return min_track_.cx != 0 && min_track_.cy != 0; }
    virtual bool HasMaxTrackSize() const { return max_track_.cx != 0 && max_track_.cy != 0; }
    virtual bool ReactivateOwnerFrame() { return false; }
    // What the content needs: the window may not get smaller than a client
    // area of this size, and grows to it now about its centre, kept on the
    // desktop's work area (which also bounds the size).
    void GrowToFit(int32_t client_width, int32_t client_height);
    // Widens the dialog, about its centre and within the work area, until
    // the list shows every column whole (beside_list: the client width the
    // layout gives to what is not the list); the user may narrow it again.
    void GrowToShowColumns(const CColumnViewControl& list, int32_t beside_list);
    // The client area less a docked tool bar, as the dialog stands now (also
    // before its size events have come, as while it opens hidden).
    virtual ui::Rect GetLayoutRect() const;
    virtual bool MoveChildBelow(ui::Window* child, int32_t y);
    virtual bool GetChildRect(ui::Window* child, ui::Rect* rect) const;
    // Sets only left and right: the layout rectangle less 12 on each side.
    virtual void GetInnerRect(ui::Rect& rect) const;
    virtual bool AddAnchoredChild(ui::Window* child);
    virtual bool RemoveAllAnchoredChildren();
    virtual bool GetChildAnchor(ui::Window* child, ui::Rect* rect) const;
    // The tool bar's dock side and visibility as a text in the options.
    virtual bool SaveCommandBarLayout(int32_t key, int32_t section_id);
    virtual bool LoadCommandBarLayout(int32_t key, int32_t section_id);
    virtual int32_t GetChildBottom(ui::Window* child, bool less6) const;
    virtual bool MoveChildRightBy(ui::Window* child, int32_t dx);
    virtual bool SetChildRight(ui::Window* child, int32_t x);
    virtual bool MoveChildTo(ui::Window* child, int32_t y, int32_t x);  // top first
    virtual bool HandlesTab() { return true; }
    virtual bool CreateDialogFont();

    // Loads icon resource id and shows it in the title bar (large and small
    // alike), remembering it; false when the icon cannot be loaded (no
    // application object, no such icon). Subclasses call it from
    // OnInitDialog.
    bool SetDialogIcon(int32_t icon_id);
    const QIcon& GetDialogIcon() const { return dialog_icon_; }

    // Grows the window by (dx, dy) within the tracking sizes.
    void OnGrowBy(int32_t dx, int32_t dy);
    bool RedrawChild(ui::Window* child);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnPaint(ui::DC& dc) override;
    void OnMinMaxInfo(ui::MinMaxInfo& info) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

    // The tool bar, set by subclasses that add one, and where it is docked.
    void SetToolBar(ui::Window* tool_bar, DockSide side) {
        tool_bar_ = tool_bar;
        dock_side_ = side;
    }
    ui::Window* GetToolBar() const { return tool_bar_; }
    DockSide GetDockSide() const { return dock_side_; }
    void SetDockSide(DockSide side) { dock_side_ = side; }

    void SetOptions(COptions* options) { options_ = options; }
    COptions* GetOptions() const { return options_; }
    CApplicationMainFrame* GetFrame() const { return frame_; }
    void SetFrame(CApplicationMainFrame* frame) { frame_ = frame; }
    CResizeButton& GetSizeGrip() { return size_grip_; }

private:
    // The window size around a client area of the size, bounded by the
    // work area.
    ui::Size WindowSizeFor(int32_t client_width, int32_t client_height) const;
    // The work area less the window manager's frame: what the window may
    // take.
    ui::Rect WorkArea() const;
    // Grows the window to at least the size about its centre, kept on the
    // work area.
    void GrowWindowTo(const ui::Size& size);
    bool ToolBarDocked() const;
    // Passes a mouse message over the grip on to it; false when elsewhere.
    bool ForwardToGrip(uint32_t message, uint32_t flags, ui::Point point);

    ui::Size min_track_;
    ui::Size max_track_;
    ui::Window* tool_bar_ = nullptr;
    DockSide dock_side_ = DockSide::Top;
    std::map<const ui::Window*, ui::Rect> anchors_;
    COptions* options_ = nullptr;
    CApplicationMainFrame* frame_ = nullptr;
    CResizeButton size_grip_;
    ui::Font dialog_font_;
    QIcon dialog_icon_;
};

// The tool bar layout text: "<section>;<dock side>;<visible>".
CBrixString FormatCommandBarLayout(const CBrixString& section, DockSide side, bool visible);
// False when the text is not a layout of that section.
bool ParseCommandBarLayout(const CBrixString& text, const CBrixString& section, DockSide* side,
                           bool* visible);

