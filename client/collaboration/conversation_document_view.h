#pragma once

#include <cstdint>

class CClientDataConversationDocument;

// The topic view beside the conversation tree, and its request for
// comment: the navigation control shows and clears topics through it,
// guards its unsaved changes and fills copied topics with it. The
// conversations panel supplies it.
class CConversationDocumentView {
public:
    virtual ~CConversationDocumentView() = default;

    // The id of the topic the view shows; -1 when none.
    virtual int64_t GetOpenDocumentId() const = 0;
    // Whether the open topic has changes not saved, in an editor that is
    // not read-only.
    virtual bool HasUnsavedChanges() const = 0;
    // Saves the open topic; false when the server did not take it.
    virtual bool SaveDocument() = 0;
    // Forgets the open topic's changes.
    virtual void DiscardChanges() = 0;
    virtual bool ShowDocument(const CClientDataConversationDocument& document) = 0;
    virtual bool ClearDocument() = 0;
    // Gives the target (stored already) the content of the source; false
    // when the content could not be read or stored.
    virtual bool CopyDocumentContent(const CClientDataConversationDocument& source,
                                     CClientDataConversationDocument& target) = 0;
    // Shows the topic ready for editing.
    virtual bool LoadDocument(const CClientDataConversationDocument& document) = 0;
    // Asks others to comment on the topic.
    virtual void RequestForComment(const CClientDataConversationDocument& document) = 0;
};
