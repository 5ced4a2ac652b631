/*
 * Starts the server program: main supplies two factories, one for a router tied to the server and
 * its database manager and one for the dispatcher, and returns ServerProgramMain's result as exit
 * code.
 */
#include <memory>

#include "server/app/server_incoming_router.h"
#include "server/app/server_interface.h"
#include "server/app/server_service_host.h"
#include "server/requests/server_database_interface.h"

int main(int argc, char** argv) {
    CKorvaneServerParts parts;
    parts.make_router = [](CKorvaneServerInterface& server) {
        return std::make_unique<CKorvaneServerIncomingRouter>(&server,
                                                              &server.GetDatabaseManager());
    };
    parts.make_dispatcher = [] { return std::make_unique<CKorvaneServerDatabaseInterface>(); };
    return ServerProgramMain(argc, argv, parts);
}
