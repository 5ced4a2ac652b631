#include "transport/comm_incoming_processor.h"

#include <chrono>
#include <cstring>

#include "transport/comm_socket.h"
#include "transport/transaction_header.h"

CCommSocketBlockManager::~CCommSocketBlockManager() {
    RemoveAll();
}

bool CCommSocketBlockManager::AddBlock(uint8_t* buffer, int32_t length) {
    if (buffer == nullptr || length < 1) {
        return false;
    }
    blocks_.push_back(Block{buffer, length, 0});
    queued_bytes_ += length;
    return true;
}

void CCommSocketBlockManager::RemoveFront() {
    if (blocks_.empty()) {
        return;
    }
    Block& front = blocks_.front();
    queued_bytes_ -= front.length - front.offset;
    socket_->FreeBuffer(front.buffer);
    blocks_.pop_front();
}

void CCommSocketBlockManager::RemoveAll() {
    while (!blocks_.empty()) {
        RemoveFront();
    }
}

uint8_t* CCommSocketBlockManager::TakeWholeFront(int64_t n) {
    if (blocks_.empty() || blocks_.front().offset != 0 || blocks_.front().length != n) {
        return nullptr;
    }
    uint8_t* buffer = blocks_.front().buffer;
    queued_bytes_ -= n;
    blocks_.pop_front();
    return buffer;
}

bool CCommSocketBlockManager::CopyFront(uint8_t* target, int64_t n, bool consume) {
    if (n > queued_bytes_) {
        return false;
    }
    int64_t copied = 0;
    size_t index = 0;
    while (copied < n) {
        Block& block = blocks_[index];
        const int64_t available = block.length - block.offset;
        const int64_t take = n - copied < available ? n - copied : available;
        std::memcpy(target + copied, block.buffer + block.offset, static_cast<size_t>(take));
        copied += take;
        if (!consume) {
            ++index;
        } else if (take == available) {
            RemoveFront();
        } else {
            block.offset += static_cast<int32_t>(take);
            queued_bytes_ -= take;
        }
    }
    return true;
}

CCommIncomingTransactionProcessor::CCommIncomingTransactionProcessor(CCommSocket* socket)
    : socket_(socket),
      blocks_(socket),
      stall_timeout_(kDefaultStallTimeout),
      idle_wait_(kDefaultIdleWait),
      max_body_size_(COMM_DEFAULT_MAX_BODY_SIZE) {
    StartThread(&CCommIncomingTransactionProcessor::Loop);
}

CCommIncomingTransactionProcessor::~CCommIncomingTransactionProcessor() {
    Shutdown();
}

bool CCommIncomingTransactionProcessor::QueueBlock(uint8_t* buffer, int32_t length) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (stopping_ || closing_) {
        return false;
    }
    if (!blocks_.AddBlock(buffer, length)) {
        return false;
    }
    ++arrivals_;
    return true;
}

void CCommIncomingTransactionProcessor::Shutdown() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
        blocks_.RemoveAll();
    }
    ClearRunFlag();
    data_.notify_all();
    Stop();
}

void CCommIncomingTransactionProcessor::CloseConnection() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        closing_ = true;
        blocks_.RemoveAll();
    }
    socket_->ForceClose();
}

CCommIncomingTransactionProcessor::Take CCommIncomingTransactionProcessor::TakeComplete(
    bool only_inline, uint8_t** buffer, int32_t* length) {
    const int64_t queued = blocks_.GetQueuedBytes();
    if (queued == 0) {
        return Take::kEmpty;
    }
    if (queued < COMM_TRANSACTION_HEADER_SIZE) {
        return Take::kPartial;
    }
    uint8_t header[COMM_TRANSACTION_HEADER_SIZE];
    blocks_.CopyFront(header, COMM_TRANSACTION_HEADER_SIZE, false);
    if (!socket_->IsValidHeader(header) || !IsAcceptableHeader(header, max_body_size_)) {
        return Take::kRefused;
    }
    const int64_t needed =
        COMM_TRANSACTION_HEADER_SIZE + static_cast<int64_t>(TransactionHeader(header)->body_length);
    if (queued < needed) {
        return Take::kPartial;
    }
    // A big transaction would keep the socket thread from receiving while it
    // is copied and decoded.
    if (only_inline && (needed > kInlineLimit || !socket_->MayDeliverOnSocketThread(header))) {
        return Take::kPartial;
    }
    const auto total = static_cast<int32_t>(needed);
    uint8_t* taken = blocks_.TakeWholeFront(total);
    if (taken == nullptr) {
        taken = static_cast<uint8_t*>(socket_->AllocateBuffer(total));
        if (taken == nullptr || !blocks_.CopyFront(taken, total, true)) {
            if (taken != nullptr) {
                socket_->FreeBuffer(taken);
            }
            return Take::kRefused;
        }
    }
    *buffer = taken;
    *length = total;
    return Take::kTaken;
}

uint8_t* CCommIncomingTransactionProcessor::TakeTransaction(int32_t* length, bool* failed) {
    *failed = false;
    std::unique_lock<std::mutex> hold(mutex_);
    auto last_progress = std::chrono::steady_clock::now();
    int64_t seen = arrivals_;
    for (;;) {
        if (stopping_ || closing_ || !IsRunning()) {
            return nullptr;
        }
        uint8_t* buffer = nullptr;
        switch (TakeComplete(false, &buffer, length)) {
            case Take::kTaken:
                return buffer;
            case Take::kEmpty:
                return nullptr;  // between transactions: nothing is owed
            case Take::kRefused:
                *failed = true;
                return nullptr;
            case Take::kPartial:
                break;
        }
        if (arrivals_ != seen) {
            seen = arrivals_;
            last_progress = std::chrono::steady_clock::now();
        }
        // A peer that has not authenticated in time is not waited for, even
        // when it trickles bytes.
        if (socket_->IsAcceptedConnection() &&
            deadline_.MustCloseWhenIdle(socket_->IsAuthenticationRequired(),
                                        socket_->IsAuthenticated())) {
            *failed = true;
            return nullptr;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last_progress >= std::chrono::milliseconds(stall_timeout_.load())) {
            *failed = true;  // the peer stopped in the middle of a transaction
            return nullptr;
        }
        auto limit = last_progress + std::chrono::milliseconds(stall_timeout_.load());
        const auto idle_limit = now + std::chrono::milliseconds(idle_wait_.load());
        data_.wait_until(hold, limit < idle_limit ? limit : idle_limit);
    }
}

bool CCommIncomingTransactionProcessor::Deliver(uint8_t* transaction, int32_t length) {
    if (!socket_->OnDataReceived(transaction, length)) {
        CloseConnection();
        return false;
    }
    if (socket_->IsAcceptedConnection() &&
        deadline_.MustCloseAfterTransaction(socket_->IsAuthenticationRequired(),
                                            socket_->IsAuthenticated())) {
        CloseConnection();
        return false;
    }
    return true;
}

void CCommIncomingTransactionProcessor::ProcessQueue() {
    for (;;) {
        int32_t length = 0;
        bool failed = false;
        uint8_t* transaction = TakeTransaction(&length, &failed);
        if (failed) {
            CloseConnection();
            return;
        }
        if (transaction == nullptr || !Deliver(transaction, length)) {
            return;
        }
    }
}

bool CCommIncomingTransactionProcessor::Signal() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (!busy_) {
        busy_ = true;
        while (!stopping_ && !closing_) {
            uint8_t* transaction = nullptr;
            int32_t length = 0;
            const Take take = TakeComplete(true, &transaction, &length);
            if (take == Take::kRefused) {
                hold.unlock();
                CloseConnection();
                hold.lock();
                break;
            }
            if (take != Take::kTaken) {
                break;
            }
            hold.unlock();
            const bool go_on = Deliver(transaction, length);
            hold.lock();
            if (!go_on) {
                break;
            }
        }
        busy_ = false;
        if (blocks_.GetQueuedBytes() == 0) {
            return true;
        }
    }
    hold.unlock();
    data_.notify_all();
    return true;
}

bool CCommIncomingTransactionProcessor::Loop(CCommThreadedExecutor* executor) {
    auto* processor = static_cast<CCommIncomingTransactionProcessor*>(executor);
    bool processed = false;
    while (processor->IsRunning()) {
        bool has_data = false;
        {
            std::unique_lock<std::mutex> hold(processor->mutex_);
            if (processor->stopping_) {
                break;
            }
            // Queued bytes wait while the socket thread delivers.
            auto ready = [processor] {
                return processor->stopping_ ||
                       (!processor->busy_ && processor->blocks_.GetQueuedBytes() > 0);
            };
            has_data = ready() ||
                       processor->data_.wait_for(
                           hold, std::chrono::milliseconds(processor->idle_wait_.load()), ready);
            if (processor->stopping_) {
                break;
            }
            if (processor->closing_) {
                // The connection is ending; wait quietly for the shutdown.
                processor->data_.wait_for(hold,
                                          std::chrono::milliseconds(processor->idle_wait_.load()),
                                          [&] { return processor->stopping_; });
                continue;
            }
            if (has_data) {
                processor->busy_ = true;
            }
        }
        CCommSocket* socket = processor->socket_;
        if (has_data) {
            processor->ProcessQueue();
            std::lock_guard<std::mutex> hold(processor->mutex_);
            processor->busy_ = false;
            processed = true;
        } else if (socket->IsAcceptedConnection() &&
                   processor->deadline_.MustCloseWhenIdle(socket->IsAuthenticationRequired(),
                                                          socket->IsAuthenticated())) {
            processor->CloseConnection();
        }
    }
    return processed;
}
