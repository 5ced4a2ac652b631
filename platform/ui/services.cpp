/*
 * Hands out the override when one is set, otherwise a Qt instance made on the first call.
 */
#include "platform/ui/services.h"

#include "platform/ui/qt_services.h"

namespace ui {

namespace {

Services* g_current = nullptr;

}  // namespace

Services& Services::Current() {
    static QtServices* qt = new QtServices();
    return g_current != nullptr ? *g_current : *qt;
}

// The pointer is not owned; clear it before its object goes away.
void Services::SetCurrent(Services* services) { g_current = services; }

}  // namespace ui
