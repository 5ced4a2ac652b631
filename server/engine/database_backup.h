#pragma once

#include <cstdint>

// Backup archive: a 74-byte header (zero-filled magic, version, archive id,
// size of the enciphered file table, file count), the file table (140 bytes
// per file: name, offset of its first chunk, archive bytes, chunk count), then
// per file its chunks: a 32-byte header in clear (source length, stored
// length, enciphered length, imploded flag) and the enciphered stored bytes.
constexpr const char* kBackupMagic = "BackupData";
constexpr int32_t kBackupVersion = 1;
constexpr int32_t kBackupHeaderSize = 74;
constexpr int32_t kBackupEntrySize = 140;
constexpr int32_t kBackupNameSize = 120;
constexpr int32_t kBackupChunkHeaderSize = 32;
constexpr int64_t kBackupChunkSize = 20480000;

enum BackupCode : int32_t {
    kBackupDone = 0,
    kBackupNoPath = 1,
    kBackupNothing = 2,
    kBackupCheckFailed = 3,
    kBackupWriteFailed = 4,
    kBackupReadFailed = 5,
    kBackupCreateFailed = 6,
};

enum RestoreCode : int32_t {
    kRestoreDone = 0,
    kRestoreNoArchive = 1,
    kRestoreFolderNotEmpty = 2,
    kRestoreCheckFailed = 3,
    kRestoreCannotOpenArchive = 4,
    kRestoreWriteFailed = 5,
    kRestoreBadArchive = 6,
    kRestoreCannotOpenDatabase = 7,
    kRestoreBadFileTable = 8,
    // Another database (another server) holds the target folder.
    kRestoreFolderInUse = 9,
};

// The name of the secret that holds the characters around the archive id in
// an archive's key text.
constexpr const char* kSecretBackupKeyText = "KORVANE_BACKUP_KEY_TEXT";
