#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

// What a user typed and could not save because the connection to the server
// closed under it: kept as a draft in the user's data folder and offered
// when the same dialog next opens for the same item or topic. A draft
// belongs to the server and the user it was typed for; each is one
// enciphered file (mode 0600: it may hold anything the user wrote).
//
// A draft is a list of texts whose meaning is its writer's; the store only
// keeps them.
class CTextDrafts {
public:
    // What a draft is of: the kind of dialog and the item, topic or comment
    // it was opened for (-1 where there is none: a new item, a new comment).
    struct Key {
        enum class Kind { kNewItem, kItem, kItemComment, kTopic, kTopicComment };
        Kind kind;
        int64_t id = -1;
        int64_t comment_id = -1;
        // The dialog template, where dialogs of one kind differ (a comment,
        // a question, a response); 0 for none.
        int32_t dialog = 0;
    };

    // Drafts live in folder (a "Drafts" folder of the user's data folder
    // when empty).
    explicit CTextDrafts(CBrixString folder = CBrixString());

    // Whose drafts are stored and offered from now on: the user logged in
    // to the server. It stays after the connection is lost, so that what
    // the lost connection's dialogs keep is theirs.
    void SetOwner(const CBrixString& server, const CBrixString& user);
    bool HasOwner() const { return !owner_folder_.IsEmpty(); }

    // Replaces the draft of key; false when it cannot be written (or no
    // owner is set).
    bool Save(const Key& key, const std::vector<CBrixString>& texts);
    // The draft of key, which leaves the store; false (texts untouched)
    // when there is none or it cannot be read.
    bool Take(const Key& key, std::vector<CBrixString>* texts);
    bool Has(const Key& key) const;

private:
    CBrixString PathOf(const Key& key) const;

    CBrixString folder_;
    CBrixString owner_folder_;
};
