#include "client_protocol/nist_time.h"

#include "foundation/time/file_time.h"

CNISTTime::CNISTTime() : servers_(new CTimeServerManager) {}

CNISTTime::~CNISTTime() {
    delete servers_;
}

void CNISTTime::Reset() {
    delete servers_;
    servers_ = new CTimeServerManager;
    StopAfterFirstReachable = false;
    LongAnswerWait = false;
    Cancel = nullptr;
    socket_.Reset();
}

bool CNISTTime::QueryServer(const CBrixString& server, int64_t* time, bool* reachable) {
    if (reachable != nullptr) {
        *reachable = false;
    }
    if (server.IsEmpty()) {
        return false;
    }
    socket_.LongWait = LongAnswerWait;
    socket_.Cancel = Cancel;
    bool answered = false;
    if (socket_.SendRequest(server, reachable) && socket_.HasAnswer()) {
        if (time != nullptr) {
            *time = TimeTToFileTime(socket_.GetAnsweredTime());
        }
        answered = true;
    }
    socket_.Close();
    return answered;
}

bool CNISTTime::GetTime(int64_t* time, bool use_short_list) {
    if (time != nullptr) {
        *time = 0;
    }
    if (servers_ == nullptr) {
        return false;
    }
    if (use_short_list && !servers_->UseShortList()) {
        return false;
    }
    if (servers_->GetCount() == 0) {
        return false;
    }
    for (CBrixString server = servers_->GetFirstServer(); !server.IsEmpty();
         server = servers_->GetNextServer()) {
        if (Cancel != nullptr && Cancel->load()) {
            break;
        }
        bool reachable = false;
        if (QueryServer(server, time, &reachable)) {
            return true;
        }
        if (socket_.LastErrorIsNetworkWide() || (reachable && StopAfterFirstReachable)) {
            break;
        }
    }
    return false;
}
