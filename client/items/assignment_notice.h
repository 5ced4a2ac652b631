#pragma once

#include <cstdint>

class CClientInterface;

// The notice (237) that an item has a new assignee, which every command
// that assigns sends once the change is stored (and after a transition made
// with it, so that the notice names the item's step): the server tells the
// assignee and the item's assignment watchers. Nothing is sent when the
// assignee stayed or the item now has none, and the result is then 0; else
// it is the server's.
int32_t SendAssignmentNotice(CClientInterface& client, int64_t item_id, int64_t assignee_before,
                             int64_t assignee_now);
