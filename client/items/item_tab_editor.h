#pragma once

#include <functional>
#include <utility>

// An editor of an item's comments or questions on a tab: the Edit Item
// dialog's (a change marks the dialog changed) and the preview pane's (read
// only, without commands). The tab control places it.
template <class Editor>
class CItemTabEditor : public Editor {
public:
    // Called after every change of the entries.
    void SetOnModified(std::function<void()> on_modified) { on_modified_ = std::move(on_modified); }

    void SetModified() override {
        Editor::SetModified();
        if (on_modified_) {
            on_modified_();
        }
    }
    bool LayoutInParent() override { return false; }

private:
    std::function<void()> on_modified_;
};
