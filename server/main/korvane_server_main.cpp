#include "server/app/server_service_host.h"

int main(int argc, char** argv) {
    return ServerProgramMain(argc, argv);
}
