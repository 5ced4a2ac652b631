#pragma once

#include <cstdint>

#include "client_protocol/session_ended_notice.h"

// What the account managers need of the server that owns them: a way to
// close the transport connection of a session they end.
class CKorvaneServerSessionHost {
public:
    virtual ~CKorvaneServerSessionHost() = default;
    // True when a connection with that id was found and closed.
    virtual bool CloseConnectionById(int32_t connection_id) = 0;
    // The same, after telling the client why its session ends; a host that
    // cannot tell only closes.
    virtual bool EndSessionConnection(int32_t connection_id, SessionEndReason reason) {
        (void)reason;
        return CloseConnectionById(connection_id);
    }
};
