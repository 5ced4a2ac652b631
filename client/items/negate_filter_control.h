#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "client/shell/selector_hover.h"
#include "desktop/ui/client_native_display_control.h"
#include "platform/ui/image_list.h"

class CNegateFilterControl;
class CViewHeaderPanelGroup;

// What a toggle sits on: a header panel that paints into an image the
// toggle copies its background from, and that hears every flip.
class CNegateFilterHost {
public:
    virtual ~CNegateFilterHost() = default;
    // The window the image covers.
    virtual ui::Window* GetHostWindow() = 0;
    // The host's last painted picture; null before its first paint.
    virtual const QImage* GetHostImage() = 0;
    virtual void OnNegateToggleChanged(CNegateFilterControl* toggle) = 0;
};

// The 16 x 16 equal / not equal toggle beside a selector: a click (Space
// while it has the keyboard) flips it
// and tells the host; it shows the header behind it with a green plus
// (equal) or a red minus (not equal), and a fixed tooltip on hover.
class CNegateFilterControl : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kSize = 16;

    CNegateFilterControl();
    ~CNegateFilterControl() override;

    void SetHost(CNegateFilterHost* host) { host_ = host; }
    // While set, the toggle paints only when the group is shown.
    void SetGroup(const CViewHeaderPanelGroup* group) { group_ = group; }
    bool IsNotEqual() const { return not_equal_; }
    // Sets the state as a loaded filter says; the host hears nothing.
    void SetNotEqual(bool on) {
        not_equal_ = on;
        Redraw();
    }

    bool Create(ui::Window* parent, int32_t id) override;
    // (0,0), 16 x 16, hidden, disabled and equal.
    bool InitHidden();
    bool Activate();
    // Hidden, disabled and back to equal.
    bool Deactivate();
    // Tells the host of a flip.
    virtual void NotifyOwner();
    CSelectorHover& GetHover() { return hover_; }

    // Its sign, "+" or "-", checked while not equal.
    std::vector<ui::ShownPart> GetShownParts() const override;
    void OnPaint(ui::DC& dc) override;
    virtual void DrawState(ui::DC& dc);
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    void Flip();

    CNegateFilterHost* host_ = nullptr;
    const CViewHeaderPanelGroup* group_ = nullptr;
    bool not_equal_ = false;
    ui::ImageList icons_;
    CSelectorHover hover_;
};
