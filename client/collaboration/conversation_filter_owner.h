#pragma once

#include "platform/ui/geometry.h"

class CMainFrame;
class CNavigationDisplay;

// What the conversation search header needs of the panel that holds it:
// the frame (options, caches, dialogs), where it lies, the tree whose
// selection "Selected Group Only" means, and a way to tell the panel that
// the criteria changed.
class CConversationFilterOwner {
public:
    virtual ~CConversationFilterOwner() = default;

    virtual CMainFrame* GetFilterFrame() = 0;
    // The panel's content rectangle (below its tool bar) in its client
    // coordinates; the header spans its width.
    virtual ui::Rect GetFilterContentRect() = 0;
    // Null while the panel has no tree.
    virtual CNavigationDisplay* GetFilterNavigation() = 0;
    // The panel redraws and refreshes its tool bar states (Apply Filters
    // follows the criteria).
    virtual void OnFilterCriteriaChanged() = 0;
};
