/*
 * Closes an administrator socket when the object is destroyed.
 */
#include "admin_protocol/comm_socket_admin.h"

CCommSocketAdmin::~CCommSocketAdmin() {
    Teardown();
}
