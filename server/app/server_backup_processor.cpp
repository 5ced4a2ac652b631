#include "server/app/server_backup_processor.h"

#include <mutex>

#include "admin_protocol/catalogue_records.h"
#include "foundation/files/folders.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "server/app/server_database_dispatcher.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// The day entry of now's local weekday: Monday 0 ... Sunday 6; -1 when now
// has no local date.
int32_t TodaysEntry(int64_t now) {
    SYSTEMTIME local;
    if (!ToLocalSystemTime(now, &local)) {
        return -1;
    }
    return local.wDayOfWeek == 0 ? 6 : local.wDayOfWeek - 1;
}

// "folder/name" for the failure text, without doubling a separator.
CBrixString JoinOutputPath(const CBrixString& folder, const CBrixString& name) {
    if (folder.IsEmpty()) {
        return name;
    }
    return CKorvaneDatabaseInterface::MakeBackupPath(folder, name);
}

}  // namespace

CKorvaneServerBackupProcessor::CKorvaneServerBackupProcessor(
    CKorvaneServerDatabaseDispatcher* dispatcher, int32_t period)
    : dispatcher_(dispatcher) {
    SetPeriod(period);
}

CKorvaneServerBackupProcessor::~CKorvaneServerBackupProcessor() {
    Shutdown();
}

bool CKorvaneServerBackupProcessor::RequestBackupNow() {
    if (dispatcher_ == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(dispatcher_->GetLock());
    if (!dispatcher_->IsDatabaseOpen()) {
        return false;
    }
    backup_now_ = true;
    return true;
}

void CKorvaneServerBackupProcessor::OnTimer() {
    if (dispatcher_ == nullptr || !armed_) {
        armed_ = true;
        ++ticks_;
        return;
    }
    {
        std::lock_guard<CBrixLock> hold(dispatcher_->GetLock());
        if (dispatcher_->IsDatabaseOpen() && !running_) {
            running_ = true;
            BackUpIfDue(backup_now_);
        }
        // A request is answered by this tick or forgotten: a closed database
        // or disabled backups drop it.
        backup_now_ = false;
        running_ = false;
    }
    armed_ = true;
    ++ticks_;
}

void CKorvaneServerBackupProcessor::BackUpIfDue(bool requested) {
    CKorvaneDatabaseInterface& database = dispatcher_->GetDatabase();
    CKorvaneDataDatabaseBackupSettings settings;
    if (!database.GetBackupSettings(settings) || !settings.Enabled) {
        return;
    }
    const int64_t now = GetCurrentFileTime();
    if (!requested && !IsBackupDue(settings, now)) {
        return;
    }
    // A scheduled run names its slot, so that a failing one is recorded once
    // however many ticks retry it; a requested run's failure always is.
    const int64_t slot = requested ? CKorvaneDatabaseInterface::kBackupRequested
                                   : GetScheduledTimeToday(settings, now);
    CreateFolderPath(settings.OutputPath);
    if (!settings.OutputPath.IsEmpty() && !settings.BaseFilename.IsEmpty() &&
        PathExists(settings.OutputPath) &&
        CKorvaneDatabaseInterface::IsPlainFileName(settings.BaseFilename)) {
        database.BackupDatabase(slot);
        return;
    }
    CKorvaneDataDatabaseBackupResults result;
    result.BackupRC = false;
    result.LogText = CBrixString("Unable to create output path '");
    result.LogText.Append(JoinOutputPath(settings.OutputPath, settings.BaseFilename));
    result.LogText.Append(CBrixString("'."));
    database.RecordBackupFailure(slot, result);
}

bool CKorvaneServerBackupProcessor::IsScheduledToday(
    const CKorvaneDataDatabaseBackupSettings& settings, int64_t now) {
    const int32_t entry = TodaysEntry(now);
    // A day time without a local time of day would make "now" the scheduled
    // time at every tick: such a day is not scheduled.
    SYSTEMTIME at;
    return entry >= 0 && settings.Day[entry] && ToLocalSystemTime(settings.DayTime[entry], &at);
}

int64_t CKorvaneServerBackupProcessor::GetScheduledTimeToday(
    const CKorvaneDataDatabaseBackupSettings& settings, int64_t now) {
    const int32_t entry = TodaysEntry(now);
    SYSTEMTIME today;
    SYSTEMTIME at;
    if (entry < 0 || !ToLocalSystemTime(now, &today) ||
        !ToLocalSystemTime(settings.DayTime[entry], &at)) {
        return now;
    }
    today.wHour = at.wHour;
    today.wMinute = at.wMinute;
    today.wSecond = at.wSecond;
    today.wMilliseconds = at.wMilliseconds;
    int64_t scheduled = 0;
    if (!LocalSystemTimeToFileTime(today, &scheduled)) {
        return now;
    }
    return scheduled;
}

bool CKorvaneServerBackupProcessor::IsScheduledTimeReached(
    const CKorvaneDataDatabaseBackupSettings& settings, int64_t now) {
    return now >= GetScheduledTimeToday(settings, now);
}

bool CKorvaneServerBackupProcessor::IsBackupDue(const CKorvaneDataDatabaseBackupSettings& settings,
                                                int64_t now) {
    return IsScheduledToday(settings, now) && IsScheduledTimeReached(settings, now) &&
           settings.LastBackupTime < GetScheduledTimeToday(settings, now);
}
