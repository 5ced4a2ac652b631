#include "transport/connection_authentication.h"

CBrixString GetConnectionBanner() {
    return CBrixString(kDefaultConnectionBanner);
}
