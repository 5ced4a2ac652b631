#pragma once

#include <cstdint>

// What the account managers need of the server that owns them: a way to
// close the transport connection of a session they end.
class CKorvaneServerSessionHost {
public:
    virtual ~CKorvaneServerSessionHost() = default;
    // True when a connection with that id was found and closed.
    virtual bool CloseConnectionById(int32_t connection_id) = 0;
};
