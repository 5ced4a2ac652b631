#pragma once

#include <cstdint>

class CCommTransactionContextManager;

// The one transaction the server sends a client unasked: before it closes a
// session's connection, why it ends it. Nothing answers it; a client that
// does not know it answers as it answers any request it does not serve, and
// sees only the closed connection.
enum SessionEndReason : int32_t {
    kSessionEndUnknown = 0,
    // The same account logged on over another connection.
    kSessionEndLoggedOnElsewhere = 1,
    // An administrator changed the policy of the account's group, or
    // deleted the group.
    kSessionEndRightsChanged = 2,
    // An administrator forced the account to log off.
    kSessionEndForcedOff = 3,
};

// The notice in a buffer of the manager's pool; null when memory fails.
uint8_t* BuildSessionEndedNotice(CCommTransactionContextManager* manager, SessionEndReason reason);
// True when transaction is a well-formed notice; *reason is then what it
// says (kSessionEndUnknown for a reason this program does not know).
bool ReadSessionEndedNotice(const uint8_t* transaction, SessionEndReason* reason);
