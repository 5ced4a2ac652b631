#include "server/engine/index_close_timer.h"

#include "server/engine/index_manager.h"

CIndexManagerCloseTimer::CIndexManagerCloseTimer() {
    SetPeriod(kPeriod);
}

CIndexManagerCloseTimer::~CIndexManagerCloseTimer() {
    Shutdown();
}

void CIndexManagerCloseTimer::OnTimer() {
    if (!ticked_.exchange(true)) {
        return;
    }
    CIndexManager* owner = owner_;
    if (owner != nullptr) {
        owner->CloseIfIdle();
    }
}
