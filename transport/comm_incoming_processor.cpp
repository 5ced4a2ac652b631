/*
 * Cuts a connection's byte stream into whole transactions and hands them to the socket. QueueBlock
 * appends received blocks; Process peeks at the next header through Inspect, takes the transaction
 * out once its full length is queued and delivers it, repeating until bytes run short or the
 * socket stops taking. A refused header or failed delivery ends in CloseConnection. The stopping_
 * and closing_ flags bar queueing, delivery and OnTick's checks until Restart clears them.
 */
#include "transport/comm_incoming_processor.h"

#include <cstring>

#include "foundation/time/steady_time.h"
#include "transport/comm_socket.h"
#include "transport/transaction_header.h"

CCommSocketBlockManager::~CCommSocketBlockManager() {
    RemoveAll();
}

// On true the queue owns the buffer and later frees it or hands it on; on false it stays with the
// caller.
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
    // CopyFront has already subtracted what was read: of a 100-byte block at offset 30, 70 bytes
    // still count.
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
    // The caller gets the buffer's start, so a block partly read or longer than n does not
    // qualify; TakeComplete then copies instead.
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
    // The check above keeps index within blocks_. Consuming 40 bytes from blocks of 10 and 50
    // frees the first, then moves the second's offset to 30, leaving 20 queued.
    while (copied < n) {
        Block& block = blocks_[index];
        const int64_t available = block.length - block.offset;
        const int64_t take = n - copied < available ? n - copied : available;
        std::memcpy(target + copied, block.buffer + block.offset, static_cast<size_t>(take));
        copied += take;
        if (!consume) {
            ++index;
        } else if (take == available) {
            // The offset is not advanced first, since RemoveFront subtracts the unread rest
            // itself; block dangles afterwards.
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
      max_body_size_(COMM_DEFAULT_MAX_BODY_SIZE) {}

CCommIncomingTransactionProcessor::~CCommIncomingTransactionProcessor() {
    blocks_.RemoveAll();
}

bool CCommIncomingTransactionProcessor::QueueBlock(uint8_t* buffer, int32_t length) {
    if (stopping_ || closing_ || !blocks_.AddBlock(buffer, length)) {
        return false;
    }
    // Each block restarts the stall clock, so the timeout measures silence, not how long a
    // transaction takes.
    last_arrival_ = SteadyMilliseconds();
    return true;
}

void CCommIncomingTransactionProcessor::Shutdown() {
    stopping_ = true;
    blocks_.RemoveAll();
}

void CCommIncomingTransactionProcessor::Restart() {
    // Leftover bytes would be read as the new connection's first header. last_arrival_ may stay
    // old, as an empty queue does not count as stalled.
    blocks_.RemoveAll();
    stopping_ = false;
    closing_ = false;
    deadline_.Restart();
}

void CCommIncomingTransactionProcessor::CloseConnection() {
    closing_ = true;
    blocks_.RemoveAll();
    socket_->ForceClose();
}

CCommIncomingTransactionProcessor::Take CCommIncomingTransactionProcessor::Inspect(
    int64_t* needed) {
    const int64_t queued = blocks_.GetQueuedBytes();
    if (queued == 0) {
        return Take::kEmpty;
    }
    if (queued < COMM_TRANSACTION_HEADER_SIZE) {
        // Part of a header counts as partial too, so OnTick can time it out.
        return Take::kPartial;
    }
    uint8_t header[COMM_TRANSACTION_HEADER_SIZE];
    // The header may span blocks, so it is gathered into one array and left queued for
    // TakeComplete.
    blocks_.CopyFront(header, COMM_TRANSACTION_HEADER_SIZE, false);
    if (!socket_->IsValidHeader(header) || !IsAcceptableHeader(header, max_body_size_)) {
        return Take::kRefused;
    }
    *needed =
        COMM_TRANSACTION_HEADER_SIZE + static_cast<int64_t>(TransactionHeader(header)->body_length);
    return queued < *needed ? Take::kPartial : Take::kTaken;
}

CCommIncomingTransactionProcessor::Take CCommIncomingTransactionProcessor::TakeComplete(
    uint8_t** buffer, int32_t* length) {
    int64_t needed = 0;
    const Take take = Inspect(&needed);
    if (take != Take::kTaken) {
        return take;
    }
    const auto total = static_cast<int32_t>(needed);
    uint8_t* taken = blocks_.TakeWholeFront(total);
    if (taken == nullptr) {
        taken = static_cast<uint8_t*>(socket_->AllocateBuffer(total));
        if (taken == nullptr || !blocks_.CopyFront(taken, total, true)) {
            if (taken != nullptr) {
                socket_->FreeBuffer(taken);
            }
            // Failing to get a buffer also ends here, and Process closes the connection.
            return Take::kRefused;
        }
    }
    *buffer = taken;
    *length = total;
    return Take::kTaken;
}

bool CCommIncomingTransactionProcessor::Deliver(uint8_t* transaction, int32_t length) {
    // The buffer passes to the socket and is not freed here, even when delivery fails.
    if (!socket_->OnDataReceived(transaction, length)) {
        CloseConnection();
        return false;
    }
    // Asked after the delivery, because that transaction may be the one that authenticates the
    // peer.
    if (socket_->IsAcceptedConnection() &&
        deadline_.MustCloseAfterTransaction(socket_->IsAuthenticationRequired(),
                                            socket_->IsAuthenticated())) {
        CloseConnection();
        return false;
    }
    return true;
}

void CCommIncomingTransactionProcessor::Process() {
    // The socket may end the connection (or be closed by its owner) from
    // within a delivery: every turn looks again.
    while (!stopping_ && !closing_ && socket_->IsTakingTransactions()) {
        uint8_t* transaction = nullptr;
        int32_t length = 0;
        switch (TakeComplete(&transaction, &length)) {
            case Take::kTaken:
                if (!Deliver(transaction, length)) {
                    return;
                }
                break;
            case Take::kRefused:
                CloseConnection();
                return;
            case Take::kEmpty:
            case Take::kPartial:
                return;
        }
    }
}

void CCommIncomingTransactionProcessor::OnTick() {
    if (stopping_ || closing_) {
        return;
    }
    // A peer that has not authenticated in time is not waited for, even
    // when it trickles bytes.
    if (socket_->IsAcceptedConnection() &&
        deadline_.MustCloseWhenIdle(socket_->IsAuthenticationRequired(),
                                    socket_->IsAuthenticated())) {
        CloseConnection();
        return;
    }
    // Bytes of a transaction begun but not completed within the stall
    // timeout: the peer stopped in the middle of it. Bytes held back while
    // the socket takes no transactions are not the peer's fault.
    int64_t needed = 0;
    // With a timeout of 5000 and the last block at 10000, a tick at 14999 waits and one at 15000
    // closes.
    if (socket_->IsTakingTransactions() && Inspect(&needed) == Take::kPartial &&
        SteadyMilliseconds() - last_arrival_ >= stall_timeout_) {
        CloseConnection();
    }
}
