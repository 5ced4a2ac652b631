/*
 * Sets the starting state of a queued mail, keeps a copy of its attachment data, and on request
 * unpacks that copy into a folder and redirects the attachment paths there.
 */
#include "server/mail/smtp_mail_message.h"

#include "foundation/files/file_paths.h"
#include "foundation/time/file_time.h"
#include "server/mail/mail_attachment_encoder.h"

// queued_time_ copies last_attempt_time_, which works because that member is declared first.
CCommSMTPMailMessage::CCommSMTPMailMessage()
    : attempts_(0),
      send_result_(COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR),
      last_attempt_time_(GetCurrentFileTime()),
      queued_time_(last_attempt_time_),
      failure_notice_(true),
      state_(kStateNew),
      direct_delivery_(true) {}

CCommSMTPMailMessage::~CCommSMTPMailMessage() = default;

bool CCommSMTPMailMessage::SetAttachmentData(const uint8_t* blob, int32_t size) {
    if (blob == nullptr || size < 1) {
        attachment_data_.clear();
        return false;
    }
    attachment_data_.assign(blob, blob + size);
    return true;
}

bool CCommSMTPMailMessage::SaveAttachments(const CBrixString& folder) {
    if (attachment_data_.empty()) {
        return false;
    }
    if (!CCommMailManagerEncoder::WriteAttachmentFiles(
            attachment_data_.data(), static_cast<int32_t>(attachment_data_.size()), folder)) {
        return false;
    }
    // Reached only once the files are written, so a failed save leaves the paths as they were.
    for (CBrixString& path : GetAttachments()) {
        path = CombinePath(folder, GetFileNamePart(path));
    }
    return true;
}
