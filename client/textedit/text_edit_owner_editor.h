#pragma once

#include <cstdint>

namespace ui {
class Window;
}  // namespace ui

// What the rich text edit control needs of the editor around it (the
// editor frame with its scroll bars and read-only state). A control used
// alone has none.
class CTextEditOwnerEditor {
public:
    virtual ~CTextEditOwnerEditor() = default;

    virtual void UpdateScrollPositions() = 0;
    virtual void UpdateScrollRanges() = 0;
    // The largest position of the editor's horizontal or vertical bar.
    virtual int32_t GetScrollMaximum(bool vertical) = 0;
    // The horizontal or vertical bar itself; null when there is none.
    virtual ui::Window* GetScrollBarWindow(bool) { return nullptr; }
    virtual bool IsReadOnly() = 0;
    virtual void OnModified() = 0;

    // The editor's Auto Correct setting (misspelt words replaced as typed).
    virtual bool IsAutoCorrectOn() { return false; }
    // After every caret move: the tool bar's states and the font-size box.
    virtual void RefreshToolBar() {}
    virtual void SyncSizeBox() {}
    // The key commands Ctrl+D, Ctrl+F and Ctrl+R.
    virtual void OnAddWordToDictionary() {}
    virtual void OnFind() {}
    virtual void OnSearchAndReplace() {}
};
