/*
 * Numbers outgoing transactions, holds the contexts of those sent until the peer acknowledges
 * them, and follows gaps in the numbers that come in. A send goes through PrepareSend, which
 * stamps the header, and then RememberSent, which records the context and moves the counter on.
 * OnReceived takes both directions a step further: it updates what we acknowledge and releases
 * what the peer acknowledged. OnTimer asks again for numbers that stay missing. The shared state
 * is guarded by lock_, which must let its holder in again, since Reset calls ReleaseAllHeld while
 * holding it.
 */
#include "transport/socket_transaction_manager.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/time/file_time.h"
#include "transport/comm_transaction_endpoint.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

// -1 stands for "none yet" in the received and acknowledged numbers, because 0 is the first number
// given out.
CCommSocketTransactionManager::CCommSocketTransactionManager(CCommTransactionEndpoint* owner)
    : owner_(owner),
      next_sequence_number_(0),
      highest_received_(-1),
      acknowledgement_(-1),
      last_acknowledgement_seen_(-1),
      query_delay_(kDefaultQueryDelay),
      max_missing_(kDefaultMaxMissing) {}

CCommSocketTransactionManager::~CCommSocketTransactionManager() {
    CLockHold hold(lock_);
    DropMissingLocked();
}

void CCommSocketTransactionManager::StartSequencing() {
    Reset();
    // Set after the reset, and cleared before it in StopSequencing, so that IsAcknowledgementDue
    // and IsAskDue answer true only for counts of the current sequence.
    sequencing_ = true;
}

void CCommSocketTransactionManager::StopSequencing() {
    sequencing_ = false;
    Reset();
}

// missing_ owns its entries through bare pointers, so each must be deleted before the map forgets
// it. The caller holds lock_.
void CCommSocketTransactionManager::DropMissingLocked() {
    for (auto& entry : missing_) {
        delete entry.second;
    }
    missing_.clear();
}

void CCommSocketTransactionManager::Reset() {
    CLockHold hold(lock_);
    next_sequence_number_ = 0;
    highest_received_ = -1;
    acknowledgement_ = -1;
    last_acknowledgement_seen_ = -1;
    unacknowledged_bytes_ = 0;
    unacknowledged_count_ = 0;
    last_query_number_ = -1;
    // Must come before pending_release_ is cleared: it tries the contexts waiting there one last
    // time.
    ReleaseAllHeld();
    DropMissingLocked();
    pending_release_.clear();
}

// Returns whether a new number was given. The counter itself moves on only in RememberSent, so two
// calls without a RememberSent between them would stamp the same number; sends have to be
// serialized by the caller.
bool CCommSocketTransactionManager::PrepareSend(void* transaction) {
    if (transaction == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    CCommTransactionHeader* header = TransactionHeader(transaction);
    bool numbered = false;
    // A resent transaction that has a number keeps it, since that is the number the peer is
    // missing.
    if (header->sequence_number == -1 || header->resend_flag == 0) {
        header->sequence_number = next_sequence_number_;
        numbered = true;
    }
    header->acknowledgement = acknowledgement_;
    // This header carries our latest acknowledgement, so nothing received so far still waits for
    // one.
    unacknowledged_bytes_ = 0;
    unacknowledged_count_ = 0;
    // The answer to a query carries the peer's acknowledgement of everything
    // we sent before it.
    if (numbered && header->type == COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY) {
        // With a query numbered 7, CountHeld adds only transactions from 8 on to the unasked
        // totals; the query itself does not count.
        last_query_number_ = header->sequence_number;
        unasked_bytes_ = 0;
        unasked_count_ = 0;
    }
    return numbered;
}

bool CCommSocketTransactionManager::RememberSent(int64_t context_id, int32_t sequence_number,
                                                 int64_t bytes) {
    if (context_id == -1 || sequence_number == -1) {
        return false;
    }
    CLockHold hold(lock_);
    // Already held: neither the counter nor the byte totals may count it twice.
    if (held_.count(sequence_number) != 0) {
        return false;
    }
    // The peer's answer can arrive, acknowledging this transaction, before
    // the send returns: held now, it would wait for the next acknowledgement
    // and count against the peer's bound meanwhile.
    if (last_acknowledgement_seen_ != -1 && sequence_number <= last_acknowledgement_seen_) {
        // For example, number 5 was sent and an acknowledgement of 5 came in first: its context is
        // released at once and the counter still moves on to 6.
        ++next_sequence_number_;
        ReleaseHeldContext(context_id, true);
        return true;
    }
    held_[sequence_number] = Held{context_id, bytes};
    CountHeld(sequence_number, bytes, 1);
    ++next_sequence_number_;
    return true;
}

int64_t CCommSocketTransactionManager::FindSent(int32_t sequence_number) {
    CLockHold hold(lock_);
    auto found = held_.find(sequence_number);
    return found == held_.end() ? -1 : found->second.context_id;
}

// Finds only numbers that filled a gap and still wait behind an earlier one. A number without an
// entry in missing_ gives false, even if it was received.
bool CCommSocketTransactionManager::IsArrivedDuplicate(const void* transaction) {
    if (transaction == nullptr) {
        return false;
    }
    const int32_t number = TransactionHeader(transaction)->sequence_number;
    CLockHold hold(lock_);
    auto found = missing_.find(number);
    return found != missing_.end() && found->second->arrived;
}

bool CCommSocketTransactionManager::AddMissingLocked(int32_t number, int64_t now) {
    auto* entry = new (std::nothrow) CCommSocketMissingTransactionEntry(number, now);
    if (entry == nullptr) {
        return false;
    }
    // An existing entry wins and keeps its time and query count; the new one is then deleted here,
    // as the map did not take it.
    auto inserted = missing_.emplace(number, entry);
    if (!inserted.second) {
        delete entry;
    }
    return inserted.second;
}

bool CCommSocketTransactionManager::AddMissingEntry(int32_t sequence_number) {
    CLockHold hold(lock_);
    return AddMissingLocked(sequence_number, GetCurrentFileTime());
}

// The caller holds lock_, which pending_release_ needs. With keep_unfinished, a context still in
// use is listed there and tried again by ReleaseAcknowledged; without it, the context is not tried
// again from here.
void CCommSocketTransactionManager::ReleaseHeldContext(int64_t context_id, bool keep_unfinished) {
    CCommTransactionContextManager* contexts =
        owner_ != nullptr ? owner_->GetTransactionContextManager() : nullptr;
    if (contexts == nullptr) {
        return;
    }
    if (contexts->ReleaseContextIfFinished(context_id) ==
            CCommTransactionContextManager::ReleaseOutcome::kUnfinished &&
        keep_unfinished) {
        pending_release_.push_back(context_id);
    }
}

CommSequenceResult CCommSocketTransactionManager::OnReceived(const void* transaction) {
    if (transaction == nullptr) {
        return CommSequenceResult::kViolation;
    }
    const int32_t n = TransactionHeader(transaction)->sequence_number;
    const int32_t a = TransactionHeader(transaction)->acknowledgement;
    const int64_t now = GetCurrentFileTime();
    CLockHold hold(lock_);

    // Numbers a peer cannot have produced: a negative one, the largest one
    // (no number could follow it), a gap wider than the missing entries
    // allowed, or an acknowledgement of something never sent. Trusting them
    // would allocate, loop without bound or overflow. The number being sent
    // right now may already be acknowledged: its sender remembers it only
    // once the send returned.
    if (n < 0 || n == INT32_MAX || a < -1 || a > next_sequence_number_) {
        return CommSequenceResult::kViolation;
    }
    if (highest_received_ != -1 && n > highest_received_ + 1) {
        const int64_t gap = static_cast<int64_t>(n) - highest_received_ - 1;
        // Entries already in missing_ use up part of the allowance. With max_missing_ at 10 and 4
        // entries, a gap of 6 passes and one of 7 is refused. Both refusals come before anything
        // is changed.
        if (gap > static_cast<int64_t>(max_missing_) - static_cast<int64_t>(missing_.size())) {
            return CommSequenceResult::kViolation;
        }
    }

    auto entry = missing_.find(n);
    // At or below the acknowledgement everything was dispatched already.
    const bool duplicate =
        n <= acknowledgement_ || (entry != missing_.end() && entry->second->arrived);

    // The first number received sets the starting point and opens no gap. After that, receiving 3
    // when the highest was 0 adds entries for 1 and 2.
    if (highest_received_ != -1) {
        for (int32_t missing = highest_received_ + 1; missing < n; ++missing) {
            AddMissingLocked(missing, now);
        }
        entry = missing_.find(n);
    }

    if (n > acknowledgement_) {
        if (entry != missing_.end()) {
            entry->second->arrived = true;
            // Only the number right after the acknowledgement moves it. With 1 and 2 missing and 2
            // already in, the arrival of 1 moves it to 1, and the loop then carries it on to 2.
            if (n == acknowledgement_ + 1) {
                delete entry->second;
                missing_.erase(entry);
                acknowledgement_ = n;
                while (!missing_.empty() && missing_.begin()->second->arrived) {
                    acknowledgement_ = missing_.begin()->first;
                    delete missing_.begin()->second;
                    missing_.erase(missing_.begin());
                }
            }
        } else if (!missing_.empty()) {
            // Everything below the first missing number is in. After 0, 2, 4 and then 1, the
            // acknowledgement is 1 with 3 missing; the arrival of 5 lifts it to 2.
            if (missing_.begin()->first - 1 > acknowledgement_) {
                acknowledgement_ = missing_.begin()->first - 1;
            }
        } else {
            acknowledgement_ = n;
        }
        // With no gap left, everything up to the highest number is in.
        if (missing_.empty()) {
            // If 0 and 3 came first and then 1 and 2, filling the last gap has brought the
            // acknowledgement to 2 only; the highest number received lifts it to 3.
            const int32_t top = n > highest_received_ ? n : highest_received_;
            if (top > acknowledgement_) {
                acknowledgement_ = top;
            }
        }
    }

    // -1 means that the peer has acknowledged nothing yet.
    if (a != -1) {
        if ((a >= last_acknowledgement_seen_ || last_acknowledgement_seen_ == -1) &&
            !held_.empty()) {
            const int32_t from = last_acknowledgement_seen_ == -1 ? 0 : last_acknowledgement_seen_;
            auto first = held_.lower_bound(from);
            auto last = held_.upper_bound(a);
            // With 4 seen before and 7 now, what is held from 4 to 7 goes. The context and the
            // byte count are read from the entry before it is erased.
            for (auto it = first; it != last;) {
                ReleaseHeldContext(it->second.context_id, true);
                CountHeld(it->first, -it->second.bytes, -1);
                it = held_.erase(it);
            }
            ReleaseAcknowledged();
        }
        last_acknowledgement_seen_ = a;
    }

    if (n > highest_received_) {
        highest_received_ = n;
    }
    // A duplicate brings no new bytes, so it does not bring the next acknowledgement nearer.
    if (!duplicate) {
        unacknowledged_bytes_ += GetTransactionLength(transaction);
        ++unacknowledged_count_;
    }
    return duplicate ? CommSequenceResult::kDuplicate : CommSequenceResult::kDispatch;
}

// Leaves acknowledgement_ as it is; a later OnReceived moves it past the dropped number. With 0
// acknowledged, 3 the highest and only 1 missing, dropping 1 and then receiving 4 gives 4.
bool CCommSocketTransactionManager::DropMissingEntry(int32_t sequence_number) {
    if (owner_ == nullptr || owner_->GetTransactionContextManager() == nullptr) {
        return false;
    }
    CLockHold hold(lock_);
    auto entry = missing_.find(sequence_number);
    if (entry == missing_.end()) {
        return false;
    }
    delete entry->second;
    missing_.erase(entry);
    auto held = held_.find(sequence_number);
    if (held != held_.end()) {
        ReleaseHeldContext(held->second.context_id, false);
        CountHeld(held->first, -held->second.bytes, -1);
        held_.erase(held);
    }
    return true;
}

bool CCommSocketTransactionManager::ReleaseAllHeld() {
    CLockHold hold(lock_);
    CCommTransactionContextManager* contexts =
        owner_ != nullptr ? owner_->GetTransactionContextManager() : nullptr;
    if (!held_.empty() && contexts != nullptr) {
        // Waiting threads of this connection stop.
        contexts->ReleaseSocketContexts(owner_->GetSocketId());
        for (auto& held : held_) {
            contexts->ReleaseContextIfFinished(held.second.context_id);
        }
    }
    held_.clear();
    // Brings held_bytes_ to zero and gives the same amount back to the server's bounds. The
    // unasked totals are cleared directly, as CountHeld is not called for each entry.
    ChangeHeldBytes(-held_bytes_);
    unasked_bytes_ = 0;
    unasked_count_ = 0;
    ReleaseAcknowledged();
    return true;
}

// Changes the connection's total and the server's together, so that the two stay in step.
void CCommSocketTransactionManager::ChangeHeldBytes(int64_t bytes) {
    held_bytes_ += bytes;
    if (bounds_ != nullptr) {
        bounds_->AddHeld(bytes);
    }
}

void CCommSocketTransactionManager::CountHeld(int32_t number, int64_t bytes, int32_t count) {
    ChangeHeldBytes(bytes);
    // Releases come in with negative amounts. Those up to the last query were already dropped from
    // the unasked totals when PrepareSend cleared them, so subtracting them again would push the
    // totals below zero.
    if (number > last_query_number_) {
        unasked_bytes_ += bytes;
        unasked_count_ += count;
    }
}

void CCommSocketTransactionManager::ReleaseAcknowledged() {
    CLockHold hold(lock_);
    CCommTransactionContextManager* contexts =
        owner_ != nullptr ? owner_->GetTransactionContextManager() : nullptr;
    if (contexts == nullptr) {
        return;
    }
    for (auto it = pending_release_.begin(); it != pending_release_.end();) {
        // Any outcome but kUnfinished ends the wait; the others stay listed for the next
        // acknowledgement.
        if (contexts->ReleaseContextIfFinished(*it) !=
            CCommTransactionContextManager::ReleaseOutcome::kUnfinished) {
            it = pending_release_.erase(it);
        } else {
            ++it;
        }
    }
}

void CCommSocketTransactionManager::OnTimer() {
    std::vector<int32_t> overdue;
    const int64_t now = GetCurrentFileTime();
    {
        CLockHold hold(lock_);
        for (auto& entry : missing_) {
            if (!entry.second->arrived &&
                MillisecondsBetween(entry.second->time, now) > query_delay_) {
                overdue.push_back(entry.first);
            }
        }
    }
    for (int32_t number : overdue) {
        {
            CLockHold hold(lock_);
            // The lock was free since the numbers were collected, so the transaction may have
            // arrived or its entry may be gone.
            auto entry = missing_.find(number);
            if (entry == missing_.end() || entry->second->arrived) {
                continue;
            }
            ++entry->second->query_count;
            // Restarting the time spaces the queries: a number is asked for again only after
            // another query_delay_ has passed.
            entry->second->time = GetCurrentFileTime();
        }
        // Sent outside the lock: the send path takes it too.
        if (owner_ != nullptr) {
            owner_->SendMissingTransactionQuery(number);
        }
    }
}

int32_t CCommSocketTransactionManager::GetNextSequenceNumber() {
    CLockHold hold(lock_);
    return next_sequence_number_;
}

int32_t CCommSocketTransactionManager::GetHighestReceived() {
    CLockHold hold(lock_);
    return highest_received_;
}

int32_t CCommSocketTransactionManager::GetAcknowledgement() {
    CLockHold hold(lock_);
    return acknowledgement_;
}

int32_t CCommSocketTransactionManager::GetLastAcknowledgementSeen() {
    CLockHold hold(lock_);
    return last_acknowledgement_seen_;
}

// Counts entries that arrived but wait behind an earlier gap too, unlike IsMissing: with 1 and 2
// listed and 2 in, this gives 2 while IsMissing(2) is false.
int32_t CCommSocketTransactionManager::GetMissingCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(missing_.size());
}

bool CCommSocketTransactionManager::IsMissing(int32_t sequence_number) {
    CLockHold hold(lock_);
    auto entry = missing_.find(sequence_number);
    return entry != missing_.end() && !entry->second->arrived;
}

int32_t CCommSocketTransactionManager::GetQueryCount(int32_t sequence_number) {
    CLockHold hold(lock_);
    auto entry = missing_.find(sequence_number);
    return entry == missing_.end() ? 0 : entry->second->query_count;
}

int32_t CCommSocketTransactionManager::GetHeldCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(held_.size());
}

int64_t CCommSocketTransactionManager::GetHeldBytes() {
    CLockHold hold(lock_);
    return held_bytes_;
}

// The unread amounts are taken off first. With 3 held of 150 bytes, 1 of them unread with 80, a
// bound of 100 bytes is compared with 70. A single transaction never passes the byte bound, and 0
// turns a limit off.
bool CCommSocketTransactionManager::IsHeldOverBound(int64_t max_bytes, int32_t max_count,
                                                    int64_t unread_bytes, int32_t unread_count) {
    CLockHold hold(lock_);
    const int64_t count = static_cast<int64_t>(held_.size()) - unread_count;
    const int64_t bytes = held_bytes_ - unread_bytes;
    return (max_count > 0 && count > max_count) || (max_bytes > 0 && bytes > max_bytes && count > 1);
}

// Either threshold is enough. Each successful PrepareSend clears both counts, so regular traffic
// in the other direction can keep this false.
bool CCommSocketTransactionManager::IsAcknowledgementDue() {
    CLockHold hold(lock_);
    return sequencing_ && (unacknowledged_bytes_ >= kAcknowledgeBytes ||
                           unacknowledged_count_ >= kAcknowledgeCount);
}

// True once the transactions sent since the last query reach a bound; numbering a new query in
// PrepareSend clears the totals and makes this false again.
bool CCommSocketTransactionManager::IsAskDue(int64_t max_bytes, int32_t max_count) {
    CLockHold hold(lock_);
    return sequencing_ && ((max_bytes > 0 && unasked_bytes_ >= max_bytes) ||
                           (max_count > 0 && unasked_count_ >= max_count));
}

int32_t CCommSocketTransactionManager::GetPendingReleaseCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(pending_release_.size());
}
