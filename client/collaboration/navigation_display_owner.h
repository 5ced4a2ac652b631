#pragma once

#include "platform/ui/geometry.h"

class CNavigationDisplayEntry;

// What a conversation tree asks of the window that hosts it: whether the
// open topic may be left, what to show for the entry selected, the context
// menu, and the commands its keys and double click start. The defaults
// suit a host that shows no topic (the group picker).
class CNavigationDisplayOwner {
public:
    virtual ~CNavigationDisplayOwner() = default;

    // False keeps the selection where it is.
    virtual bool PromptSaveDocument() { return true; }
    virtual bool OpenTopicDocument(CNavigationDisplayEntry*) { return true; }
    virtual bool ClearDocumentView(CNavigationDisplayEntry*) { return true; }
    virtual bool OnSelectionChanged() { return true; }
    // At a screen point.
    virtual void OnContextMenu(ui::Point) {}
    virtual void OnEditGroup() {}
    virtual void OnEditTopicTitle() {}
    virtual void OnDeleteGroup() {}
    virtual void OnDeleteTopic() {}
};
