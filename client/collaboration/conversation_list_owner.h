#pragma once

#include <cstdint>

// What the search results and templates lists need of the conversations
// panel that holds them (its data control): to open a found topic, and to
// refresh the panel's tool bar states after their own changed.
class CConversationListOwner {
public:
    virtual ~CConversationListOwner() = default;

    // Brings the topic into view in the navigation tree (loading the groups
    // on its path) and opens it.
    virtual bool ShowTopic(int64_t document_id, int64_t group_id) = 0;
    virtual void UpdateListToolBarState() = 0;
};
