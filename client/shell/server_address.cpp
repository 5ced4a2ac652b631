/*
 * Reads the server stored in the options, as host and port or as one text. Without a stored name
 * both functions fall back to the local host name and the default port.
 */
#include "client/shell/server_address.h"

#include <string>

#include "client/shell/client_options.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/number_text.h"
#include "transport/network_address.h"

bool GetStoredServer(const CClientOptions& options, CBrixString* host, int32_t* port) {
    *host = GetLocalHostName();
    *port = CClientInterface::kDefaultServerPort;
    CBrixString stored;
    if (!options.GetServerName(&stored) || stored.IsEmpty()) {
        return false;
    }
    stored.MakeAnsi();
    const std::string text = stored.GetAnsi();
    // Without a colon the whole text is the host. "alpha:4100" gives alpha and 4100; if the port
    // cannot be read, the default stays.
    const size_t colon = text.find(':');
    *host = CBrixString(text.substr(0, colon).c_str());
    int64_t read = 0;
    if (colon != std::string::npos && ReadWholeNumber(text.substr(colon + 1), INT32_MAX, &read)) {
        *port = static_cast<int32_t>(read);
    }
    return true;
}

CBrixString GetStoredServerText(const CClientOptions& options) {
    CBrixString stored;
    if (options.GetServerName(&stored) && !stored.IsEmpty()) {
        return stored;
    }
    return MakeHostAndPort(GetLocalHostName(), CClientInterface::kDefaultServerPort);
}
