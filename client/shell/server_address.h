#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CClientOptions;

// The server the client's options name: option 6, "host:port". The host is
// the text before the first ':' (the whole text without one), the port what
// follows it, 8307 when what follows is not a number alone. False when the
// current section holds no option 6 (or an empty one): host is then this
// computer's name and port 8307.
bool GetStoredServer(const CClientOptions& options, CBrixString* host, int32_t* port);
// Option 6 as stored; else this computer's name and port 8307, joined by ':'.
CBrixString GetStoredServerText(const CClientOptions& options);
