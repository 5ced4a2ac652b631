#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/ui/control_owner_frame.h"
#include "desktop/ui/off_screen_device_context.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/font.h"
#include "platform/ui/image_list.h"
#include "platform/ui/size_watch.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/window.h"

class COptions;

// The base of the controls and panels that draw themselves: a child window
// that paints through an off-screen buffer, draws its own one-pixel frame,
// owns one font, keeps the Tab order of its child controls and may carry a
// tool bar at its top edge. The base paints only its background; subclasses
// override OnPaint (or draw between BeginBufferedDraw and SelectControlFont
// into GetOffScreenDC) and the layout and colour hooks. A control painted by
// the base follows its parent's size (LayoutInParent) from its first paint
// on, whenever the parent's size changes; painting itself never lays out.
class CNativeDisplayControl : public ui::Window {
public:
    static constexpr int32_t kDefaultControlId = 265;
    static constexpr ui::COLORREF kFrameColour = ui::RGB(169, 177, 184);

    CNativeDisplayControl();
    ~CNativeDisplayControl() override;

    void SetOwnerFrame(CControlOwnerFrame* owner) { owner_frame_ = owner; }
    CControlOwnerFrame* GetOwnerFrame() const { return owner_frame_; }
    ui::Window* GetParentWindow() const { return parent_; }

    // ---- Handlers ----
    void OnPaint(ui::DC& dc) override;
    void OnNcPaint(ui::DC& dc) override;
    // Lets the tool bar update the state of its buttons; 0.
    virtual int64_t OnKickIdle(uint64_t w, int64_t l);
    // The control font; null when there is none.
    virtual const ui::Font* OnGetFont() const;
    void OnClose() override;
    // A field with a picker opens it on Space, F4 and Alt+Down, as a
    // drop-down list opens (OpenPicker).
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    // A field painted by PaintFieldBuffered shows whether it has the keyboard.
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;
    // Help (F1) that the control does not answer itself is asked of the
    // self-drawn window that holds it, up to the panel, or of the dialog
    // it sits in.
    bool OnCommand(int32_t id, int32_t code) override;

    // ---- Operations ----
    virtual bool Redraw();
    // Opens the field's picker as its drop-down keys ask; false (the key
    // goes on) for a control without one.
    virtual bool OpenPicker() { return false; }
    virtual bool Create(ui::Window* parent, int32_t id);
    virtual bool CreateDefault(ui::Window* parent);
    virtual bool SetStaticEdge();
    virtual bool FitToParent();
    virtual bool RepaintIfVisible();
    virtual ui::COLORREF GetBackgroundColour();
    // The client rectangle less a shown tool bar's height.
    virtual ui::Rect GetContentRect();
    // Sets only left and right: content left + 12 and content right - 12.
    virtual void GetInnerRect(ui::Rect& rect);
    virtual ui::Rect GetPaintRect();
    virtual COptions* GetOptions();
    virtual ui::ToolBar* GetToolBar() const { return tool_bar_; }
    virtual void SetToolBar(ui::ToolBar* tool_bar) { tool_bar_ = tool_bar; }
    // Replaces the command bars (the tool bar's host); true.
    virtual bool CreateCommandBars();
    virtual bool HasBorder() const { return border_; }
    // Takes effect at the next Create and the next frame painting.
    virtual void SetBorder(bool border) { border_ = border; }
    // Paints the content rectangle in the background colour except over the
    // child, into the buffer's context; true when anything was painted.
    virtual bool EraseAroundChild(ui::Window* child);
    virtual COffScreenDeviceContext* GetOffScreenDC() { return &buffer_; }
    virtual bool BeginBufferedDraw();
    // A field's background while it is disabled.
    static constexpr ui::COLORREF kDisabledFieldColour = ui::RGB(238, 238, 244);
    // Paints the client area of a field through the off-screen buffer: its
    // gradient on the background colour (kDisabledFieldColour while
    // disabled), `draw` into the buffer after BeginBufferedDraw, then the
    // buffer onto dc. A field with the keyboard shows a focus frame.
    void PaintFieldBuffered(ui::DC& dc, const std::function<void()>& draw);
    virtual bool SelectControlFont();
    virtual bool SetFontFace(const CBrixString& face, int32_t height);
    virtual bool SetFontFrom(const ui::Font* font);
    virtual bool SetFontHeight(const ui::Font* font, int32_t height);
    virtual bool CreateDefaultFont();
    // Measures the text's whole UTF-16 form with the control font (or the
    // font selected in the buffer during a paint).
    virtual bool GetTextExtent(const CBrixString& text, ui::Size* size);
    virtual bool AddChildControl(ui::Window* child);
    virtual bool RemoveChildControl(ui::Window* child);
    virtual bool RemoveAllChildControls();
    // The next child in Tab order from `from` (null: the focus window);
    // children that no longer exist are skipped.
    virtual ui::Window* GetNextTabControl(ui::Window* from, bool backwards);
    virtual bool LayoutInParent();
    virtual ui::ImageList* GetNormalImages() { return &normal_images_; }
    virtual ui::ImageList* GetHotImages() { return &hot_images_; }
    virtual ui::ImageList* GetDisabledImages() { return &disabled_images_; }
    virtual void LoadToolBarImages(int32_t tool_bar_id, int32_t normal_id, int32_t hot_id,
                                   int32_t disabled_id, int32_t image_width);
    virtual bool RepositionControlBars();
    virtual bool CreateToolBar(int32_t title_id, int32_t tool_bar_id, int32_t normal_id,
                               int32_t hot_id, int32_t disabled_id, int32_t position,
                               int32_t image_width);
    virtual bool SetToolBarButtonText(int32_t command_id);
    virtual bool HasCommandBars() const { return has_command_bars_; }
    // Whether a tool bar exists and is not hidden itself.
    bool HasShownToolBar() const;

    bool IsWhiteFrame() const { return white_frame_; }
    void SetWhiteFrame(bool white) { white_frame_ = white; }
    bool IsBottomLineStyle() const { return bottom_line_; }
    void SetBottomLineStyle(bool bottom_line) { bottom_line_ = bottom_line; }
    // The children in Tab order (live ones only).
    std::vector<ui::Window*> GetChildControls() const;

private:
    struct ChildEntry {
        int64_t key;
        ui::WindowHandle window;
    };
    void PruneChildren();

    CControlOwnerFrame* owner_frame_ = nullptr;
    ui::Window* parent_ = nullptr;
    COffScreenDeviceContext buffer_;
    ui::ToolBar* tool_bar_ = nullptr;
    std::unique_ptr<ui::ToolBar> own_tool_bar_;
    bool has_command_bars_ = false;
    ui::ImageList normal_images_;
    ui::ImageList hot_images_;
    ui::ImageList disabled_images_;
    ui::Font control_font_;
    std::optional<ui::Font> replaced_font_;
    bool border_ = true;
    bool white_frame_ = true;
    bool bottom_line_ = false;
    bool paints_field_ = false;
    std::vector<ChildEntry> children_;
    ui::SizeWatch parent_watch_;
};
