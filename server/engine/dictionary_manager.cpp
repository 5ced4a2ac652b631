/*
 * Maps entry ids to block locations over a file of fixed-size records. Open sets end_offset_ and
 * the state flags; Find then serves ids from pages of records while an id sits at the record of
 * its own number, and otherwise LoadEntries reads the whole file into map_. Adds and deletes write
 * the file first and memory second. The next id reaches the header in Flush, Close or a rewrite
 * and not at each append, so after a crash the header can lag behind the records. Methods call one
 * another with lock_ held, so the lock has to be re-entrant.
 */
#include "server/engine/dictionary_manager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/files/folders.h"
#include "server/engine/engine_file.h"

namespace {

// Record 0 starts right behind the header at 62, and record 3 at 62 + 3 * 36 = 170.
int64_t RecordOffset(int64_t record) {
    return CDictionaryManager::kHeaderSize + record * CDictionaryManager::kEntrySize;
}

void EncodeDictionaryEntry(const CDictionaryEntry& entry, uint8_t* record) {
    EncodeInt64(record, entry.id);
    EncodeInt64(record + 8, RecordOffset(entry.record));
    EncodeInt64(record + 16, entry.location);
    EncodeInt64(record + 24, entry.size);
    // DeleteEntry overwrites this field alone, at the same offset 32, so the two places must
    // change together.
    EncodeInt32(record + 32, entry.deleted);
}

// The record's own offset field is not read: the record is where it was
// found.
CDictionaryEntry DecodeEntry(const uint8_t* record, uint32_t number) {
    return CDictionaryEntry{DecodeInt64(record), DecodeInt64(record + 16),
                            DecodeInt64(record + 24), number, DecodeInt32(record + 32)};
}

void EncodeHeader(uint8_t* header, int64_t next_id) {
    PutHeaderPrefix(header, CDictionaryManager::kMagic, CDictionaryManager::kVersion);
    EncodeInt64(header + kHeaderPrefixSize, next_id);
}

}  // namespace

CDictionaryManager::CDictionaryManager() = default;

CDictionaryManager::~CDictionaryManager() {
    Close();
}

void CDictionaryManager::Reset() {
    CLockHold hold(lock_);
    path_.Empty();
    next_id_ = 0;
    live_count_ = 0;
}

// Clears the three state flags, so callers set the ones that hold after this call and not before
// it. Pointers handed out earlier into pages_ are dead afterwards. end_offset_ and next_id_ are
// left alone.
void CDictionaryManager::FreeEntries() {
    map_.RemoveAll();
    pages_.clear();
    live_count_ = 0;
    loaded_ = false;
    appendable_ = false;
    counted_ = false;
}

bool CDictionaryManager::WriteHeader() {
    uint8_t header[kHeaderSize];
    EncodeHeader(header, next_id_);
    return file_.WriteAt(0, header, kHeaderSize);
}

bool CDictionaryManager::CreateFresh() {
    uint8_t header[kHeaderSize];
    EncodeHeader(header, next_id_);
    CFileInterface::EnsureFolderFor(path_);
    if (!WriteFileAtomically(path_, header, kHeaderSize, false)) {
        return false;
    }
    end_offset_ = kHeaderSize;
    FreeEntries();
    // Ids match record numbers in an empty file only when they start at 0.
    appendable_ = next_id_ == 0;
    counted_ = true;
    return file_.Open(path_);
}

bool CDictionaryManager::Open() {
    CLockHold hold(lock_);
    Close();
    if (path_.IsEmpty()) {
        return false;
    }
    if (!FileExists(path_)) {
        next_id_ = 0;
        return CreateFresh();
    }
    if (!file_.Open(path_)) {
        return false;
    }
    uint8_t header[kHeaderSize];
    if (!file_.ReadAt(0, header, kHeaderSize) || !HasMagic(header, kMagic) ||
        GetHeaderVersion(header) > kVersion) {
        file_.Close();
        return false;
    }
    next_id_ = DecodeInt64(header + kHeaderPrefixSize);
    if (next_id_ < 0) {
        next_id_ = 0;
    }
    // Appends go after the last whole entry, so a torn trailing record left
    // by a crash is overwritten rather than misaligning later entries.
    const int64_t entry_part = file_.GetSize() - kHeaderSize;
    // A file of 180 bytes has 118 bytes of entries, which makes 3 whole records, so the next entry
    // goes to 62 + 108 = 170 and covers the 10 stray bytes.
    end_offset_ = kHeaderSize + (entry_part > 0 ? entry_part / kEntrySize : 0) * kEntrySize;
    FreeEntries();
    counted_ = end_offset_ == kHeaderSize;
    // Comes after the lines above because it reads the last record through RecordPage, which needs
    // end_offset_ set and loaded_ cleared.
    appendable_ = CheckAppendable();
    return true;
}

bool CDictionaryManager::CheckAppendable() {
    const int64_t records = (end_offset_ - kHeaderSize) / kEntrySize;
    if (next_id_ != records) {
        return false;
    }
    if (records == 0) {
        return true;
    }
    // Each append wrote the next id, and a compaction writes the next id
    // above every id it keeps: when the newest record holds the id just
    // below the header's next id, no record holds that id or a larger one.
    // A header left behind by a crash, or a file compacted since its last
    // append, fails the test and is loaded whole instead.
    const CDictionaryEntry* page = RecordPage((records - 1) / kRecordsPerPage);
    // With 300 records this looks at page 2, slot 43, which has to hold id 299.
    return page != nullptr && page[(records - 1) % kRecordsPerPage].id == records - 1;
}

CDictionaryEntry* CDictionaryManager::RecordPage(int64_t page) {
    if (page < 0 || loaded_) {
        return nullptr;
    }
    if (static_cast<size_t>(page) >= pages_.size()) {
        // Growing the vector moves the owning pointers and not the arrays, so entries handed out
        // from other pages stay where they are.
        pages_.resize(static_cast<size_t>(page) + 1);
    }
    Page& held = pages_[static_cast<size_t>(page)];
    if (held != nullptr) {
        return held.get();
    }
    const int64_t records = (end_offset_ - kHeaderSize) / kEntrySize;
    const int64_t first = page * kRecordsPerPage;
    // With 130 records, page 1 starts at 128 and gets a count of 2. With 128 records the same page
    // gets 0 and is made without a read, while page 2 would get -128 and is refused.
    const int64_t count = std::min<int64_t>(kRecordsPerPage, records - first);
    Page fresh(new (std::nothrow) CDictionaryEntry[kRecordsPerPage]);
    if (fresh == nullptr || count < 0) {
        return nullptr;
    }
    // The page after the last record is made, not read: the next append
    // starts it.
    uint8_t bytes[kRecordsPerPage * kEntrySize];
    // A failed read leaves the slot in pages_ empty, so the next request for the page tries again.
    if (count > 0 && !file_.ReadAt(RecordOffset(first), bytes, count * kEntrySize)) {
        return nullptr;
    }
    for (int64_t i = 0; i < kRecordsPerPage; ++i) {
        // Records not yet appended hold no id.
        fresh[i] = i < count ? DecodeEntry(bytes + i * kEntrySize, static_cast<uint32_t>(first + i))
                             : CDictionaryEntry{-1, 0, 0, static_cast<uint32_t>(first + i), 0};
        fresh[i].deleted = fresh[i].deleted != 0 ? 1 : 0;
    }
    held = std::move(fresh);
    return held.get();
}

CDictionaryEntry* CDictionaryManager::Find(int64_t id) {
    // An id of -1 marks a record slot without an entry, so it must not match one.
    if (id == -1) {
        return nullptr;
    }
    if (!loaded_ && id >= 0) {
        const int64_t records = (end_offset_ - kHeaderSize) / kEntrySize;
        if (id < records) {
            CDictionaryEntry* page = RecordPage(id / kRecordsPerPage);
            if (page != nullptr && page[id % kRecordsPerPage].id == id) {
                return &page[id % kRecordsPerPage];
            }
        } else if (appendable_) {
            // In append order the ids lie below the record count, so this one is absent and the
            // file need not be loaded to prove it.
            return nullptr;
        }
    }
    // Found at no record of its own number: the file is not in append order.
    return EnsureLoaded() ? map_.Lookup(id) : nullptr;
}

bool CDictionaryManager::EnsureLoaded() {
    return loaded_ || LoadEntries();
}

// Adds and deletes adjust live_count_ even before it is known. The number found here replaces it
// and includes their changes, because both also update the pages counted here.
void CDictionaryManager::EnsureCounted() {
    if (loaded_ || counted_) {
        return;
    }
    const int64_t records = (end_offset_ - kHeaderSize) / kEntrySize;
    int32_t live = 0;
    for (int64_t page = 0; page * kRecordsPerPage < records; ++page) {
        const CDictionaryEntry* entries = RecordPage(page);
        if (entries == nullptr) {
            EnsureLoaded();
            return;
        }
        for (int64_t i = 0; i < kRecordsPerPage && page * kRecordsPerPage + i < records; ++i) {
            if (entries[i].id == -1) {
                continue;
            }
            if (entries[i].id != page * kRecordsPerPage + i) {
                // Another order may hold an id twice: only the map counts it right.
                EnsureLoaded();
                return;
            }
            live += entries[i].deleted == 0 ? 1 : 0;
        }
    }
    live_count_ = live;
    counted_ = true;
}

bool CDictionaryManager::LoadEntries() {
    FreeEntries();
    // Set before anything is read, because the rewrite for duplicates below calls Compact, whose
    // EnsureLoaded would otherwise start this method again.
    loaded_ = true;
    counted_ = true;
    const int64_t entry_part = file_.GetSize() - kHeaderSize;
    const int64_t whole = entry_part > 0 ? entry_part / kEntrySize : 0;
    end_offset_ = kHeaderSize + whole * kEntrySize;
    if (whole == 0) {
        return true;
    }
    map_.InitHashTable(whole);
    // One buffer serves all reads: 25000 records come in pieces of 10000, 10000 and 5000.
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<int64_t>(whole, kEntriesPerRead)) *
                               kEntrySize);
    int64_t largest = -1;
    bool duplicates = false;
    bool ok = true;
    for (int64_t first = 0; first < whole && ok; first += kEntriesPerRead) {
        int64_t count = whole - first < kEntriesPerRead ? whole - first : kEntriesPerRead;
        if (!file_.ReadAt(kHeaderSize + first * kEntrySize, piece.data(), count * kEntrySize)) {
            ok = false;
            break;
        }
        for (int64_t i = 0; i < count; ++i) {
            if (first + i >= static_cast<int64_t>(UINT32_MAX)) {
                ok = false;
                break;
            }
            CDictionaryEntry entry =
                DecodeEntry(piece.data() + i * kEntrySize, static_cast<uint32_t>(first + i));
            if (entry.id == -1) {
                continue;
            }
            if (map_.Contains(entry.id)) {
                // The first record of an id wins. Later ones stay out of the map and are therefore
                // missing from the rewritten file.
                duplicates = true;
                continue;
            }
            entry.deleted = entry.deleted != 0 ? 1 : 0;
            if (!map_.Add(entry)) {
                ok = false;
                break;
            }
            if (entry.deleted == 0) {
                ++live_count_;
            }
            if (entry.id > largest) {
                largest = entry.id;
            }
        }
    }
    // Raises a header that lags behind the records, so that an id is not given out twice: next id
    // 5 with largest id 9 becomes 10. A next id of 20 would stay, as higher ids may have belonged
    // to entries since removed. INT64_MAX is excluded because adding 1 would overflow.
    if (largest != INT64_MAX && largest + 1 >= next_id_) {
        next_id_ = largest + 1;
    }
    if (ok && duplicates) {
        Compact(true);
    }
    return ok;
}

bool CDictionaryManager::Close() {
    CLockHold hold(lock_);
    bool ok = false;
    if (file_.IsOpen()) {
        ok = !file_.IsWritten() || WriteHeader();
        // Close stands first in the condition so that the file is closed even when the header
        // could not be written.
        ok = file_.Close() && ok;
    }
    FreeEntries();
    end_offset_ = kHeaderSize;
    return ok;
}

bool CDictionaryManager::Flush() {
    CLockHold hold(lock_);
    // The header goes out before the sync so that the sync covers the next id along with the
    // records.
    return file_.IsOpen() && (!file_.IsWritten() || (WriteHeader() && file_.SyncWritten()));
}

int64_t CDictionaryManager::GetFileSize() {
    CLockHold hold(lock_);
    if (file_.IsOpen()) {
        return file_.GetSize();
    }
    CFileInterface query;
    return !path_.IsEmpty() && FileExists(path_) && query.OpenForQuery(path_) ? query.GetSize() : 0;
}

bool CDictionaryManager::Truncate() {
    CLockHold hold(lock_);
    if (!file_.IsOpen()) {
        return false;
    }
    FreeEntries();
    file_.Close();
    // Has to precede CreateFresh, which writes it into the new header. Ids given out earlier are
    // used again from here on.
    next_id_ = 0;
    return CreateFresh();
}

void CDictionaryManager::DeleteFiles() {
    CLockHold hold(lock_);
    // On a closed file Truncate does nothing. On an open one it leaves a fresh file open, so Close
    // must follow before the file is deleted.
    Truncate();
    Close();
    if (!path_.IsEmpty()) {
        DeleteFile(path_);
    }
}

int64_t CDictionaryManager::AddEntry(int64_t location, int64_t size) {
    CLockHold hold(lock_);
    // Out of append order an id need not match its record number, so the new entry can be found
    // again only through the map.
    if (!file_.IsOpen() || (!appendable_ && !EnsureLoaded())) {
        return -1;
    }
    const int64_t number = (end_offset_ - kHeaderSize) / kEntrySize;
    if (next_id_ < 0 || next_id_ == INT64_MAX || number >= static_cast<int64_t>(UINT32_MAX)) {
        return -1;
    }
    const CDictionaryEntry entry{next_id_, location, size, static_cast<uint32_t>(number), 0};
    // Unloaded, the id is the record's number and the entry goes into its
    // page, so entries written in this run are never read back.
    CDictionaryEntry* page = loaded_ ? nullptr : RecordPage(number / kRecordsPerPage);
    // The page is fetched before anything is written, so a page that cannot be read leaves the
    // file as it was.
    if (!loaded_ && page == nullptr) {
        return -1;
    }
    uint8_t record[kEntrySize];
    EncodeDictionaryEntry(entry, record);
    if (!file_.WriteAt(end_offset_, record, kEntrySize) || (loaded_ && !map_.Add(entry))) {
        return -1;
    }
    if (page != nullptr) {
        page[number % kRecordsPerPage] = entry;
    }
    // Moves on only after the writes succeeded, so an append that follows a failed one goes to the
    // same place.
    end_offset_ += kEntrySize;
    ++live_count_;
    return next_id_++;
}

bool CDictionaryManager::DeleteEntry(int64_t id) {
    CLockHold hold(lock_);
    if (id == -1 || !file_.IsOpen()) {
        return false;
    }
    CDictionaryEntry* entry = Find(id);
    if (entry == nullptr || entry->deleted != 0) {
        return false;
    }
    uint8_t flag[4];
    EncodeInt32(flag, 1);
    // Writes just the 4 bytes of the flag, for record 3 at 170 + 32 = 202. The record keeps its
    // place until a compaction, and memory changes only once the file has.
    if (!file_.WriteAt(RecordOffset(entry->record) + 32, flag, 4)) {
        return false;
    }
    entry->deleted = 1;
    // The count can still be 0 here if the live entries were not counted yet, and it must not turn
    // negative.
    if (live_count_ > 0) {
        --live_count_;
    }
    return true;
}

bool CDictionaryManager::HasEntry(int64_t id) {
    CLockHold hold(lock_);
    return Find(id) != nullptr;
}

// The pointer leads into a page or the map, so a later call that loads or frees the entries can
// end its life. Holding GetLock() while using it keeps other threads from doing that.
const CDictionaryEntry* CDictionaryManager::GetEntry(int64_t id) {
    CLockHold hold(lock_);
    return Find(id);
}

// The position of the walk is kept in map_, so there is one walk at a time, and WriteCompactedCopy
// moves and resets the same position. Deleted entries are returned as well, with their flag set.
const CDictionaryEntry* CDictionaryManager::GetFirstEntry() {
    CLockHold hold(lock_);
    EnsureLoaded();
    return map_.GetFirst();
}

const CDictionaryEntry* CDictionaryManager::GetNextEntry() {
    CLockHold hold(lock_);
    return map_.GetNext();
}

void CDictionaryManager::EndIteration() {
    CLockHold hold(lock_);
    map_.ResetCursor();
}

// Includes deleted entries, which GetLiveCount leaves out.
int32_t CDictionaryManager::GetEntryCount() {
    CLockHold hold(lock_);
    EnsureLoaded();
    return static_cast<int32_t>(map_.GetCount());
}

bool CDictionaryManager::NeedsCompaction() {
    CLockHold hold(lock_);
    EnsureLoaded();
    return map_.GetCount() > 0 && live_count_ < map_.GetCount();
}

bool CDictionaryManager::WriteCompactedCopy(const CBrixString& path,
                                            const Relocations* relocations) {
    CLockHold hold(lock_);
    EnsureLoaded();
    std::vector<uint8_t> bytes(kHeaderSize);
    // The header keeps the current next id, so the ids of entries dropped from the copy are not
    // given out again.
    EncodeHeader(bytes.data(), next_id_);
    for (const CDictionaryEntry* held = map_.GetFirst(); held != nullptr; held = map_.GetNext()) {
        CDictionaryEntry entry = *held;
        if (entry.deleted != 0) {
            continue;
        }
        if (relocations != nullptr) {
            auto moved = relocations->find(entry.id);
            if (moved != relocations->end()) {
                entry.location = moved->second.first;
                entry.size = moved->second.second;
            }
        }
        const size_t at = bytes.size();
        // Records are renumbered by their place in the copy: the third live entry lands at 62 + 2
        // * 36 = 134 and becomes record 2, while its id is kept.
        entry.record = static_cast<uint32_t>((at - kHeaderSize) / kEntrySize);
        bytes.resize(at + kEntrySize);
        EncodeDictionaryEntry(entry, bytes.data() + at);
    }
    map_.ResetCursor();
    CFileInterface out;
    return out.CreateNew(path) &&
           out.Write(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr) && out.Flush() &&
           out.Close();
}

bool CDictionaryManager::Compact(bool force) {
    CLockHold hold(lock_);
    if (!file_.IsOpen() || !EnsureLoaded() || (!force && !NeedsCompaction())) {
        return false;
    }
    CBrixString temporary = MakeTemporaryPath(path_);
    if (!WriteCompactedCopy(temporary, nullptr)) {
        DeleteFile(temporary);
        return false;
    }
    // No header is written first, because the copy already carries the current next id.
    file_.Close();
    bool replaced = ReplaceFile(temporary, path_);
    if (!replaced) {
        DeleteFile(temporary);
    }
    // Opened whether or not the replacement worked, so work goes on with either the new file or
    // the old one.
    if (!file_.Open(path_)) {
        return false;
    }
    // Memory follows the file: reload it (ids, locations and sizes are kept).
    return LoadEntries() && replaced;
}
