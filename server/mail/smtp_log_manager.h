#pragma once

#include <cstdint>
#include <vector>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"

class CCommSMTPMailMessage;

// One line group of the send log: its text and when it was made (UTC).
struct CCommSMTPLogEntry {
    CBrixString text;
    int64_t time = 0;
};

// The send log: every outcome since the start of the send-mail manager,
// rewritten whole into "SMTPLog_N.txt" of the log folder after each round.
// Entries name the recipient, subject and result, never the account.
class CCommSMTPLogManager {
public:
    CCommSMTPLogManager();
    virtual ~CCommSMTPLogManager();
    CCommSMTPLogManager(const CCommSMTPLogManager&) = delete;
    CCommSMTPLogManager& operator=(const CCommSMTPLogManager&) = delete;

    // Creates the folders and picks the first free "SMTPLog_%ld.txt",
    // counting from the number of entries held; records the start time.
    bool OpenLog();
    // The format gets the message's first recipient, subject and data
    // location ("<< Not Saved >>" when it has none), and for a failed
    // message the result text too.
    bool AddLogEntry(const char* format, const CCommSMTPMailMessage& message);
    bool WriteLog();
    CBrixString GetLogFileName();

    void SetLogFolder(const CBrixString& folder) { log_folder_ = folder; }
    const CBrixString& GetLogFolder() const { return log_folder_; }
    void SetSecondFolder(const CBrixString& folder) { second_folder_ = folder; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    const CBrixString& GetLogFilePath() const { return log_file_path_; }
    int32_t GetEntryCount();

private:
    CBrixString GetLogFileNameLocked() REQUIRES(lock_);
    CBrixString log_file_path_;
    CBrixString log_folder_;
    CBrixString second_folder_;
    std::vector<CCommSMTPLogEntry> entries_ GUARDED_BY(lock_);
    // Guards entries_ and the log files.
    CBrixLock lock_;
    int64_t start_time_;
    bool enabled_;
};
