/*
 * Collects one text entry per reported mail in memory and writes them all, numbered and under a
 * dated heading, into a text file. OpenLog has to come first, because it chooses the path without
 * which WriteLog does nothing. Writing leaves the entries in place, so a later write covers the
 * earlier ones again. One lock is held through each of these operations, so entries can't be added
 * while the file is being written.
 */
#include "server/mail/smtp_log_manager.h"

#include <mutex>
#include <string>

#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "server/mail/mail_text.h"
#include "server/mail/smtp_mail_message.h"

CCommSMTPLogManager::CCommSMTPLogManager() : start_time_(GetCurrentFileTime()), enabled_(true) {}

// A last write for entries added since the previous one; its result is dropped.
CCommSMTPLogManager::~CCommSMTPLogManager() {
    WriteLog();
}

int32_t CCommSMTPLogManager::GetEntryCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(entries_.size());
}

bool CCommSMTPLogManager::OpenLog() {
    CLockHold hold(lock_);
    // Set before the checks, so the period in the heading restarts even when the log is disabled
    // or has no folder.
    start_time_ = GetCurrentFileTime();
    if (!enabled_) {
        return false;
    }
    if (!second_folder_.IsEmpty() && !PathExists(second_folder_)) {
        CreateFolderPath(second_folder_);
    }
    if (log_folder_.IsEmpty()) {
        return false;
    }
    if (!PathExists(log_folder_)) {
        CreateFolderPath(log_folder_);
    }
    log_file_path_ = GetLogFileNameLocked();
    return !log_file_path_.IsEmpty();
}

CBrixString CCommSMTPLogManager::GetLogFileName() {
    CLockHold hold(lock_);
    return GetLogFileNameLocked();
}

// The caller holds the lock. Numbers already taken on disk are skipped: with no entries held and
// SMTPLog_0.txt and SMTPLog_1.txt present, the result is SMTPLog_2.txt. The file is not created
// here, so the name is only free at the time of the check.
CBrixString CCommSMTPLogManager::GetLogFileNameLocked() {
    if (log_folder_.IsEmpty()) {
        return CBrixString();
    }
    int32_t n = static_cast<int32_t>(entries_.size());
    for (;;) {
        CBrixString name;
        name.Format("SMTPLog_%ld.txt", n);
        CBrixString path = CombinePath(log_folder_, name);
        if (!PathExists(path)) {
            return path;
        }
        ++n;
    }
}

// The state must be set before the call, since it decides the arguments: a format may use four %s
// for a failed message but only three for any other. The recipient and subject are passed as
// arguments, so a percent sign in them is not read as a format.
bool CCommSMTPLogManager::AddLogEntry(const char* format, const CCommSMTPMailMessage& message) {
    CLockHold hold(lock_);
    if (!enabled_ || format == nullptr || format[0] == 0) {
        return false;
    }
    const std::string recipient = MailTextToUtf8(message.GetFirstRecipient());
    const std::string subject = MailTextToUtf8(message.GetSubject());
    const std::string location = message.GetDataLocation().IsEmpty()
                                     ? std::string("<< Not Saved >>")
                                     : MailTextToUtf8(message.GetDataLocation());
    CCommSMTPLogEntry entry;
    if (message.GetState() == CCommSMTPMailMessage::kStateFailed) {
        const std::string result = MailTextToUtf8(message.GetSMTPCommandResultText());
        entry.text.Format(format, recipient.c_str(), subject.c_str(), location.c_str(),
                          result.c_str());
    } else {
        entry.text.Format(format, recipient.c_str(), subject.c_str(), location.c_str());
    }
    entry.time = GetCurrentFileTime();
    entries_.push_back(entry);
    return true;
}

bool CCommSMTPLogManager::WriteLog() {
    CLockHold hold(lock_);
    // Without entries no file is made, so an idle run leaves no empty log.
    if (!enabled_ || log_folder_.IsEmpty() || !PathExists(log_folder_) ||
        log_file_path_.IsEmpty() || entries_.empty()) {
        return false;
    }
    const std::string rule(89, '-');
    std::string text = rule + "\r\n";
    text += "SMTP Send Mail Manager Log " +
            MailTextToUtf8(FormatDateText(start_time_, true, true)) + " to " +
            MailTextToUtf8(FormatDateText(GetCurrentFileTime(), true, true)) + "\r\n";
    text += rule + "\r\n\r\n";
    int32_t number = 0;
    for (const CCommSMTPLogEntry& entry : entries_) {
        CBrixString line;
        const std::string when = MailTextToUtf8(FormatFileTimeIso(entry.time, true, true));
        const std::string body = MailTextToUtf8(entry.text);
        // The number is padded to five places, so entry 3 starts with "    3. " and the times line
        // up.
        line.Format("%5ld. %s  %s\r\n", ++number, when.c_str(), body.c_str());
        text += MailTextToUtf8(line);
    }
    CFileInterface file;
    if (!file.CreateNew(log_file_path_)) {
        return false;
    }
    uint32_t written = 0;
    const bool ok = file.Write(text.data(), static_cast<int32_t>(text.size()), &written);
    file.Close();
    return ok;
}
