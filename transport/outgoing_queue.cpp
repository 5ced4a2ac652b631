#include "transport/outgoing_queue.h"

#include <algorithm>

bool CCommOutgoingQueue::Append(const uint8_t* data, int64_t length, bool passes_hold,
                                int64_t whole) {
    if (data == nullptr || length < 1) {
        return false;
    }
    if (!transactions_.empty()) {
        // A transaction above the byte bound goes out alone; what comes
        // behind it is bounded as if it were not there, so that a peer which
        // reads it is not taken for one that stopped reading at its next
        // reply.
        int64_t waiting = queued_bytes_;
        if (transactions_.front().whole > max_bytes_) {
            waiting -= FrontLength();
        }
        if (waiting + length > max_bytes_ || GetQueuedCount() >= max_count_) {
            return false;
        }
    }
    transactions_.push_back(
        {std::vector<uint8_t>(data, data + length), passes_hold, std::max(whole, length)});
    queued_bytes_ += length;
    return true;
}

const uint8_t* CCommOutgoingQueue::FrontData() const {
    return transactions_.empty() ? nullptr : transactions_.front().bytes.data() + front_sent_;
}

int64_t CCommOutgoingQueue::FrontLength() const {
    return transactions_.empty()
               ? 0
               : static_cast<int64_t>(transactions_.front().bytes.size()) - front_sent_;
}

void CCommOutgoingQueue::Consume(int64_t n) {
    if (transactions_.empty() || n < 1) {
        return;
    }
    const int64_t take = n < FrontLength() ? n : FrontLength();
    front_sent_ += take;
    queued_bytes_ -= take;
    if (FrontLength() == 0) {
        transactions_.pop_front();
        front_sent_ = 0;
    }
}

void CCommOutgoingQueue::Clear() {
    transactions_.clear();
    front_sent_ = 0;
    queued_bytes_ = 0;
}
