/*
 * Keeps option values per user and stores them as one flat payload through CEncryptedFile. The
 * payload is the number 1 followed by user sections; each section and each value in it begins with
 * a kind and an id. Load reads the file, then ParseRecord builds the sections and their entities,
 * using the id table to choose the class; Save sizes the whole tree, writes it into a zeroed
 * buffer and passes that to WriteFile. The getters and setters work on the section current_ points
 * to, so one must be selected first. Setters change memory only.
 */
#include "foundation/options/options.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/files/program_folders.h"
#include "foundation/files/user_name.h"
#include "foundation/storage/coding.h"
#include "foundation/text/brix_list.h"

namespace {

// Inclusive id ranges of each kind.
struct IdRange {
    int32_t first;
    int32_t last;
    int32_t kind;
};

// The table decides both which class CreateEntity builds for an id and which kind ParseRecord
// accepts for it. Giving an id another kind therefore makes files that hold it under the old kind
// fail to parse, and Load then falls back to the defaults. The ranges do not overlap; the ids 11,
// 12, 14 and 15 belong to none.
constexpr IdRange kIdTable[] = {
    {0, 0, kOptionsKindUser},
    {1, 1, kOptionsKindWindowPosition},
    {2, 2, kOptionsKindBoolean},
    {3, 3, kOptionsKindInteger},
    {4, 6, kOptionsKindString},
    {7, 7, kOptionsKindStringMap},
    {8, 8, kOptionsKindString},
    {9, 9, kOptionsKindBoolean},
    {10, 10, kOptionsKindWindowPosition},
    {13, 13, kOptionsKindInteger},
    {16, 16, kOptionsKindWindowPosition},
    {17, 18, kOptionsKindInteger},
    {19, 19, kOptionsKindBoolean},
    {20, 21, kOptionsKindString},
    {22, 23, kOptionsKindBoolean},
    {24, 24, kOptionsKindString},
    {25, 25, kOptionsKindInteger},
    {26, 26, kOptionsKindString},
    {27, 27, kOptionsKindInteger},
    {28, 30, kOptionsKindWindowPosition},
    {31, 31, kOptionsKindStringMap},
    {32, 33, kOptionsKindWindowPosition},
    {34, 34, kOptionsKindString},
    {35, 53, kOptionsKindBoolean},
    {54, 56, kOptionsKindString},
    {57, 57, kOptionsKindPaneSize},
    {58, 59, kOptionsKindWindowPosition},
    {60, 60, kOptionsKindPaneSize},
    {61, 63, kOptionsKindWindowPosition},
    {64, 64, kOptionsKindPaneSize},
    {65, 69, kOptionsKindWindowPosition},
    {70, 74, kOptionsKindLargeInteger},
    {75, 77, kOptionsKindIntegerTupleList},
    {78, 80, kOptionsKindLargeInteger},
    {81, 81, kOptionsKindIntegerTupleList},
    {82, 84, kOptionsKindLargeInteger},
    {85, 87, kOptionsKindString},
    {88, 97, kOptionsKindBoolean},
    {98, 99, kOptionsKindWindowPosition},
    {100, 101, kOptionsKindString},
    {102, 104, kOptionsKindWindowPosition},
    {105, 105, kOptionsKindString},
    {106, 106, kOptionsKindWindowPosition},
    {107, 137, kOptionsKindString},
    {138, 141, kOptionsKindWindowPosition},
    {142, 142, kOptionsKindString},
    {143, 143, kOptionsKindWindowPosition},
    {144, 144, kOptionsKindString},
    {145, 145, kOptionsKindPaneSize},
    {146, 147, kOptionsKindWindowPosition},
    {148, 148, kOptionsKindString},
    {149, 149, kOptionsKindWindowPosition},
    {150, 156, kOptionsKindBoolean},
    {157, 158, kOptionsKindString},
    {159, 159, kOptionsKindPaneSize},
    {160, 161, kOptionsKindWindowPosition},
    {162, 163, kOptionsKindString},
    {164, 164, kOptionsKindPaneSize},
    {165, 165, kOptionsKindBoolean},
    {166, 166, kOptionsKindString},
    {167, 168, kOptionsKindWindowPosition},
    {169, 169, kOptionsKindLargeInteger},
    {170, 170, kOptionsKindPaneSize},
    {171, 171, kOptionsKindString},
    {172, 175, kOptionsKindWindowPosition},
    {176, 176, kOptionsKindLargeInteger},
    {177, 177, kOptionsKindBoolean},
};

}  // namespace

// Id 5 lies in the range 4 to 6 and gives the string kind. An id outside the table, such as 11 or
// 178, gives -1, which ParseRecord refuses and CreateEntity answers with null.
int32_t GetOptionKind(int32_t id) {
    for (const IdRange& range : kIdTable) {
        if (id >= range.first && id <= range.last) {
            return range.kind;
        }
    }
    return -1;
}

// Counts 4 bytes of length, 1 wide flag, the characters with their terminator, and 3 spare bytes.
// Three characters take 12 bytes when 8-bit and 16 when wide. ReadString computes the same size
// from the stored count, so the two formulas must change together.
int32_t GetOptionsStringRecordSize(const CBrixString& text) {
    int32_t length = text.GetLength();
    return text.IsWide() ? 2 * length + 10 : length + 9;
}

// ---------------------------------------------------------------------------
// Reader and writer

bool COptionsReader::SetOffset(int32_t offset) {
    if (offset < 0 || offset > size_) {
        return false;
    }
    offset_ = offset;
    return true;
}

bool COptionsReader::PeekInt32(int32_t at, int32_t* value) const {
    // Comparing with size_ - 4 avoids the overflow that at + 4 could cause. With 10 bytes the last
    // readable offset is 6.
    if (at < 0 || at > size_ - 4) {
        return false;
    }
    *value = DecodeInt32(data_ + at);
    return true;
}

bool COptionsReader::ReadInt32(int32_t* value) {
    if (!PeekInt32(offset_, value)) {
        return false;
    }
    offset_ += 4;
    return true;
}

bool COptionsReader::ReadInt64(int64_t* value) {
    int32_t low = 0;
    int32_t high = 0;
    // Both halves are peeked before offset_ moves, so a failed read leaves the position alone. The
    // low half comes first and passes through uint32_t, or a negative one would spread its sign
    // over the high half. Low 5 and high 1 give 4294967301.
    if (!PeekInt32(offset_, &low) || !PeekInt32(offset_ + 4, &high)) {
        return false;
    }
    *value = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 |
                                  static_cast<uint32_t>(low));
    offset_ += 8;
    return true;
}

bool COptionsReader::ReadString(CBrixString* text, bool short_advance, int32_t* record_size) {
    int32_t count = 0;
    if (!PeekInt32(offset_, &count) || count < 0 || offset_ > size_ - 5) {
        return false;
    }
    bool wide = data_[offset_ + 4] != 0;
    int64_t unit = wide ? 2 : 1;
    // The sums are 64-bit, because a damaged count can be near INT32_MAX. A short advance ends one
    // character unit earlier: for an 8-bit count of 3 the full size is 12, the short advance 11,
    // and the characters with their terminator end at 9, so the next record cannot overlap them.
    int64_t full = unit * (static_cast<int64_t>(count) + 1) + 8;
    int64_t advance = short_advance ? unit * count + 8 : full;
    // The characters, their terminator and the advance all lie in the payload.
    int64_t end = offset_ + 5 + unit * (static_cast<int64_t>(count) + 1);
    if (end > size_ || offset_ + advance > size_) {
        return false;
    }
    const unsigned char* chars = data_ + offset_ + 5;
    int32_t length = 0;
    if (wide) {
        // Stops at the first terminator if that comes before count. A wide one needs both bytes
        // zero, since a wide Latin letter has one zero byte itself.
        while (length < count && (chars[2 * length] != 0 || chars[2 * length + 1] != 0)) {
            ++length;
        }
    } else {
        while (length < count && chars[length] != 0) {
            ++length;
        }
    }
    if (length < 1) {
        text->Empty();
    } else if (!text->AssignBytes(chars, static_cast<int32_t>(unit * length), wide)) {
        return false;
    }
    // Reports the full size even after a short advance; the string map needs it to find the
    // numbers behind its two strings.
    if (record_size != nullptr) {
        *record_size = static_cast<int32_t>(full);
    }
    offset_ += static_cast<int32_t>(advance);
    return true;
}

bool COptionsWriter::SetOffset(int32_t offset) {
    if (offset < 0 || offset > size_) {
        return false;
    }
    offset_ = offset;
    return true;
}

bool COptionsWriter::WriteInt32(int32_t value) {
    if (offset_ > size_ - 4) {
        return false;
    }
    EncodeInt32(data_ + offset_, value);
    offset_ += 4;
    return true;
}

// Low half first, as ReadInt64 expects. If only the first half fits, it stays written, but the
// false result makes COptions::Save drop the buffer.
bool COptionsWriter::WriteInt64(int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    return WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(bits))) &&
           WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

bool COptionsWriter::WriteString(const CBrixString& text, bool short_advance) {
    int32_t count = text.GetLength();
    bool wide = text.IsWide();
    int32_t unit = wide ? 2 : 1;
    int32_t full = GetOptionsStringRecordSize(text);
    int32_t advance = short_advance ? unit * count + 8 : full;
    if (offset_ > size_ - full) {
        return false;
    }
    unsigned char* at = data_ + offset_;
    EncodeInt32(at, count);
    at[4] = wide ? 1 : 0;
    at[5] = 0;
    if (count > 0) {
        std::memcpy(at + 5, text.GetBuffer(), static_cast<size_t>(unit * count));
        std::memset(at + 5 + unit * count, 0, static_cast<size_t>(unit));
    }
    offset_ += advance;
    return true;
}

// ---------------------------------------------------------------------------
// Value objects

bool COptionsEntityBase::Load(COptionsReader& reader) {
    int32_t kind = 0;
    int32_t id = 0;
    // Consumes the header that ParseRecord has only peeked at, and compares it with the object's
    // own kind and id before the data is touched.
    if (!reader.ReadInt32(&kind) || !reader.ReadInt32(&id) || kind != kind_ || id != id_) {
        return false;
    }
    return LoadData(reader);
}

bool COptionsEntityBase::Save(COptionsWriter& writer) const {
    return writer.WriteInt32(kind_) && writer.WriteInt32(id_) && SaveData(writer);
}

bool COptionsEntityString::LoadData(COptionsReader& reader) {
    return reader.ReadString(&value, false, nullptr);
}

bool COptionsEntityString::SaveData(COptionsWriter& writer) const {
    return writer.WriteString(value, false);
}

bool COptionsEntityPaneSize::LoadData(COptionsReader& reader) {
    int32_t a = 0;
    int32_t b = 0;
    if (!reader.ReadInt32(&a) || !reader.ReadInt32(&b)) {
        return false;
    }
    first = a;
    second = b;
    return true;
}

bool COptionsEntityPaneSize::SaveData(COptionsWriter& writer) const {
    return writer.WriteInt32(first) && writer.WriteInt32(second);
}

bool COptionsEntityWindowPosition::LoadData(COptionsReader& reader) {
    int32_t v[4];
    // All four numbers must be read before the first is stored, so a record cut short leaves the
    // old rectangle whole.
    for (int32_t& one : v) {
        if (!reader.ReadInt32(&one)) {
            return false;
        }
    }
    left = v[0];
    top = v[1];
    right = v[2];
    bottom = v[3];
    return true;
}

bool COptionsEntityWindowPosition::SaveData(COptionsWriter& writer) const {
    return writer.WriteInt32(left) && writer.WriteInt32(top) && writer.WriteInt32(right) &&
           writer.WriteInt32(bottom);
}

int32_t COptionsEntityStringMap::GetSize() const {
    // 12 is kind, id and count; 8 is the two numbers of an entry. With an 8-bit key of 6
    // characters and an 8-bit value of 3, the entry takes 15 + 12 + 8 = 35 and the map 47.
    // SaveData must not write more, as COptions::Save allocates by this sum.
    int32_t size = 12;
    for (const auto& entry : entries_) {
        size +=
            GetOptionsStringRecordSize(entry->key) + GetOptionsStringRecordSize(entry->value) + 8;
    }
    return size;
}

// An entry is identified by key, a and b together. The same three replace the value in place; a
// different a or b makes a second entry under the same key. Empty keys and values are refused.
bool COptionsEntityStringMap::SetEntry(const CBrixString& key, const CBrixString& value, int32_t a,
                                       int32_t b) {
    if (key.GetLength() < 1 || value.GetLength() < 1) {
        return false;
    }
    if (COptionsEntityStringMapEntity* found = FindEntry(key, a, b)) {
        found->value = value;
        return true;
    }
    auto entry = std::make_unique<COptionsEntityStringMapEntity>();
    entry->key = key;
    entry->value = value;
    entry->a = a;
    entry->b = b;
    entries_.push_back(std::move(entry));
    return true;
}

// The map keeps ownership. Entries are held by pointer, so the result stays valid while others are
// added, until the entry itself is removed.
COptionsEntityStringMapEntity* COptionsEntityStringMap::FindEntry(const CBrixString& key, int32_t a,
                                                                  int32_t b) {
    for (const auto& entry : entries_) {
        if (entry->a == a && entry->b == b && entry->key == key) {
            return entry.get();
        }
    }
    return nullptr;
}

bool COptionsEntityStringMap::LoadData(COptionsReader& reader) {
    int32_t count = 0;
    if (!reader.ReadInt32(&count) || count < 0) {
        return false;
    }
    entries_.clear();
    for (int32_t i = 0; i < count; ++i) {
        // The value starts at the key record's own advance; the two numbers lie
        // behind both records' full sizes.
        int32_t start = reader.GetOffset();
        auto entry = std::make_unique<COptionsEntityStringMapEntity>();
        int32_t key_size = 0;
        int32_t value_size = 0;
        // With an 8-bit key of 6 characters and value of 3, the key's size is 15, but the value
        // starts at start + 14 and its record ends at start + 26. The jump to start + 15 + 12
        // skips the byte in between and lands on the first number at start + 27.
        if (!reader.ReadString(&entry->key, true, &key_size) ||
            !reader.ReadString(&entry->value, false, &value_size) ||
            !reader.SetOffset(start + key_size + value_size) || !reader.ReadInt32(&entry->a) ||
            !reader.ReadInt32(&entry->b)) {
            return false;
        }
        entries_.push_back(std::move(entry));
    }
    return true;
}

bool COptionsEntityStringMap::SaveData(COptionsWriter& writer) const {
    if (!writer.WriteInt32(static_cast<int32_t>(entries_.size()))) {
        return false;
    }
    for (const auto& entry : entries_) {
        // Kept because the position after the two strings falls one key character short of the
        // place where LoadData looks for the numbers.
        int32_t start = writer.GetOffset();
        if (!writer.WriteString(entry->key, true) || !writer.WriteString(entry->value, false) ||
            !writer.SetOffset(start + GetOptionsStringRecordSize(entry->key) +
                              GetOptionsStringRecordSize(entry->value)) ||
            !writer.WriteInt32(entry->a) || !writer.WriteInt32(entry->b)) {
            return false;
        }
    }
    return true;
}

bool COptionsEntityIntegerTupleList::AddTuple(int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
    if (FindTuple(v0, v1, v2, v3) != nullptr) {
        return false;
    }
    tuples_.push_back(COptionsEntityIntegerTupleEntry{{v0, v1, v2, v3}});
    return true;
}

const COptionsEntityIntegerTupleEntry* COptionsEntityIntegerTupleList::FindTuple(int32_t v0,
                                                                                 int32_t v1,
                                                                                 int32_t v2,
                                                                                 int32_t v3) const {
    for (const auto& tuple : tuples_) {
        if (tuple.values[0] == v0 && tuple.values[1] == v1 && tuple.values[2] == v2 &&
            tuple.values[3] == v3) {
            return &tuple;
        }
    }
    return nullptr;
}

bool COptionsEntityIntegerTupleList::CollectKeys(CBrixList& list) const {
    list.UseInt64Keys();
    bool added = false;
    for (const auto& tuple : tuples_) {
        // values[1] forms the high half and values[0] the low half: 7 in values[0] and 2 in
        // values[1] give 8589934599. The other two values are left out, so tuples that differ only
        // there share one key, which the lookup below adds once.
        int64_t key = static_cast<int64_t>(
            static_cast<uint64_t>(static_cast<uint32_t>(tuple.values[1])) << 32 |
            static_cast<uint32_t>(tuple.values[0]));
        if (list.FindElement(&key) == nullptr && list.AddKey(&key)) {
            added = true;
        }
    }
    return added;
}

bool COptionsEntityIntegerTupleList::LoadData(COptionsReader& reader) {
    int32_t count = 0;
    if (!reader.ReadInt32(&count) || count < 0) {
        return false;
    }
    tuples_.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t v[4];
        for (int32_t& one : v) {
            if (!reader.ReadInt32(&one)) {
                return false;
            }
        }
        // AddTuple refuses duplicates, so a file that repeats a tuple is taken as damaged and the
        // whole load fails.
        if (!AddTuple(v[0], v[1], v[2], v[3])) {
            return false;
        }
    }
    return true;
}

bool COptionsEntityIntegerTupleList::SaveData(COptionsWriter& writer) const {
    if (!writer.WriteInt32(static_cast<int32_t>(tuples_.size()))) {
        return false;
    }
    for (const auto& tuple : tuples_) {
        for (int32_t one : tuple.values) {
            if (!writer.WriteInt32(one)) {
                return false;
            }
        }
    }
    return true;
}

int32_t COptionsUser::GetSize() const {
    int32_t size = 12 + GetOptionsStringRecordSize(name_);
    for (const auto& entity : entities_) {
        size += entity->GetSize();
    }
    return size;
}

// Null when the section has no entity with this id. The section keeps ownership, so the pointer is
// good until the entity is removed or the section goes.
COptionsEntityBase* COptionsUser::FindEntity(int32_t id) const {
    for (const auto& entity : entities_) {
        if (entity->GetOptionId() == id) {
            return entity.get();
        }
    }
    return nullptr;
}

// Does not look for duplicates; the callers ask FindEntity first. A second entity with the same id
// would be saved but hidden behind the first.
void COptionsUser::AddEntity(std::unique_ptr<COptionsEntityBase> entity) {
    entities_.push_back(std::move(entity));
}

bool COptionsUser::RemoveEntitiesOfKind(int32_t kind) {
    size_t before = entities_.size();
    std::erase_if(entities_, [kind](const auto& entity) { return entity->GetKind() == kind; });
    return entities_.size() != before;
}

// Reads only the count and the name. The values follow in the payload, and ParseRecord reads
// loaded_count_ of them after this returns.
bool COptionsUser::LoadData(COptionsReader& reader) {
    return reader.ReadInt32(&loaded_count_) && loaded_count_ >= 0 &&
           reader.ReadString(&name_, false, nullptr);
}

bool COptionsUser::SaveData(COptionsWriter& writer) const {
    // The number of entities is written ahead of them because ParseRecord has no other way to tell
    // where a section ends.
    if (!writer.WriteInt32(static_cast<int32_t>(entities_.size())) ||
        !writer.WriteString(name_, false)) {
        return false;
    }
    for (const auto& entity : entities_) {
        if (!entity->Save(writer)) {
            return false;
        }
    }
    return true;
}

bool COptionsUser::Save(COptionsWriter& writer) const {
    return COptionsEntityBase::Save(writer);
}

// ---------------------------------------------------------------------------
// COptions

COptions::COptions() {
    ResetToDefaults();
    SetFileNameIn(CBrixString(), false);
}

COptions::~COptions() = default;

// With no folder known it returns false and keeps the old path. The name is joined to the folder
// as it stands, with no separator added here.
bool COptions::SetFileNameIn(const CBrixString& name, bool per_user) {
    CBrixString folder = per_user ? GetUserAppDataFolder() : GetCommonAppDataFolder();
    if (folder.GetLength() < 1) {
        return false;
    }
    CBrixString path(folder);
    if (name.GetLength() < 1) {
        path.AppendAnsi(kDefaultFileName);
    } else {
        path.Append(name);
    }
    // The base class is named because COptions::SetFileName would call back into this method
    // without end.
    CEncryptedFile::SetFileName(path);
    return true;
}

bool COptions::SetFileName(const CBrixString& name) {
    return SetFileNameIn(name, false);
}

// Only selects the section of the logged-on user, creating it if needed; it removes nothing, which
// is why Load calls RemoveAllUsers first. An empty user name changes nothing, and the result then
// says whether a section was already selected.
bool COptions::ResetToDefaults() {
    SelectUser(GetLoggedOnUserName());
    return current_ != nullptr;
}

void COptions::SelectUser(const CBrixString& name) {
    CBrixString lower(name);
    lower.MakeLower();
    SelectSection(lower);
}

// An empty name keeps the current section. An unknown name gets a new, empty section, which Save
// will also write.
void COptions::SelectSection(const CBrixString& name) {
    if (name.GetLength() < 1) {
        return;
    }
    if (COptionsUser* found = FindUser(name)) {
        current_ = found;
        return;
    }
    auto user = std::make_unique<COptionsUser>(this);
    user->SetUserName(name);
    // The pointer is taken before the move empties user. It stays valid as users_ grows, since the
    // sections are held by pointer.
    current_ = user.get();
    users_.push_back(std::move(user));
}

CBrixString COptions::GetCurrentUserName() const {
    return current_ != nullptr ? current_->GetUserName() : CBrixString();
}

COptionsUser* COptions::FindUser(const CBrixString& name) const {
    for (const auto& user : users_) {
        if (user->GetUserName() == name) {
            return user.get();
        }
    }
    return nullptr;
}

void COptions::RemoveAllUsers() {
    // Cleared first, as current_ points into the sections about to be destroyed.
    current_ = nullptr;
    users_.clear();
}

// The class follows from the id table alone. Id 0 is a section, not a value, so it ends in the
// default branch along with unknown ids; sections are made by SelectSection and ParseRecord.
std::unique_ptr<COptionsEntityBase> COptions::CreateEntity(int32_t id) {
    switch (GetOptionKind(id)) {
        case kOptionsKindInteger:
            return std::make_unique<COptionsEntityInteger>(id, this);
        case kOptionsKindLargeInteger:
            return std::make_unique<COptionsEntityLargeInteger>(id, this);
        case kOptionsKindString:
            return std::make_unique<COptionsEntityString>(id, this);
        case kOptionsKindBoolean:
            return std::make_unique<COptionsEntityBoolean>(id, this);
        case kOptionsKindPaneSize:
            return std::make_unique<COptionsEntityPaneSize>(id, this);
        case kOptionsKindWindowPosition:
            return std::make_unique<COptionsEntityWindowPosition>(id, this);
        case kOptionsKindStringMap:
            return std::make_unique<COptionsEntityStringMap>(id, this);
        case kOptionsKindIntegerTupleList:
            return std::make_unique<COptionsEntityIntegerTupleList>(id, this);
        default:
            return nullptr;
    }
}

// Reads the record at the reader's position. A section is added to users_ and becomes current_,
// then its values are parsed by calling this again with nested true; a value goes into current_.
// False stops the parse, and Load then discards whatever was built.
bool COptions::ParseRecord(COptionsReader& reader, bool nested) {
    int32_t kind = 0;
    int32_t id = 0;
    int32_t at = reader.GetOffset();
    if (!reader.PeekInt32(at, &kind) || !reader.PeekInt32(at + 4, &id)) {
        return false;
    }
    int32_t expected = GetOptionKind(id);
    if (expected < 0 || kind != expected) {
        return false;
    }
    if (id == 0) {
        // Our files never nest sections; refusing them also bounds the depth
        // of parsing whatever a damaged file holds.
        if (nested) {
            return false;
        }
        auto user = std::make_unique<COptionsUser>(this);
        COptionsUser* section = user.get();
        users_.push_back(std::move(user));
        // Set before the loop below, since the nested calls store their values through current_.
        current_ = section;
        if (!section->Load(reader)) {
            return false;
        }
        // loaded_count_ comes from the file and may be too large; the first call past the end of
        // the payload fails on its peek and ends the loop.
        for (int32_t i = 0; i < section->loaded_count_; ++i) {
            if (!ParseRecord(reader, true)) {
                return false;
            }
        }
        return true;
    }
    if (current_ == nullptr) {
        return false;
    }
    // A repeated id loads into the entity already there, so the last record wins.
    COptionsEntityBase* value = current_->FindEntity(id);
    if (value == nullptr) {
        std::unique_ptr<COptionsEntityBase> made = CreateEntity(id);
        if (made == nullptr) {
            return false;
        }
        value = made.get();
        current_->AddEntity(std::move(made));
    }
    if (value->GetKind() != kind) {
        return false;
    }
    return value->Load(reader);
}

// On kLoadOk current_ is the last section of the file; SelectUser picks another. kLoadDefaults
// covers no path, a payload with nothing behind the marker, and records that do not parse. After
// kLoadBadFormat no section is selected, so getters find nothing and setters refuse.
int COptions::Load() {
    std::lock_guard<CBrixLock> guard(lock_);
    if (file_path_.GetLength() < 1) {
        return kLoadDefaults;
    }
    unsigned char* payload = nullptr;
    int32_t length = 0;
    // Read before anything is removed, so an unreadable file leaves the present options untouched.
    if (!ReadFile(file_path_, &payload, &length)) {
        return kLoadUnreadable;
    }
    RemoveAllUsers();
    int result = kLoadOk;
    COptionsReader reader(payload, length);
    int32_t marker = 0;
    if (!reader.ReadInt32(&marker)) {
        result = kLoadDefaults;
    } else if (marker != 1) {
        result = kLoadBadFormat;
    } else if (reader.AtEnd()) {
        result = kLoadDefaults;
    } else {
        while (!reader.AtEnd()) {
            if (!ParseRecord(reader, false)) {
                result = kLoadDefaults;
                break;
            }
        }
    }
    if (result == kLoadDefaults) {
        // Nothing half-loaded stays: the defaults replace whatever was parsed.
        RemoveAllUsers();
        ResetToDefaults();
    }
    FreeBuffer(payload);
    return result;
}

bool COptions::Save() {
    std::lock_guard<CBrixLock> guard(lock_);
    if (users_.empty() || file_path_.GetLength() < 1) {
        return false;
    }
    int64_t size = 4;
    for (const auto& user : users_) {
        size += user->GetSize();
    }
    if (size > INT32_MAX) {
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(AllocateBuffer(static_cast<int32_t>(size)));
    if (buffer == nullptr) {
        return false;
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    COptionsWriter writer(buffer, static_cast<int32_t>(size));
    bool ok = writer.WriteInt32(1);
    for (const auto& user : users_) {
        // If a GetSize returned less than its Save writes, the writer would run out of room, ok
        // would turn false and the old file would stay.
        ok = ok && user->Save(writer);
    }
    ok = ok && WriteFile(file_path_, buffer, static_cast<int32_t>(size));
    // WriteFile made its own copy, so the plain options are wiped here before the block returns to
    // the cache.
    std::memset(buffer, 0, static_cast<size_t>(size));
    FreeBuffer(buffer);
    return ok;
}

// ---------------------------------------------------------------------------
// Values

COptionsEntityBase* COptions::FindValue(int32_t id, int32_t kind) const {
    if (current_ == nullptr) {
        return nullptr;
    }
    COptionsEntityBase* value = current_->FindEntity(id);
    // Searches only the current section. The kind is compared so that the getters can cast the
    // result to the class of that kind; an id of another kind gives null, like a missing one.
    return value != nullptr && value->GetKind() == kind ? value : nullptr;
}

// The kind of a new entity comes from the id, not from the caller, so each setter compares GetKind
// before it casts.
COptionsEntityBase* COptions::FindOrCreateEntity(int32_t id) {
    if (current_ == nullptr || id == 0) {
        return nullptr;
    }
    if (COptionsEntityBase* found = current_->FindEntity(id)) {
        return found;
    }
    std::unique_ptr<COptionsEntityBase> made = CreateEntity(id);
    if (made == nullptr) {
        return nullptr;
    }
    COptionsEntityBase* value = made.get();
    current_->AddEntity(std::move(made));
    return value;
}

// The outputs are left untouched when the value is missing; the other getters with output pointers
// do the same.
bool COptions::GetWindowPosition(int32_t id, int32_t* left, int32_t* top, int32_t* right,
                                 int32_t* bottom) const {
    auto* value =
        static_cast<COptionsEntityWindowPosition*>(FindValue(id, kOptionsKindWindowPosition));
    if (value == nullptr) {
        return false;
    }
    *left = value->left;
    *top = value->top;
    *right = value->right;
    *bottom = value->bottom;
    return true;
}

bool COptions::GetMainWindowPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
    return GetWindowPosition(1, left, top, right, bottom);
}

bool COptions::GetString(int32_t id, CBrixString* text) const {
    auto* value = static_cast<COptionsEntityString*>(FindValue(id, kOptionsKindString));
    if (value == nullptr) {
        return false;
    }
    *text = value->value;
    return true;
}

bool COptions::GetInteger(int32_t id, int32_t* out) const {
    auto* value = static_cast<COptionsEntityInteger*>(FindValue(id, kOptionsKindInteger));
    if (value == nullptr) {
        return false;
    }
    *out = value->value;
    return true;
}

bool COptions::GetLargeInteger(int32_t id, int64_t* out) const {
    auto* value = static_cast<COptionsEntityLargeInteger*>(FindValue(id, kOptionsKindLargeInteger));
    if (value == nullptr) {
        return false;
    }
    *out = value->value;
    return true;
}

bool COptions::GetBoolean(int32_t id, bool* out) const {
    auto* value = static_cast<COptionsEntityBoolean*>(FindValue(id, kOptionsKindBoolean));
    if (value == nullptr) {
        return false;
    }
    *out = value->Get();
    return true;
}

bool COptions::GetPaneSize(int32_t id, int32_t* first, int32_t* second) const {
    auto* value = static_cast<COptionsEntityPaneSize*>(FindValue(id, kOptionsKindPaneSize));
    if (value == nullptr) {
        return false;
    }
    *first = value->first;
    *second = value->second;
    return true;
}

// Reads false when the option is missing, unlike GetOption36, which then reads true.
bool COptions::GetOption35() const {
    bool value = false;
    return GetBoolean(35, &value) && value;
}

bool COptions::GetOption36() const {
    return GetBooleanValue(36);
}

bool COptions::GetBooleanValue(int32_t id) const {
    // The starting value is the answer for a missing option, since GetBoolean writes nothing when
    // it returns false.
    bool value = true;
    GetBoolean(id, &value);
    return value;
}

bool COptions::GetStringMapValue(int32_t id, const CBrixString& key, int32_t a, int32_t b,
                                 CBrixString* out) const {
    auto* map = static_cast<COptionsEntityStringMap*>(FindValue(id, kOptionsKindStringMap));
    if (map == nullptr) {
        return false;
    }
    COptionsEntityStringMapEntity* entry = map->FindEntry(key, a, b);
    if (entry == nullptr) {
        return false;
    }
    *out = entry->value;
    return true;
}

bool COptions::GetClientMapValue(int32_t a, int32_t b, CBrixString* value) const {
    return GetStringMapValue(31, CBrixString("Client"), a, b, value);
}

bool COptions::SetWindowPosition(int32_t id, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
    COptionsEntityBase* value = FindOrCreateEntity(id);
    if (value == nullptr || value->GetKind() != kOptionsKindWindowPosition) {
        return false;
    }
    auto* position = static_cast<COptionsEntityWindowPosition*>(value);
    position->left = left;
    position->top = top;
    position->right = right;
    position->bottom = bottom;
    return true;
}

bool COptions::SetMainWindowPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return SetWindowPosition(1, left, top, right, bottom);
}

bool COptions::SetString(int32_t id, const CBrixString& text) {
    COptionsEntityBase* value = FindOrCreateEntity(id);
    if (value == nullptr || value->GetKind() != kOptionsKindString) {
        return false;
    }
    auto* string = static_cast<COptionsEntityString*>(value);
    if (text.GetLength() < 1) {
        string->value.Empty();  // an empty text is always stored 8-bit
    } else {
        string->value = text;
    }
    return true;
}

bool COptions::SetInteger(int32_t id, int32_t number) {
    COptionsEntityBase* value = FindOrCreateEntity(id);
    if (value == nullptr || value->GetKind() != kOptionsKindInteger) {
        return false;
    }
    static_cast<COptionsEntityInteger*>(value)->value = number;
    return true;
}

bool COptions::SetLargeInteger(int32_t id, int64_t number) {
    COptionsEntityBase* value = FindOrCreateEntity(id);
    if (value == nullptr || value->GetKind() != kOptionsKindLargeInteger) {
        return false;
    }
    static_cast<COptionsEntityLargeInteger*>(value)->value = number;
    return true;
}

bool COptions::SetBooleanByte(int32_t id, const unsigned char* byte) {
    if (byte == nullptr) {
        return false;
    }
    COptionsEntityBase* value = FindOrCreateEntity(id);
    if (value == nullptr || value->GetKind() != kOptionsKindBoolean) {
        return false;
    }
    auto* boolean = static_cast<COptionsEntityBoolean*>(value);
    // Only the low byte is replaced and the upper 24 bits survive: a stored 512 with byte 1
    // becomes 513.
    boolean->value = static_cast<int32_t>((static_cast<uint32_t>(boolean->value) & ~0xFFu) | *byte);
    return true;
}

bool COptions::SetBoolean(int32_t id, bool value) {
    unsigned char byte = value ? 1 : 0;
    return SetBooleanByte(id, &byte);
}

bool COptions::SetPaneSize(int32_t id, int32_t first, int32_t second) {
    COptionsEntityBase* value = FindOrCreateEntity(id);
    if (value == nullptr || value->GetKind() != kOptionsKindPaneSize) {
        return false;
    }
    auto* pane = static_cast<COptionsEntityPaneSize*>(value);
    pane->first = first;
    pane->second = second;
    return true;
}

bool COptions::SetStringMapValue(int32_t id, const CBrixString& key, int32_t a, int32_t b,
                                 const CBrixString& value) {
    // Tested before FindOrCreateEntity, so a call with an empty key or value does not leave an
    // empty map in the section.
    if (value.GetLength() < 1 || key.GetLength() < 1) {
        return false;
    }
    COptionsEntityBase* entity = FindOrCreateEntity(id);
    if (entity == nullptr || entity->GetKind() != kOptionsKindStringMap) {
        return false;
    }
    return static_cast<COptionsEntityStringMap*>(entity)->SetEntry(key, value, a, b);
}

bool COptions::SetClientMapValue(const CBrixString& value, int32_t a, int32_t b) {
    return SetStringMapValue(31, CBrixString("Client"), a, b, value);
}

// False when no section is selected or it holds no window position. Positions of other users stay.
bool COptions::RemoveWindowPositions() {
    return current_ != nullptr && current_->RemoveEntitiesOfKind(kOptionsKindWindowPosition);
}
