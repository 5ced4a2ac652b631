/*
 * Runs Teardown in the destructor body, while the object's members still exist.
 */
#include "admin/protocol/comm_socket_admin.h"

CCommSocketAdmin::~CCommSocketAdmin() {
    Teardown();
}
