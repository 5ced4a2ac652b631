#include "server/requests/server_database_interface.h"

bool CKorvaneServerDatabaseInterface::SynchronizeDatabaseUsers() {
    return false;
}
