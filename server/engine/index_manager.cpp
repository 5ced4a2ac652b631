/*
 * Maps integer keys to row numbers, held in memory and backed by a file of fixed-size entries. The
 * index loads on first use through EnsureOpen, and the idle timer may close it again, which
 * empties the memory. One of two forms is filled: containers of rows per key in keys_, or, when
 * volatile_ is set, the pair store flat_. In both, rows_ gives a row's entry number, so a removal
 * can flag that entry in place. Additions may bypass memory through appends_; the next load reads
 * them in.
 */
#include "server/engine/index_manager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/files/folders.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "server/engine/engine_file.h"
#include "server/engine/index_close_timer.h"

// ---- CIndexManagerContainer ----

CIndexManagerContainer::CIndexManagerContainer() = default;

CIndexManagerContainer::~CIndexManagerContainer() = default;

void CIndexManagerContainer::Reset() {
    key_ = 0;
    rows_.Clear();
}

std::vector<int64_t> CIndexManagerContainer::GetRowList() const {
    std::vector<int64_t> rows;
    rows.reserve(static_cast<size_t>(rows_.GetCount()));
    rows_.ForEach([&](int64_t row) { rows.push_back(row); });
    return rows;
}

// ---- CVolatileIndex ----

CVolatileIndex::CVolatileIndex() = default;

CVolatileIndex::~CVolatileIndex() = default;

void CVolatileIndex::RemoveAll() {
    keys_.clear();
    many_.clear();
    count_ = 0;
    ResetCursor();
}

namespace {

// A slot keeps its row in 32 bits: 4294967294 is the largest that fits, and negative or larger
// rows go to many_.
bool FitsInSlot(int64_t row) {
    return row >= 0 && row < static_cast<int64_t>(UINT32_MAX);
}

}  // namespace

// A key with one row stays in its slot, with the number of times the row was added; a different
// row moves the key to many_. Under key 7, adding row 3 twice gives a slot of row 3 with 2 copies;
// adding row 5 then gives many_[7] = {3: 2, 5: 1} and marks the slot kMany. A first row too large
// for the slot goes to many_ at once.
void CVolatileIndex::Add(int64_t key, int64_t row) {
    Slot& slot = keys_[key];
    if (slot.copies == Slot::kMany) {
        ++many_[key][row];
    } else if (slot.copies == 0 && FitsInSlot(row)) {
        slot.row = static_cast<uint32_t>(row);
        slot.copies = 1;
    } else if (slot.copies != 0 && slot.row == row) {
        ++slot.copies;
    } else {
        Rows& rows = many_[key];
        if (slot.copies != 0) {
            rows[slot.row] = static_cast<int32_t>(slot.copies);
        }
        rows[row] = 1;
        slot.copies = Slot::kMany;
    }
    ++count_;
    // Inserting may invalidate the iterators the cursor holds, so a change ends the walk.
    ResetCursor();
}

// Takes out one copy of the pair. A key in many_ stays there even when a single row is left, and
// leaves both maps when its last copy goes, so no empty slot remains.
bool CVolatileIndex::Remove(int64_t key, int64_t row) {
    auto found = keys_.find(key);
    if (found == keys_.end()) {
        return false;
    }
    Slot& slot = found->second;
    bool emptied = false;
    if (slot.copies != Slot::kMany) {
        if (slot.row != row) {
            return false;
        }
        emptied = --slot.copies == 0;
    } else {
        Rows& rows = many_[key];
        auto pair = rows.find(row);
        if (pair == rows.end()) {
            return false;
        }
        if (--pair->second == 0) {
            rows.erase(pair);
        }
        emptied = rows.empty();
        if (emptied) {
            many_.erase(key);
        }
    }
    if (emptied) {
        keys_.erase(found);
    }
    --count_;
    ResetCursor();
    return true;
}

bool CVolatileIndex::ContainsPair(int64_t key, int64_t row) const {
    auto found = keys_.find(key);
    if (found == keys_.end()) {
        return false;
    }
    const Slot& slot = found->second;
    if (slot.copies != Slot::kMany) {
        return slot.row == row;
    }
    auto rows = many_.find(key);
    return rows != many_.end() && rows->second.count(row) != 0;
}

int64_t CVolatileIndex::CountRowsForKey(int64_t key) const {
    auto found = keys_.find(key);
    if (found == keys_.end()) {
        return 0;
    }
    if (found->second.copies != Slot::kMany) {
        return 1;
    }
    auto rows = many_.find(key);
    return rows != many_.end() ? static_cast<int64_t>(rows->second.size()) : 0;
}

void CVolatileIndex::ResetCursor() {
    cursor_valid_ = false;
    copy_cursor_ = 0;
}

// key_cursor_ must point at a key. A null cursor_rows_ tells Deliver to read the slot itself.
void CVolatileIndex::EnterKey() {
    copy_cursor_ = 0;
    cursor_rows_ = nullptr;
    if (key_cursor_->second.copies == Slot::kMany) {
        cursor_rows_ = &many_[key_cursor_->first];
        row_cursor_ = cursor_rows_->begin();
    }
}

// Gives the next pair and repeats it for each copy: many_[7] = {3: 2, 5: 1} yields rows 3, 3 and 5
// in some order of rows. copy_cursor_ counts the copies given of the current row. When a key runs
// out, a single-key walk ends and a full walk enters the next key.
bool CVolatileIndex::Deliver(int64_t* key, int64_t* row) {
    while (cursor_valid_) {
        const Slot& slot = key_cursor_->second;
        if (cursor_rows_ == nullptr) {
            if (copy_cursor_ < static_cast<int64_t>(slot.copies)) {
                ++copy_cursor_;
                *key = key_cursor_->first;
                *row = slot.row;
                return true;
            }
        } else if (row_cursor_ != cursor_rows_->end()) {
            if (copy_cursor_ < row_cursor_->second) {
                ++copy_cursor_;
                *key = key_cursor_->first;
                *row = row_cursor_->first;
                return true;
            }
            ++row_cursor_;
            copy_cursor_ = 0;
            continue;
        }
        if (single_key_) {
            break;
        }
        if (++key_cursor_ == keys_.end()) {
            break;
        }
        EnterKey();
    }
    ResetCursor();
    return false;
}

int64_t CVolatileIndex::FindFirstRowForKey(int64_t key) {
    ResetCursor();
    key_cursor_ = keys_.find(key);
    if (key_cursor_ == keys_.end()) {
        return -1;
    }
    EnterKey();
    cursor_valid_ = true;
    single_key_ = true;
    return FindNextRowForKey(key);
}

int64_t CVolatileIndex::FindNextRowForKey(int64_t key) {
    int64_t found_key = 0;
    int64_t row = -1;
    // Validity is tested first because key_cursor_ may be past the end. A key other than the
    // walk's gives -1 and leaves the walk where it was.
    if (!cursor_valid_ || !single_key_ || key_cursor_->first != key) {
        return -1;
    }
    return Deliver(&found_key, &row) ? row : -1;
}

bool CVolatileIndex::GetFirst(int64_t* key, int64_t* row) {
    ResetCursor();
    key_cursor_ = keys_.begin();
    if (key_cursor_ == keys_.end()) {
        return false;
    }
    EnterKey();
    cursor_valid_ = true;
    single_key_ = false;
    return Deliver(key, row);
}

bool CVolatileIndex::GetNext(int64_t* key, int64_t* row) {
    return cursor_valid_ && !single_key_ && Deliver(key, row);
}

// ---- CIndexManager ----

namespace {

// After the prefix come the key count at 54, the entry count at 62 and the form flag at 70. The
// flat form has no containers to count, so its key count is 0.
void EncodeIndexHeader(uint8_t* header, int64_t keys, int64_t entries, bool flat) {
    PutHeaderPrefix(header, CIndexManager::kMagic, CIndexManager::kVersion);
    EncodeInt64(header + 54, flat ? 0 : keys);
    EncodeInt64(header + 62, entries);
    header[70] = flat ? 1 : 0;
    header[71] = 0;
}

}  // namespace

CIndexManager::CIndexManager() : close_period_(CIndexManagerCloseTimer::kPeriod) {
    Reset();
}

CIndexManager::~CIndexManager() {
    // The timer's tick ends before anything it could reach goes away. The
    // tick reads the timer under the lock, which the wait for it must not
    // hold.
    std::unique_ptr<CIndexManagerCloseTimer> timer;
    {
        CLockHold hold(lock_);
        timer = std::move(close_timer_);
    }
    timer.reset();
    Close();
    EmptyMemory();
}

void CIndexManager::Reset() {
    CLockHold hold(lock_);
    path_.Empty();
    volatile_ = false;
    last_use_ = GetCurrentFileTime();
}

void CIndexManager::SetFileName(const CBrixString& path) {
    CLockHold hold(lock_);
    path_ = path;
}

// The swaps give the vectors' storage back, which clear() would keep. A removal still waiting to
// be flagged is forgotten too, so a caller that wants it in the file runs FlagVacated first.
void CIndexManager::EmptyMemory() {
    DeleteOwnedRecords<CIndexManagerContainer>(keys_);
    std::vector<int64_t>().swap(ordered_keys_);
    std::vector<int64_t>().swap(new_keys_);
    keys_ordered_ = false;
    rows_.Clear();
    flat_.RemoveAll();
    live_entries_ = 0;
    vacated_row_ = -1;
}

bool CIndexManager::WriteHeader() {
    uint8_t header[kHeaderSize];
    EncodeIndexHeader(header, keys_.GetCount(), live_entries_, volatile_);
    return file_.WriteAt(0, header, kHeaderSize);
}

// Opens and loads the index if it is closed and marks it as used. rebuild_ runs after this method
// has let go of its hold on lock_; the file is open by then, so calls back into the index do not
// start another rebuild.
void CIndexManager::EnsureOpen() {
    bool rebuild = false;
    {
        CLockHold hold(lock_);
        if (!file_.IsOpen()) {
            Open();
            rebuild = !complete_;
        }
        last_use_ = GetCurrentFileTime();
    }
    if (rebuild && rebuild_) {
        rebuild_();
    }
}

bool CIndexManager::Open() {
    CLockHold hold(lock_);
    Close();
    CloseAppends();
    complete_ = true;
    if (path_.IsEmpty()) {
        return false;
    }
    if (!FileExists(path_)) {
        return Truncate();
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
    volatile_ = header[70] != 0;
    if (!close_timer_) {
        close_timer_ = std::make_unique<CIndexManagerCloseTimer>();
        close_timer_->SetOwner(this);
    }
    close_timer_->SetPeriod(close_period_);
    close_timer_->Enable();
    // Open returns true even when the load failed; complete_ carries that to EnsureOpen. A
    // negative count in the header marks the index incomplete too.
    complete_ = Load();
    if (complete_) {
        // The counts come from what was loaded, not from a header that a
        // crash may have left behind.
        complete_ = DecodeInt64(header + 62) >= 0 && DecodeInt64(header + 54) >= 0;
    }
    return true;
}

// Reads the entries in pieces and puts each live one in memory with its entry number. When the
// file does not end on an entry boundary, ok starts false, the loop is skipped and the caller sees
// an incomplete index.
bool CIndexManager::Load() {
    EmptyMemory();
    uint8_t header[kHeaderSize];
    if (!file_.ReadAt(0, header, kHeaderSize)) {
        return false;
    }
    int64_t entry_part = file_.GetSize() - kHeaderSize;
    int64_t whole = entry_part > 0 ? entry_part / kEntrySize : 0;
    end_offset_ = kHeaderSize + whole * kEntrySize;
    // Presize only as far as the file can back the header's counts.
    int64_t keys = DecodeInt64(header + 54);
    int64_t entries = DecodeInt64(header + 62);
    if (keys > 0 && !volatile_) {
        keys_.InitHashTable(static_cast<int32_t>(keys < whole ? keys : whole));
    }
    // A header claiming 1000 entries over a file that holds 200 reserves 200.
    if (entries > 0) {
        rows_.Reserve(entries < whole ? entries : whole);
    }
    // A torn last entry means the file was cut short while being written.
    bool ok = entry_part <= 0 || entry_part % kEntrySize == 0;
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<int64_t>(whole, kEntriesPerRead)) *
                               kEntrySize);
    for (int64_t first = 0; first < whole && ok; first += kEntriesPerRead) {
        int64_t count = whole - first < kEntriesPerRead ? whole - first : kEntriesPerRead;
        if (!file_.ReadAt(kHeaderSize + first * kEntrySize, piece.data(), count * kEntrySize)) {
            ok = false;
            break;
        }
        for (int64_t i = 0; i < count && ok; ++i) {
            const uint8_t* entry = piece.data() + i * kEntrySize;
            int64_t row = DecodeInt64(entry);
            int64_t key = DecodeInt64(entry + 8);
            if (DecodeInt32(entry + 16) != 0 || row == -1) {
                continue;
            }
            // Every row loaded so far has its slot: a row without one is
            // under no key yet, so its set need not be searched.
            if (AddToMemory(row, key, !volatile_ && rows_.Find(row) == -1)) {
                ok = rows_.Set(row, first + i);
                ++live_entries_;
            }
        }
    }
    return ok;
}

// The order matters: the waiting flag is written before IsWritten is asked, the header while its
// counts are still in memory, and memory is emptied last. A failed step does not stop the later
// ones. With nothing open the result is false.
bool CIndexManager::Close() {
    CLockHold hold(lock_);
    if (close_timer_) {
        close_timer_->Disable();
    }
    bool ok = appends_.IsOpen();
    CloseAppends();
    if (file_.IsOpen()) {
        ok = FlagVacated();
        ok = (!file_.IsWritten() || WriteHeader()) && ok;
        ok = file_.Close() && ok;
    }
    vacated_row_ = -1;
    EmptyMemory();
    end_offset_ = kHeaderSize;
    return ok;
}

bool CIndexManager::Truncate() {
    CLockHold hold(lock_);
    CloseAppends();
    if (file_.IsOpen()) {
        file_.Close();
    }
    EmptyMemory();
    complete_ = true;
    if (path_.IsEmpty()) {
        return false;
    }
    uint8_t header[kHeaderSize];
    EncodeIndexHeader(header, 0, 0, volatile_);
    end_offset_ = kHeaderSize;
    // Emptied in place: an index is derived from the rows, and one cut short
    // here is rebuilt before use (the database was not closed cleanly).
    return file_.Create(path_) && file_.WriteAt(0, header, kHeaderSize);
}

// In append mode only that file is synced, with no load. Otherwise the lock is let go before
// EnsureOpen, which may run rebuild_; the header is written before the sync so that the sync
// covers it.
bool CIndexManager::Flush() {
    {
        CLockHold hold(lock_);
        if (appends_.IsOpen()) {
            return appends_.SyncWritten();
        }
    }
    EnsureOpen();
    CLockHold hold(lock_);
    return file_.IsOpen() && FlagVacated() &&
           (!file_.IsWritten() || (WriteHeader() && file_.SyncWritten()));
}

bool CIndexManager::SaveHeader() {
    CLockHold hold(lock_);
    return file_.IsOpen() && FlagVacated() && WriteHeader();
}

bool CIndexManager::CloseIfIdle() {
    CLockHold hold(lock_);
    if (!file_.IsOpen() || SecondsBetween(last_use_, GetCurrentFileTime()) <= kIdleSeconds) {
        return false;
    }
    return Close();
}

// Puts a row under its key, making the container on first use; the container then belongs to keys_
// until EmptyMemory deletes it. With absent set, the caller vouches that the row is not under the
// key yet, and the search for it is skipped.
bool CIndexManager::AddToMemory(int64_t row, int64_t key, bool absent) {
    if (volatile_) {
        flat_.Add(key, row);
        return true;
    }
    auto* container = static_cast<CIndexManagerContainer*>(keys_.Lookup(key));
    if (container == nullptr) {
        container = new (std::nothrow) CIndexManagerContainer();
        if (container == nullptr) {
            return false;
        }
        container->SetKey(key);
        if (!keys_.SetAtPointer(key, container)) {
            delete container;
            return false;
        }
        if (keys_ordered_) {
            new_keys_.push_back(key);
        }
    }
    if (absent) {
        container->AddAbsent(row);
        return true;
    }
    return container->Add(row);
}

bool CIndexManager::AddRow(int64_t row, int64_t key) {
    EnsureOpen();
    CLockHold hold(lock_);
    if (row == -1 || !file_.IsOpen() || !AddToMemory(row, key)) {
        FlagVacated();
        return false;
    }
    // A row put back right after it was taken out (an update) keeps its
    // entry: the key is rewritten when it changed, and the file does not
    // grow by an entry per indexed column and update.
    if (row == vacated_row_) {
        // With row 42 at entry 5, RemoveRow(42, 10) and then AddRow(42, 11) only writes 11 over
        // the key of entry 5. With the same key nothing is written, since the entry has not been
        // flagged yet.
        const int64_t entry = vacated_entry_;
        const bool same_key = key == vacated_key_;
        vacated_row_ = -1;
        uint8_t bytes[8];
        EncodeInt64(bytes, key);
        if (same_key || file_.WriteAt(kHeaderSize + entry * kEntrySize + 8, bytes, 8)) {
            rows_.Set(row, entry);
            ++live_entries_;
            return true;
        }
        // The rewrite failed: the removal is pending again, so FlagVacated flags the old entry
        // before a new one is appended.
        vacated_row_ = row;
    }
    FlagVacated();
    uint8_t entry[kEntrySize];
    EncodeInt64(entry, row);
    EncodeInt64(entry + 8, key);
    EncodeInt32(entry + 16, 0);
    if (!file_.WriteAt(end_offset_, entry, kEntrySize)) {
        return false;
    }
    rows_.Set(row, (end_offset_ - kHeaderSize) / kEntrySize);
    end_offset_ += kEntrySize;
    ++live_entries_;
    return true;
}

void CIndexManager::PrepareAppend() {
    {
        CLockHold hold(lock_);
        if (file_.IsOpen() || appends_.IsOpen()) {
            return;
        }
        // A small file loads at once, as a new table's do; appends pay off
        // where a load would cost a request noticeable time.
        if (IsSoundForAppends() && appends_.GetSize() >= kHeaderSize + kAppendFrom) {
            return;
        }
        CloseAppends();
    }
    EnsureOpen();
}

// Leaves appends_ open even when a later check fails; PrepareAppend closes it then. The size must
// be a whole number of entries, or entries appended after a torn one would be read out of step.
bool CIndexManager::IsSoundForAppends() {
    if (path_.IsEmpty() || !FileExists(path_) || !appends_.Open(path_)) {
        return false;
    }
    uint8_t header[kHeaderSize];
    const int64_t entry_part = appends_.GetSize() - kHeaderSize;
    return appends_.ReadAt(0, header, kHeaderSize) && HasMagic(header, kMagic) &&
           GetHeaderVersion(header) <= kVersion && DecodeInt64(header + 54) >= 0 &&
           DecodeInt64(header + 62) >= 0 && (header[70] != 0) == volatile_ &&
           entry_part >= 0 && entry_part % kEntrySize == 0;
}

void CIndexManager::CloseAppends() {
    if (appends_.IsOpen()) {
        appends_.Close();
    }
}

// In append mode the entry goes to the end of the file, and neither memory nor the header's counts
// change; Load counts the entries itself. A lookup through EnsureOpen ends this mode: Open closes
// appends_ and loads the file with the new entries.
bool CIndexManager::AppendRow(int64_t row, int64_t key) {
    {
        CLockHold hold(lock_);
        if (!file_.IsOpen() && appends_.IsOpen()) {
            if (row == -1) {
                return false;
            }
            uint8_t entry[kEntrySize];
            EncodeInt64(entry, row);
            EncodeInt64(entry + 8, key);
            EncodeInt32(entry + 16, 0);
            return appends_.WriteAt(appends_.GetSize(), entry, kEntrySize);
        }
    }
    return AddRow(row, key);
}

// Removal leaves the entry in the file with its flag set to 1, so the numbers of later entries
// stay the same and Load skips it.
bool CIndexManager::FlagEntry(int64_t entry) {
    uint8_t flag[4];
    EncodeInt32(flag, 1);
    return file_.WriteAt(kHeaderSize + entry * kEntrySize + 16, flag, 4);
}

bool CIndexManager::FlagVacated() {
    if (vacated_row_ == -1) {
        return true;
    }
    vacated_row_ = -1;
    return FlagEntry(vacated_entry_);
}

// Takes the row out of memory now and leaves its entry in the file for later. There is room for
// one waiting removal, so the previous one is flagged first. The pair is checked before it is
// touched: a wrong key returns false with the row still in place.
bool CIndexManager::RemoveRow(int64_t row, int64_t key) {
    EnsureOpen();
    CLockHold hold(lock_);
    if (row == -1 || !file_.IsOpen() || !FlagVacated()) {
        return false;
    }
    const int64_t entry = rows_.Find(row);
    if (entry == -1) {
        return false;
    }
    if (volatile_) {
        if (!flat_.ContainsPair(key, row)) {
            return false;
        }
        flat_.Remove(key, row);
    } else {
        auto* container = static_cast<CIndexManagerContainer*>(keys_.Lookup(key));
        if (container == nullptr || !container->Contains(row)) {
            return false;
        }
        // The container stays in keys_ even without rows, so lookups and range searches may return
        // an empty one.
        container->Remove(row);
    }
    rows_.Remove(row);
    if (live_entries_ > 0) {
        --live_entries_;
    }
    // Flagged in the file by the next change unless the row comes back at
    // once (AddRow); a crash before that leaves a stale entry, and indexes
    // are rebuilt after a crash.
    vacated_row_ = row;
    vacated_entry_ = entry;
    vacated_key_ = key;
    return true;
}

// The container belongs to the index and is gone once the index closes or is truncated. In the
// flat form keys_ is empty and nothing is found.
CIndexManagerContainer* CIndexManager::FindContainer(int64_t key) {
    EnsureOpen();
    CLockHold hold(lock_);
    return static_cast<CIndexManagerContainer*>(keys_.Lookup(key));
}

CIndexManagerContainer* CIndexManager::GetFirstContainer() {
    EnsureOpen();
    CLockHold hold(lock_);
    return static_cast<CIndexManagerContainer*>(keys_.GetFirst());
}

// Does not call EnsureOpen: a reload here would build new containers and lose the place of the
// walk.
CIndexManagerContainer* CIndexManager::GetNextContainer() {
    CLockHold hold(lock_);
    return static_cast<CIndexManagerContainer*>(keys_.GetNext());
}

void CIndexManager::EndContainerIteration() {
    CLockHold hold(lock_);
    keys_.ResetCursor();
}

// Returns the containers with low <= key <= high in ascending key order. The sorted key list is
// built on the first search; later searches merge in only the keys added since, such as 25 into
// {10, 20, 30}. A search from 15 to 25 then gives 20 and 25.
std::vector<CIndexManagerContainer*> CIndexManager::FindContainersBetween(int64_t low,
                                                                          int64_t high) {
    EnsureOpen();
    CLockHold hold(lock_);
    if (!keys_ordered_) {
        ordered_keys_.clear();
        ordered_keys_.reserve(static_cast<size_t>(keys_.GetCount()));
        // This walk uses the cursor of GetFirstContainer, so a container walk must not be under
        // way.
        for (void* value = keys_.GetFirst(); value != nullptr; value = keys_.GetNext()) {
            ordered_keys_.push_back(static_cast<CIndexManagerContainer*>(value)->GetKey());
        }
        keys_.ResetCursor();
        std::sort(ordered_keys_.begin(), ordered_keys_.end());
        new_keys_.clear();
        keys_ordered_ = true;
    } else if (!new_keys_.empty()) {
        std::sort(new_keys_.begin(), new_keys_.end());
        const size_t before = ordered_keys_.size();
        ordered_keys_.insert(ordered_keys_.end(), new_keys_.begin(), new_keys_.end());
        std::inplace_merge(ordered_keys_.begin(), ordered_keys_.begin() + before,
                           ordered_keys_.end());
        new_keys_.clear();
    }
    std::vector<CIndexManagerContainer*> containers;
    // With low above high the lower bound could lie past end, and the loop would run off the list.
    if (low > high) {
        return containers;
    }
    const auto end = std::upper_bound(ordered_keys_.begin(), ordered_keys_.end(), high);
    for (auto key = std::lower_bound(ordered_keys_.begin(), ordered_keys_.end(), low); key != end;
         ++key) {
        auto* container = static_cast<CIndexManagerContainer*>(keys_.Lookup(*key));
        if (container != nullptr) {
            containers.push_back(container);
        }
    }
    return containers;
}

// This and the pair methods below read flat_, which is empty unless volatile_ is set.
bool CIndexManager::ContainsKey(int64_t key) {
    EnsureOpen();
    CLockHold hold(lock_);
    return flat_.ContainsKey(key);
}

bool CIndexManager::ContainsPair(int64_t key, int64_t row) {
    EnsureOpen();
    CLockHold hold(lock_);
    return flat_.ContainsPair(key, row);
}

int64_t CIndexManager::FindFirstRowForKey(int64_t key) {
    EnsureOpen();
    CLockHold hold(lock_);
    return flat_.FindFirstRowForKey(key);
}

// Works without EnsureOpen, since a reload would drop the cursor. If the index was closed in
// between, the cursor is gone and the result is -1.
int64_t CIndexManager::FindNextRowForKey(int64_t key) {
    CLockHold hold(lock_);
    return flat_.FindNextRowForKey(key);
}

// Starts a walk over all pairs on the one cursor of flat_, which ends a walk begun by
// FindFirstRowForKey.
bool CIndexManager::GetFirstPair(int64_t* key, int64_t* row) {
    EnsureOpen();
    CLockHold hold(lock_);
    return flat_.GetFirst(key, row);
}
