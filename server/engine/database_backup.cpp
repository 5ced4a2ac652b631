/*
 * Copies a whole database into one archive file and turns such an archive back into the database
 * in use. Backup verifies the database, closes its files while the folder stays claimed, writes
 * each file as a run of chunks and fills in the file table last. Restore checks the table against
 * the archive's real size, fills an unused folder and switches to it, returning to the previous
 * one when the result does not open or verify. Both derive the same key text from the id in the
 * header, and both run under lock_ from start to end.
 */
#include "server/engine/database_backup.h"

#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"
#include "foundation/options/encrypt.h"
#include "foundation/options/site_secrets.h"
#include "foundation/storage/checksum.h"
#include "foundation/storage/compression_manager.h"
#include "foundation/text/brix_list.h"
#include "foundation/time/file_time.h"
#include "platform/file_system.h"
#include "server/engine/database_integrity.h"
#include "server/engine/database_manager.h"
#include "server/engine/engine_file.h"

namespace {

constexpr int32_t kCompressBinary = 2;

// One slot of the file table in decoded form. bytes counts the chunk headers too: a file with a
// single chunk of 160 enciphered bytes has bytes = 32 + 160 = 192.
struct BackupEntry {
    std::string name;
    int64_t offset = 0;
    int64_t bytes = 0;
    int32_t chunks = 0;
};

// The name must be shorter than kBackupNameSize, which Backup checks first. The zero fill ends the
// name for the memchr in Restore: a name of 119 bytes still has its zero at index 119, just before
// the offset field.
void EncodeBackupEntry(uint8_t* p, const BackupEntry& entry) {
    std::memset(p, 0, kBackupEntrySize);
    std::memcpy(p, entry.name.data(), entry.name.size());
    EncodeInt64(p + 120, entry.offset);
    EncodeInt64(p + 128, entry.bytes);
    EncodeInt32(p + 136, entry.chunks);
}

// A name a database folder holds: no folder part, nothing that climbs out.
bool IsPlainBackupName(const std::string& name) {
    // Restore appends the name to the target folder as it stands. The search for two dots is
    // broad: a name such as a..b is refused as well.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find(':') == std::string::npos;
}

// Room for the largest chunk once enciphered.
struct ChunkBuffers {
    // Both buffers have the same size because either one may be padded and enciphered in place:
    // packed when compression made the chunk smaller, source when it did not.
    std::unique_ptr<uint8_t[]> source;
    std::unique_ptr<uint8_t[]> packed;
    int64_t capacity = 0;

    bool Allocate(int64_t size) {
        capacity = size;
        source.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
        packed.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
        return source != nullptr && packed != nullptr;
    }
};

// A folder a restore may fill: empty, or holding only the lock file of a
// claim that may have ended (an unreadable one counts as empty, as for
// IsFolderEmpty).
bool IsUnusedFolder(const CBrixString& folder) {
    std::vector<platform::FolderEntry> entries;
    if (platform::ListFolder(ToPathText(folder), &entries) != 0) {
        return true;
    }
    for (const platform::FolderEntry& entry : entries) {
        if (entry.is_folder || entry.name != CDatabaseManager::kFolderLockFileName) {
            return false;
        }
    }
    return true;
}

// Whether a claim other than `own` holds the folder (a database open in
// another server, as a rule). A folder without a lock file is held by nobody.
bool IsClaimedByAnother(const CBrixString& folder, const platform::FolderLock& own) {
    const auto as_folder = [](std::string text) {
        return !text.empty() && text.back() == '/' ? text : text + "/";
    };
    const std::string native = ToPathText(folder);
    // The manager's own claim is ruled out before the probe, so a restore into the folder it has
    // open ends in kRestoreFolderNotEmpty and not in kRestoreFolderInUse.
    if ((own.IsLocked() && as_folder(own.GetFolder()) == as_folder(native)) ||
        !FileExists(folder + CBrixString(CDatabaseManager::kFolderLockFileName))) {
        return false;
    }
    platform::FolderLock probe;
    return probe.Acquire(native, CDatabaseManager::kFolderLockFileName, nullptr) ==
           platform::FolderLockResult::kHeldElsewhere;
}

}  // namespace

// The id is a CRC-64 of the current time, folded to a value of zero or more, since
// ReadBackupHeader refuses a negative id. It goes into the key text as decimal digits, so under
// one secret different ids give different keys.
int64_t CDatabaseManager::MakeArchiveID() {
    int64_t now = GetCurrentFileTime();
    uint8_t bytes[8];
    EncodeInt64(bytes, now);
    int64_t id = static_cast<int64_t>(Crc64(bytes, sizeof(bytes), ~0ull, false));
    // The most negative value has no positive twin.
    return id < 0 ? (id == INT64_MIN ? INT64_MAX : -id) : id;
}

// Puts the id's digits in the middle of the secret text: with abcde around id 42 the key is
// ab42cde, as 5 / 2 gives 2. Backup and Restore must arrive at the same text, so an archive can
// only be read where the secret has the value it had at backup.
CBrixString CDatabaseManager::MakeArchiveKeyText(int64_t id) {
    CBrixString around = GetSiteSecret(kSecretBackupKeyText, "Kv7#bQ2!mZ9xR@4tW&8pL$3nF");
    std::string text(around.GetLength() > 0 ? static_cast<const char*>(around.GetBuffer()) : "");
    if (around.IsWide()) {
        CBrixString copy = around;
        text = copy.GetAnsi();
    }
    size_t middle = text.size() / 2;
    std::string key = text.substr(0, middle) + std::to_string(id) + text.substr(middle);
    return CBrixString(key.c_str());
}

bool CDatabaseManager::WriteBackupHeader(CFileInterface& file, int64_t id, int64_t table_size,
                                         int32_t file_count) {
    uint8_t header[kBackupHeaderSize];
    std::memset(header, 0, sizeof(header));
    PutHeaderPrefix(header, kBackupMagic, kBackupVersion);
    EncodeInt64(header + 54, id);
    EncodeInt64(header + 62, table_size);
    EncodeInt32(header + 70, file_count);
    return WriteAt(file, 0, header, kBackupHeaderSize);
}

// Rejects negative sizes and counts here, so that the later comparisons in Restore only deal with
// values of zero or more. The outputs are also set when the range check fails, so they count only
// if the result is true.
bool CDatabaseManager::ReadBackupHeader(CFileInterface& file, int64_t* id, int64_t* table_size,
                                        int32_t* file_count) {
    uint8_t header[kBackupHeaderSize];
    if (!ReadAt(file, 0, header, kBackupHeaderSize) || !HasMagic(header, kBackupMagic)) {
        return false;
    }
    int32_t version = GetHeaderVersion(header);
    *id = DecodeInt64(header + 54);
    *table_size = DecodeInt64(header + 62);
    *file_count = DecodeInt32(header + 70);
    return version >= 1 && version <= kBackupVersion && *id >= 0 && *table_size >= 0 &&
           *file_count >= 0;
}

// Returns a BackupCode. The integrity check comes first, so a failed check is reported even when
// the path is empty too. Past CloseFiles the table objects are gone, and pointers to them taken
// before the call must not be used again, also after a successful backup.
int32_t CDatabaseManager::Backup(const CBrixString& archive_path) {
    CLockHold hold(lock_);
    if (VerifyIntegrity() != kIntegrityOk) {
        return kBackupCheckFailed;
    }
    if (archive_path.IsEmpty()) {
        return kBackupNoPath;
    }
    int64_t id = MakeArchiveID();
    CBrixString key = MakeArchiveKeyText(id);
    CBrixList list;
    list.UseStringKeys();
    CollectFileNames(list);
    // The paths are copied while the tables still exist; CloseFiles below deletes them.
    std::vector<CBrixString> paths;
    for (void* value = list.BeginIteration(); value != nullptr; value = list.NextInIteration()) {
        paths.push_back(*static_cast<CBrixString*>(value));
    }
    list.EndIteration();
    if (paths.empty()) {
        return kBackupNothing;
    }
    // The folder stays claimed: nobody opens it while its files are copied.
    CloseFiles();

    CEncrypt cipher;
    CCompressionManager compression;
    int32_t code = kBackupDone;
    // The number of files fixes the table's size before any file is read, which lets the chunks
    // start behind it. Zeros hold its place until the offsets and chunk counts are known.
    int64_t table_size =
        cipher.GetEncryptedSize(static_cast<int64_t>(paths.size()) * kBackupEntrySize);
    std::vector<uint8_t> table(static_cast<size_t>(table_size), 0);
    CFileInterface archive;
    archive.SetPrivate(true);
    ChunkBuffers buffers;
    // A chunk size of zero, below zero or above the limit falls back to kBackupChunkSize, so a
    // piece fits the buffers and passes the length checks in Restore. By default a file of
    // 50,000,000 bytes gives two chunks of 20,480,000 and one of 9,040,000.
    int64_t chunk_size = backup_chunk_size_ > 0 && backup_chunk_size_ <= kBackupChunkSize
                             ? backup_chunk_size_
                             : kBackupChunkSize;
    if (!archive.CreateNew(archive_path) ||
        !buffers.Allocate(cipher.GetEncryptedSize(kBackupChunkSize))) {
        code = kBackupCreateFailed;
    } else if (!WriteBackupHeader(archive, id, table_size, static_cast<int32_t>(paths.size())) ||
               (table_size > 0 && !WriteAt(archive, kBackupHeaderSize, table.data(),
                                           static_cast<int32_t>(table_size)))) {
        code = kBackupWriteFailed;
    }
    int64_t position = kBackupHeaderSize + table_size;
    for (size_t i = 0; i < paths.size() && code == kBackupDone; ++i) {
        CFileInterface source;
        // A file that does not open keeps its all-zero slot, which Restore skips. The file count
        // in the header still includes it, so the slots after it keep their places.
        if (!source.OpenForRead(paths[i])) {
            continue;
        }
        BackupEntry entry;
        CBrixString name = GetFileNamePart(paths[i]);
        entry.name = name.GetAnsi();
        if (entry.name.size() >= static_cast<size_t>(kBackupNameSize)) {
            code = kBackupReadFailed;
            break;
        }
        entry.offset = position;
        int64_t remaining = source.GetSize();
        while (remaining > 0 && code == kBackupDone) {
            int32_t piece = static_cast<int32_t>(remaining < chunk_size ? remaining : chunk_size);
            uint32_t got = 0;
            if (!source.Read(buffers.source.get(), piece, &got, true) ||
                got != static_cast<uint32_t>(piece)) {
                code = kBackupReadFailed;
                break;
            }
            // The packed form is used only when it is really smaller; otherwise the piece is
            // stored as read and the flag in the chunk header stays 0.
            int32_t packed = piece;
            bool imploded = compression.Compress(buffers.source.get(), piece, buffers.packed.get(),
                                                 &packed, kCompressBinary) &&
                            packed < piece;
            uint8_t* stored = imploded ? buffers.packed.get() : buffers.source.get();
            int64_t stored_length = imploded ? packed : piece;
            int64_t enciphered = cipher.GetEncryptedSize(stored_length);
            // The cipher works on a padded length, so the bytes past the data are zeroed rather
            // than left with what an earlier chunk put there. stored_length in the header tells
            // Restore where the real data ends.
            std::memset(stored + stored_length, 0, static_cast<size_t>(enciphered - stored_length));
            uint8_t header[kBackupChunkHeaderSize];
            std::memset(header, 0, sizeof(header));
            EncodeInt64(header, piece);
            EncodeInt64(header + 8, stored_length);
            EncodeInt64(header + 16, enciphered);
            header[24] = imploded ? 1 : 0;
            if (!WriteAt(archive, position, header, kBackupChunkHeaderSize)) {
                code = kBackupWriteFailed;
                break;
            }
            if (!cipher.EncryptWithKeyText(stored, enciphered, key)) {
                code = kBackupReadFailed;
                break;
            }
            if (!WriteAt(archive, position + kBackupChunkHeaderSize, stored,
                         static_cast<int32_t>(enciphered))) {
                code = kBackupWriteFailed;
                break;
            }
            ++entry.chunks;
            entry.bytes += kBackupChunkHeaderSize + enciphered;
            position += kBackupChunkHeaderSize + enciphered;
            remaining -= piece;
        }
        EncodeBackupEntry(table.data() + i * kBackupEntrySize, entry);
    }
    // Written a second time over the zeros, now with real offsets and enciphered. Until this
    // succeeds the archive holds no usable table, and Flush is called before success can be
    // reported.
    if (code == kBackupDone && table_size > 0) {
        if (!cipher.EncryptWithKeyText(table.data(), table_size, key)) {
            code = kBackupReadFailed;
        } else if (!WriteAt(archive, kBackupHeaderSize, table.data(),
                            static_cast<int32_t>(table_size)) ||
                   !archive.Flush()) {
            code = kBackupWriteFailed;
        }
    }
    bool closed = archive.Close();
    if (code == kBackupDone && !closed) {
        code = kBackupWriteFailed;
    }
    if (code != kBackupDone) {
        DeleteFile(archive_path);
    }
    // Opens the database again after failure as well as success, since CloseFiles has left it
    // without tables.
    Open();
    return code;
}

// Returns a RestoreCode. Until the files are written and a schema is found among them, the
// database in use is not touched; an error up to that point only concerns the target folder.
int32_t CDatabaseManager::Restore(const CBrixString& archive_path,
                                  const CBrixString& target_folder) {
    CLockHold hold(lock_);
    CBrixString folder = target_folder;
    if (folder.IsEmpty()) {
        return kRestoreFolderNotEmpty;
    }
    char last = folder.GetLastChar();
    if (last != '/' && last != '\\') {
        folder.AppendAnsi("/");
    }
    if (archive_path.IsEmpty() || !FileExists(archive_path)) {
        return kRestoreNoArchive;
    }
    if (PathExists(folder) && !IsUnusedFolder(folder)) {
        // Another server's folder is named as such: emptying it would not
        // free it.
        return IsClaimedByAnother(folder, folder_lock_) ? kRestoreFolderInUse
                                                        : kRestoreFolderNotEmpty;
    }
    // Claimed before anything is written, so that no server starts on the
    // folder while it fills, and none that holds it has its files replaced.
    platform::FolderLock target_claim;
    CreateFolderPath(folder);
    switch (target_claim.Acquire(ToPathText(folder), kFolderLockFileName, nullptr)) {
        case platform::FolderLockResult::kLocked:
            break;
        case platform::FolderLockResult::kHeldElsewhere:
            return kRestoreFolderInUse;
        case platform::FolderLockResult::kCannotOpen:
            return kRestoreWriteFailed;
    }
    CFileInterface archive;
    if (!archive.OpenForRead(archive_path)) {
        return kRestoreCannotOpenArchive;
    }
    int64_t archive_size = archive.GetSize();
    int64_t id = 0;
    int64_t table_size = 0;
    int32_t file_count = 0;
    if (!ReadBackupHeader(archive, &id, &table_size, &file_count)) {
        return kRestoreBadArchive;
    }
    CEncrypt cipher;
    CBrixString key = MakeArchiveKeyText(id);
    // Every size is checked against what the archive really holds before
    // anything is allocated or written.
    if (table_size % 16 != 0 || table_size > archive_size - kBackupHeaderSize ||
        static_cast<int64_t>(file_count) * kBackupEntrySize > table_size) {
        // Refuses for example a table of 416 bytes with a count of 3: it is a multiple of 16, but
        // three slots need 420.
        return kRestoreBadFileTable;
    }
    std::vector<uint8_t> table;
    try {
        table.resize(static_cast<size_t>(table_size));
    } catch (...) {
        return kRestoreBadFileTable;
    }
    if ((table_size > 0 &&
         !ReadAt(archive, kBackupHeaderSize, table.data(), static_cast<int32_t>(table_size))) ||
        (table_size > 0 && !cipher.DecryptWithKeyText(table.data(), table_size, key))) {
        return kRestoreBadFileTable;
    }
    int64_t data_start = kBackupHeaderSize + table_size;
    std::vector<BackupEntry> entries;
    std::set<std::string> names;
    for (int32_t i = 0; i < file_count; ++i) {
        const uint8_t* p = table.data() + static_cast<size_t>(i) * kBackupEntrySize;
        // The name field must hold a zero within its 120 bytes; without one, building the string
        // would run on into the offset field.
        const void* end = std::memchr(p, 0, kBackupNameSize);
        BackupEntry entry;
        if (end == nullptr) {
            return kRestoreBadFileTable;
        }
        entry.name.assign(reinterpret_cast<const char*>(p),
                          static_cast<size_t>(static_cast<const uint8_t*>(end) - p));
        entry.offset = DecodeInt64(p + 120);
        entry.bytes = DecodeInt64(p + 128);
        entry.chunks = DecodeInt32(p + 136);
        if (entry.name.empty() && entry.offset == 0 && entry.bytes == 0 && entry.chunks == 0) {
            continue;  // a file the backup could not open
        }
        // The offset is checked before the subtraction, and bytes is compared with what is left
        // behind it, so no sum can overflow. An offset equal to archive_size passes, which an
        // empty file at the end has. A repeated name is refused because both entries would be
        // written to one path.
        if (!IsPlainBackupName(entry.name) || !names.insert(entry.name).second ||
            entry.offset < data_start || entry.bytes < 0 || entry.chunks < 0 ||
            entry.offset > archive_size || entry.bytes > archive_size - entry.offset ||
            static_cast<int64_t>(entry.chunks) * kBackupChunkHeaderSize > entry.bytes) {
            return kRestoreBadFileTable;
        }
        entries.push_back(entry);
    }
    ChunkBuffers buffers;
    if (!buffers.Allocate(cipher.GetEncryptedSize(kBackupChunkSize))) {
        return kRestoreBadFileTable;
    }
    CCompressionManager compression;
    int32_t code = kRestoreDone;
    for (const BackupEntry& entry : entries) {
        CBrixString path = folder + CBrixString(entry.name.c_str());
        CFileInterface target;
        if (!target.CreateNew(path)) {
            code = kRestoreWriteFailed;
            break;
        }
        int64_t position = entry.offset;
        int64_t end = entry.offset + entry.bytes;
        for (int32_t c = 0; c < entry.chunks && code == kRestoreDone; ++c) {
            uint8_t header[kBackupChunkHeaderSize];
            if (end - position < kBackupChunkHeaderSize ||
                !ReadAt(archive, position, header, kBackupChunkHeaderSize)) {
                code = kRestoreBadArchive;
                break;
            }
            int64_t source_length = DecodeInt64(header);
            int64_t stored_length = DecodeInt64(header + 8);
            int64_t enciphered = DecodeInt64(header + 16);
            bool imploded = header[24] != 0;
            // The lengths come from a header in clear and are checked before they size a read. A
            // chunk that is not packed must have equal stored and source lengths, and the
            // enciphered length must be exactly what Backup would compute for the stored one.
            if (source_length < 0 || source_length > kBackupChunkSize || stored_length < 0 ||
                stored_length > kBackupChunkSize || (!imploded && stored_length != source_length) ||
                enciphered != cipher.GetEncryptedSize(stored_length) ||
                enciphered > buffers.capacity ||
                enciphered > end - position - kBackupChunkHeaderSize) {
                code = kRestoreBadArchive;
                break;
            }
            uint8_t* stored = buffers.packed.get();
            if ((enciphered > 0 && !ReadAt(archive, position + kBackupChunkHeaderSize, stored,
                                           static_cast<int32_t>(enciphered))) ||
                (enciphered > 0 && !cipher.DecryptWithKeyText(stored, enciphered, key))) {
                code = kRestoreBadArchive;
                break;
            }
            const uint8_t* result = stored;
            if (imploded) {
                int32_t expanded = static_cast<int32_t>(source_length);
                if (!compression.Decompress(stored, static_cast<int32_t>(stored_length),
                                            buffers.source.get(), &expanded) ||
                    expanded != source_length) {
                    code = kRestoreBadArchive;
                    break;
                }
                result = buffers.source.get();
            }
            uint32_t written = 0;
            if (source_length > 0 &&
                (!target.Write(result, static_cast<int32_t>(source_length), &written) ||
                 written != static_cast<uint32_t>(source_length))) {
                code = kRestoreWriteFailed;
                break;
            }
            position += kBackupChunkHeaderSize + enciphered;
        }
        // Write errors may show up only here, so they count as a failed restore, without replacing
        // an earlier code from the chunk loop.
        if (!target.Flush() || !target.Close()) {
            code = code == kRestoreDone ? kRestoreWriteFailed : code;
        }
        if (code != kRestoreDone) {
            break;
        }
    }
    archive.Close();
    if (code != kRestoreDone) {
        return code;
    }
    // An archive without a schema (also one without any file) holds no
    // database: opening its folder would make a new, empty one, and reporting
    // it as restored would tell the caller a database was taken into use.
    if (!FileExists(folder + CBrixString(kSchemaFileName))) {
        return kRestoreCannotOpenDatabase;
    }
    // The previous folder stays claimed until the restored one is in use, so
    // that a failure can always go back to it.
    CBrixString previous = folder_;
    // CloseFiles has to come first, as it still flushes into the old folder. The target claim is
    // handed over before Open, so ClaimFolder finds the folder already locked and the claim has no
    // gap.
    CloseFiles();
    platform::FolderLock previous_claim = std::move(folder_lock_);
    folder_lock_ = std::move(target_claim);
    SetDatabaseFolder(folder);
    if (Open()) {
        code = VerifyIntegrity();
        if (code == kIntegrityOk) {
            return kRestoreDone;
        }
        code = kRestoreCheckFailed;
    } else {
        code = kRestoreCannotOpenDatabase;
    }
    // Goes back in the same order: files closed, old claim in place, folder set, then Open. With
    // no previous folder the manager stays closed.
    CloseFiles();
    folder_lock_ = std::move(previous_claim);
    SetDatabaseFolder(previous);
    if (!previous.IsEmpty()) {
        Open();
    }
    return code;
}
