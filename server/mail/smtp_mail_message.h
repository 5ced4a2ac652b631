#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "server/mail/smtp_client.h"

// One outgoing mail in the send-mail queue: the client that delivers it and
// the queue's bookkeeping of its attempts.
class CCommSMTPMailMessage : public CCommSMTPClient {
public:
    enum State : int32_t { kStateNew = 0, kStateWaiting = 1, kStateSent = 2, kStateFailed = 3 };

    CCommSMTPMailMessage();
    ~CCommSMTPMailMessage() override;

    // Writes the attachment data into the folder and points every attachment
    // path there. False without attachment data or when it cannot be written.
    bool SaveAttachments(const CBrixString& folder);
    // Takes a copy of the blob (format of CCommMailManagerEncoder).
    bool SetAttachmentData(const uint8_t* blob, int32_t size);
    bool HasAttachmentData() const { return !attachment_data_.empty(); }
    const std::vector<uint8_t>& GetAttachmentData() const { return attachment_data_; }

    int32_t GetAttempts() const { return attempts_; }
    void IncrementAttempts() { ++attempts_; }
    void SetAttempts(int32_t attempts) { attempts_ = attempts; }
    int32_t GetSendResult() const { return send_result_; }
    void SetSendResult(int32_t result) { send_result_ = result; }
    int64_t GetLastAttemptTime() const { return last_attempt_time_; }
    void SetLastAttemptTime(int64_t time) { last_attempt_time_ = time; }
    int64_t GetQueuedTime() const { return queued_time_; }
    // Only for a message kept between runs: it was queued in an earlier one.
    void SetQueuedTime(int64_t time) { queued_time_ = time; }
    bool GetFailureNotice() const { return failure_notice_; }
    void SetFailureNotice(bool allowed) { failure_notice_ = allowed; }
    int32_t GetState() const { return state_; }
    void SetState(int32_t state) { state_ = state; }
    const CBrixString& GetDataLocation() const { return data_location_; }
    void SetDataLocation(const CBrixString& location) { data_location_ = location; }
    bool GetDirectDelivery() const { return direct_delivery_; }
    void SetDirectDelivery(bool direct) { direct_delivery_ = direct; }

private:
    int32_t attempts_;
    int32_t send_result_;
    int64_t last_attempt_time_;
    int64_t queued_time_;
    bool failure_notice_;
    int32_t state_;
    CBrixString data_location_;
    bool direct_delivery_;
    std::vector<uint8_t> attachment_data_;
};
