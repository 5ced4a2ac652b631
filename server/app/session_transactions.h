#pragma once

#include <cstdint>

#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_transactions.h"

// Transactions that only the server names: the user log-off and the
// clock-synchronisation option, for which no program of the system has a
// sender. The others are named by the client and the administrator.

// Body: int64 user id (the server acts on the connection's own account);
// answered by the boolean result.
constexpr int32_t COMM_TRANSACTION_30_CLIENT_LOGOUT = 30;
// No body; the boolean result carries the option.
constexpr int32_t COMM_TRANSACTION_44_GET_TIME_SYNCHRONIZATION = 44;
// Body: one byte, 0 off and anything else on; the boolean result tells
// whether the option was stored.
constexpr int32_t COMM_TRANSACTION_45_SET_TIME_SYNCHRONIZATION = 45;
