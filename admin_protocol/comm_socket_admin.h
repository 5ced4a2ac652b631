#pragma once

#include "transport/comm_socket.h"

// The socket of administrator connections, on both ends: the administrator's
// connection to its server and the server's administrator listener. It
// behaves as any socket; subclasses hear when an accepted connection of a
// listener goes away.
class CCommSocketAdmin : public CCommSocket {
public:
    CCommSocketAdmin() = default;
    ~CCommSocketAdmin() override;

    void SetOwner(void* owner) { owner_ = owner; }
    void* GetOwner() const { return owner_; }

private:
    void* owner_ = nullptr;
};
