// The product database's entry to the engine's restore: the archive and the
// target folder must lie under the configured roots, the database is closed,
// restored and always opened again, and the outcome is told in words.

#include <mutex>
#include <vector>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"
#include "server/engine/database_backup.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Whether the path lies strictly inside one of the roots.
bool IsBelowRoot(const CBrixString& path, const std::vector<CBrixString>& roots) {
    for (const CBrixString& root : roots) {
        if (IsPathInsideFolder(path, root)) {
            return true;
        }
    }
    return false;
}

const char* RestoreText(int32_t code) {
    switch (code) {
        case kRestoreNoArchive:
            return "No Archive File Given";
        case kRestoreFolderNotEmpty:
            return "Restore Folder Not Empty";
        case kRestoreCheckFailed:
            return "Integrity Check Failed On Restored Archive";
        case kRestoreCannotOpenArchive:
            return "Error Reading From Archive File";
        case kRestoreWriteFailed:
            return "Error Writing Database File";
        case kRestoreBadArchive:
            return "Archive File Is Invalid";
        case kRestoreCannotOpenDatabase:
            return "Restored Database Is Invalid";
        case kRestoreFolderInUse:
            return "Restore Folder In Use By Another Server";
        default:
            return "General Error Occurred Performing Archive Restore";
    }
}

}  // namespace

void CKorvaneDatabaseInterface::AddRestoreRoot(const CBrixString& folder) {
    std::lock_guard<CBrixLock> hold(GetLock());
    restore_roots_.push_back(folder);
}

void CKorvaneDatabaseInterface::ClearRestoreRoots() {
    std::lock_guard<CBrixLock> hold(GetLock());
    restore_roots_.clear();
}

bool CKorvaneDatabaseInterface::IsBackupFolderAllowed(const CBrixString& folder) {
    std::lock_guard<CBrixLock> hold(GetLock());
    std::vector<CBrixString> roots = restore_roots_;
    if (roots.empty()) {
        roots.push_back(GetFolderPart(GetDatabaseFolder()));
    }
    return !HasControlCharacter(folder) && IsBelowRoot(folder, roots);
}

bool CKorvaneDatabaseInterface::RestoreDatabase(const CBrixString& archive_path,
                                                const CBrixString& folder, CBrixString& log) {
    std::lock_guard<CBrixLock> hold(GetLock());
    log = "";
    if (archive_path.IsEmpty()) {
        log = RestoreText(kRestoreNoArchive);
        return false;
    }
    if (!FileExists(archive_path)) {
        log = "Archive File Not Found";
        return false;
    }
    if (folder.IsEmpty()) {
        log = "No Restore Folder Given";
        return false;
    }
    // Paths come from a request: both must lie under a configured root (by
    // default the folder that holds the database folder); an archive may
    // also come from the folder backups are written to.
    std::vector<CBrixString> roots = restore_roots_;
    if (roots.empty()) {
        roots.push_back(GetFolderPart(GetDatabaseFolder()));
    }
    std::vector<CBrixString> archive_roots = roots;
    CKorvaneDataDatabaseBackupSettings settings;
    if (GetBackupSettings(settings) && !settings.OutputPath.IsEmpty()) {
        archive_roots.push_back(settings.OutputPath);
    }
    if (!IsBelowRoot(folder, roots)) {
        log = "Restore Folder Outside The Permitted Folders";
        return false;
    }
    if (!IsBelowRoot(archive_path, archive_roots)) {
        log = "Archive File Outside The Permitted Folders";
        return false;
    }
    // The folder stays claimed throughout: no other server may take it while
    // it is closed here.
    CloseKeepingFolder();
    const int32_t code = Restore(archive_path, folder);
    bool restored = false;
    if (code == kRestoreDone) {
        log.Format("Restore of '%s' Completed Successfully", AnsiPath(archive_path).GetAnsi());
        restored = true;
    } else {
        log = RestoreText(code);
    }
    // Whatever happened, the database is open again before anyone else runs.
    CloseKeepingFolder();
    OpenDatabase();
    return restored;
}
