#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/status_bar.h"

// The status bar at the foot of the main frame: four text panes whose
// widths follow their texts, the first stretching over the free width.
// Ampersands never show.
class CStatusBarManager : public ui::StatusBar {
public:
    static constexpr int32_t kPaneCount = 4;
    static constexpr int32_t kEmptyPaneWidth = 50;
    static constexpr int32_t kTextPadding = 30;

    bool Create(ui::Window* parent);
    bool SetPaneText0(const CBrixString& text) { return SetPaneTextAt(0, text); }
    bool SetPaneText1(const CBrixString& text) { return SetPaneTextAt(1, text); }
    bool SetPaneText2(const CBrixString& text) { return SetPaneTextAt(2, text); }
    bool SetPaneText3(const CBrixString& text) { return SetPaneTextAt(3, text); }
    bool ShowPane1() { return ShowPaneWithId(1, true); }
    bool HidePane1() { return ShowPaneWithId(1, false); }
    // A copy without any '&', in the text's own width.
    static CBrixString StripAmpersands(const CBrixString& text);

    // The width pane `index` was given; 0 when there is no such pane.
    int32_t GetPaneWidth(int32_t index) const;

private:
    bool SetPaneTextAt(int32_t index, const CBrixString& text);
    bool ShowPaneWithId(int32_t id, bool show);

    ui::Window* parent_ = nullptr;
    int32_t widths_[kPaneCount] = {kEmptyPaneWidth, kEmptyPaneWidth, kEmptyPaneWidth,
                                   kEmptyPaneWidth};
};

// The window's visible state.
bool IsWindowVisibleBool(const ui::Window* window);

// What the frame copies of the four panes when it runs hosted.
class CApplicationMainFrameStatusBarContext {
public:
    virtual ~CApplicationMainFrameStatusBarContext() = default;

    struct Entry {
        CBrixString text;
        bool visible = false;
    };

    void Reset();
    void SetText(int32_t index, const CBrixString& text);
    void SetVisible(int32_t index, bool visible);
    const Entry& Get(int32_t index) const { return entries_[index]; }

private:
    Entry entries_[CStatusBarManager::kPaneCount];
};
