// Backing the database up into one archive as its settings say, checking its
// integrity, and recording the outcome of each run as a backup result.

#include <mutex>

#include "foundation/files/file_name_check.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "server/engine/database_backup.h"
#include "server/engine/database_integrity.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Turns the stored settings into an archive path, runs the backup or the integrity check under the
// database lock, and stores the outcome as a result row. BackupDatabase leads: it loads the
// settings, checks folder and file name, has name and path built, then either marks the settings
// as done or passes the failure to RecordBackupFailure. Those two share failed_backup_slot_, which
// keeps a schedule that is being retried from logging the same failure repeatedly. The two text
// tables are indexed by result code, so their order must follow the codes.
const char* const kBackupTexts[] = {
    "Backup Completed Successfully",
    "No Database Output File Given",
    "The Database Is Invalid - No Files In Database Folder",
    "Integrity Check Failed",
    nullptr,  // the path goes into this one
    "Error Processing Database Content to Backup Archive",
};

// Thirteen texts for codes 0 to 12. Several codes share a wording, as 1, 2 and 4 do, so the stored
// text does not lead back to one code.
const char* const kIntegrityTexts[] = {
    "Integrity Analysis Completed Successfully",
    "Integrity Analysis - Invalid Text Entries Exist",
    "Integrity Analysis - Invalid Text Entries Exist",
    "Integrity Analysis - Unable to Read Text Entry",
    "Integrity Analysis - Invalid Text Entries Exist",
    "Integrity Analysis - Column Data Type Mismatch",
    "Integrity Analysis - Unable to Read Table Record",
    "Integrity Analysis - Deleted Entries Exist",
    "Integrity Analysis - Not All Entries In Index",
    "Integrity Analysis - Index Entry Does Not Exist",
    "Integrity Analysis - Unable to Read Table Record",
    "Integrity Analysis - Index Column Type Incorrect",
    "Integrity Analysis - Index Value Container Mismatch",
};

}  // namespace

// The administrator's program refuses the same names before sending them.
bool CKorvaneDatabaseInterface::IsPlainFileName(const CBrixString& name) {
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::IsPlainFileName(name);
}

bool CKorvaneDatabaseInterface::HasControlCharacter(const CBrixString& text) {
    return ::HasControlCharacter(text);
}

// Without a timestamp the base name comes back unchanged, even when it has no extension. With one,
// the stamp goes in front of the first dot after the opening character, so a name with two dots is
// split at the first.
CBrixString CKorvaneDatabaseInterface::MakeBackupFileName(const CBrixString& base_name,
                                                          bool use_timestamp, int64_t time) {
    CBrixString name(base_name);
    if (!use_timestamp) {
        return name;
    }
    CBrixString stamp("_");
    stamp.Append(FormatFileTimeStamp(time));
    // A "." that opens the name does not start an extension. The name may
    // have come in either width.
    const int32_t dot = name.Find(CBrixString("."), 1);
    if (dot > 0) {
        CBrixString stamped = name.Mid(0, dot - 1);
        stamped.Append(stamp);
        stamped.Append(name.Mid(dot));
        return stamped;
    }
    // Reached by names such as "backup" or ".backup", where the search from position 1 finds no
    // dot. They get the stamp and then a ".dat" extension.
    name.Append(stamp);
    name.Append(CBrixString(".dat"));
    return name;
}

CBrixString CKorvaneDatabaseInterface::MakeBackupPath(const CBrixString& output_path,
                                                      const CBrixString& file_name) {
    CBrixString path(output_path);
    // The empty test comes first so that the last character is asked for only when there is one.
    // "/data" and "/data/" both lead to "/data/x.dat" for the file x.dat.
    if (path.IsEmpty() || path.GetLastChar() != '/') {
        path.Append(CBrixString("/"));
    }
    path.Append(file_name);
    return path;
}

CBrixString CKorvaneDatabaseInterface::GetBackupResultText(int32_t code, const CBrixString& path) {
    // Handled ahead of the table, whose entry for this code is null and holds no text to build a
    // string from.
    if (code == kBackupWriteFailed) {
        CBrixString text("Unable to Write to Output File '");
        text.Append(path);
        text.Append(CBrixString("'"));
        return text;
    }
    if (code >= 0 && code < static_cast<int32_t>(sizeof(kBackupTexts) / sizeof(kBackupTexts[0]))) {
        return CBrixString(kBackupTexts[code]);
    }
    return CBrixString("General Error Occurred Performing Backup");
}

CBrixString CKorvaneDatabaseInterface::GetIntegrityResultText(int32_t code) {
    if (code >= 0 &&
        code < static_cast<int32_t>(sizeof(kIntegrityTexts) / sizeof(kIntegrityTexts[0]))) {
        return CBrixString(kIntegrityTexts[code]);
    }
    return CBrixString("Integrity Analysis - General Error");
}

// kBackupRequested stands for a run outside the schedule, so RecordBackupFailure does not compare
// it with the last failed slot.
bool CKorvaneDatabaseInterface::BackupDatabase() {
    return BackupDatabase(kBackupRequested);
}

// The lock stays held from reading the settings to writing them back, so no other holder can
// change the row in between and have it overwritten. The methods called here take it again, so it
// has to be re-entrant. The early exits return false without storing a result row.
bool CKorvaneDatabaseInterface::BackupDatabase(int64_t scheduled_slot) {
    std::lock_guard<CBrixLock> hold(GetLock());
    CKorvaneDataDatabaseBackupSettings settings;
    if (!GetBackupSettings(settings) || !settings.Enabled) {
        return false;
    }
    // Settings stored before folders were confined are held to it too.
    if (settings.OutputPath.IsEmpty() || !IsBackupFolderAllowed(settings.OutputPath)) {
        return false;
    }
    CreateFolderPath(settings.OutputPath);
    // Existence is the test, so a folder that was there already will do.
    if (!PathExists(settings.OutputPath)) {
        return false;
    }
    // The archive goes into the output folder and nowhere else.
    if (!IsPlainFileName(settings.BaseFilename)) {
        return false;
    }
    const int64_t now = GetCurrentFileTime();
    const CBrixString path = MakeBackupPath(
        settings.OutputPath,
        MakeBackupFileName(settings.BaseFilename, settings.UseTimestampInFilename, now));
    const int32_t code = Backup(path);

    CKorvaneDataDatabaseBackupResults result;
    result.BackupRC = code == kBackupDone;
    result.LogText = GetBackupResultText(code, path);
    if (result.BackupRC) {
        AddBackupResult(result);
        // Only a written archive is the slot's backup: a failed one leaves
        // the schedule due, so the next tick tries again.
        settings.BackupHasBeenPerformed = true;
        settings.LastBackupTime = now;
        // This rewrites the whole row, hence the record loaded at the start is reused.
        SetBackupSettings(settings);
        // Forgets the last failure, so that a later one is logged even for the same slot.
        failed_backup_slot_ = kBackupRequested;
        return true;
    }
    RecordBackupFailure(scheduled_slot, result);
    return false;
}

bool CKorvaneDatabaseInterface::RecordBackupFailure(int64_t scheduled_slot,
                                                    CKorvaneDataDatabaseBackupResults& result) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (scheduled_slot != kBackupRequested) {
        // A due slot is tried again on later ticks. If slot 500 fails three times running, the
        // first call remembers 500 and adds a row, and the next two stop here.
        if (failed_backup_slot_ == scheduled_slot) {
            return false;
        }
        failed_backup_slot_ = scheduled_slot;
    }
    result.BackupRC = false;
    return AddBackupResult(result);
}

bool CKorvaneDatabaseInterface::AnalyseDatabaseIntegrity() {
    std::lock_guard<CBrixLock> hold(GetLock());
    const int32_t code = VerifyIntegrity();
    CKorvaneDataDatabaseBackupResults result;
    result.BackupRC = code == kIntegrityOk;
    result.LogText = GetIntegrityResultText(code);
    AddBackupResult(result);
    // The verdict of the check, whether or not the row above could be stored.
    return result.BackupRC;
}
