#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

class CKorvaneServerInterface;

// An active account as the handlers list it: its id, its last log-on time
// and its user name.
struct ActiveAccount {
    int64_t id = -1;
    int64_t time = 0;
    CBrixString user_name;
};

// The active accounts in the user manager's list order; none without a
// server. Copied out so that no rights test runs under the user manager's
// lock (the group manager's comes first).
std::vector<ActiveAccount> ActiveAccounts(CKorvaneServerInterface* server);
