#include "client/shell/unread_message_timer.h"

#include "client/shell/main_frame.h"

CUnreadMessageAvailableTimer::CUnreadMessageAvailableTimer() {
    timer_.SetInterval(kPeriodMs);
    timer_.SetCallback([this] { OnTick(); });
}

CUnreadMessageAvailableTimer::~CUnreadMessageAvailableTimer() { timer_.Enable(false); }

void CUnreadMessageAvailableTimer::OnTick() {
    if (frame_ != nullptr) {
        frame_->CheckUnreadMessagesInBackground();
    }
}
