#pragma once

#include <functional>
#include <utility>

#include "client/collaboration/comment_editor.h"

// An item's comments on a tab: the Edit Item dialog's (a change marks the
// dialog changed) and the preview pane's (read only, without commands).
// The tab control places it.
class CEditItemCommentEditor : public CCommentEditor {
public:
    // Called after every change of the comments.
    void SetOnModified(std::function<void()> on_modified) { on_modified_ = std::move(on_modified); }

    void SetModified() override {
        CCommentEditor::SetModified();
        if (on_modified_) {
            on_modified_();
        }
    }
    bool LayoutInParent() override { return false; }

private:
    std::function<void()> on_modified_;
};
