#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CCommTransactionContext;
class CKorvaneServerInterface;

// Who sent a request: the account or administrator logged on over the
// connection it came in on. A request acts for that session, never for an
// id the sender wrote into the request itself.
struct CKorvaneServerRequestSession {
    enum Kind { kNone, kUser, kAdministrator };
    Kind kind = kNone;
    int32_t connection_id = -1;
    // The logged-on user account (kUser), else -1.
    int64_t user_id = -1;
    // The logged-on administrator (kAdministrator).
    CBrixString administrator_name;
    bool administrator_full_rights = false;
};

// The session bound to the context's connection; kNone when the context has
// no live connection or nobody is logged on over it.
CKorvaneServerRequestSession FindRequestSession(CKorvaneServerInterface& server,
                                                CCommTransactionContext* context);
