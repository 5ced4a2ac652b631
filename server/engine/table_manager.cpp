#include "server/engine/table_manager.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"
#include "server/engine/engine_file.h"
#include "server/engine/exact_text.h"
#include "server/engine/store_rewrite.h"

namespace {

// The bits of a number, so that a NaN equals the NaN stored and 0 and -0
// differ, as the values written to disk do.
bool SameNumberBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether an update's value equals the stored one: exactly what a commit
// would write, texts by their characters whichever form each is held in.
bool SameStoredValue(const CTableRowUpdateInfoValue& value,
                     const CTableRowUpdateInfoValue& stored) {
    switch (value.type) {
        case kColumnText:
            return SameText(value.text, stored.text);
        case kColumnBoolean:
            return value.boolean == stored.boolean;
        case kColumnInt32:
            return value.int32 == stored.int32;
        case kColumnInt64:
            return value.int64 == stored.int64;
        case kColumnDouble:
            return SameNumberBits(value.real, stored.real);
        case kColumnFileTime:
            return value.file_time == stored.file_time;
        default:
            return false;
    }
}

bool IsPlainIndexName(const CBrixString& name) {
    CBrixString copy(name);
    const char* text = copy.GetAnsi();
    return !name.IsEmpty() && std::strpbrk(text, "/\\") == nullptr &&
           std::strcmp(text, "..") != 0 && std::strcmp(text, ".") != 0;
}

}  // namespace

CTableManager::CTableManager() {
    Reset();
}

CTableManager::~CTableManager() {
    Close();
}

void CTableManager::Reset() {
    CLockHold hold(lock_);
    table_id_ = 0;
    SetDefinitionPath(CBrixString());
    pending_.Reset();
    previous_.Reset();
    pending_.SetTable(this);
    previous_.SetTable(this);
}

CBrixString CTableManager::MakeSuffixedPath(const CBrixString& path, const char* suffix) {
    return ::MakeSuffixedPath(path, suffix);
}

void CTableManager::SetDefinitionPath(const CBrixString& path) {
    CLockHold hold(lock_);
    definition_path_ = path;
    Close();
}

CBrixString CTableManager::MakeIndexPath(int64_t column_id) const {
    CBrixString suffix;
    suffix.FormatAnsi("%s_%lld", "_index", static_cast<long long>(column_id));
    return MakeSuffixedPath(definition_path_, suffix.GetAnsi());
}

void CTableManager::SetStoreFileNames() {
    dictionary_.SetFileName(MakeSuffixedPath(definition_path_, "_dict"));
    data_.SetFileName(MakeSuffixedPath(definition_path_, "_data"));
    text_.SetDictionaryFileName(MakeSuffixedPath(definition_path_, "_textdict"));
    text_.SetDataFileName(MakeSuffixedPath(definition_path_, "_textdata"));
    // Every row has the same size, so any freed row block fits a new row.
    data_.GetDeletedBlocks().SetStackMode(true);
}

bool CTableManager::Open() {
    CLockHold hold(lock_);
    Close();
    if (definition_path_.IsEmpty()) {
        return false;
    }
    // A row rewrite cut short by a crash (it may carry a new definition) is
    // finished before the definition is read.
    RecoverFileSet(MakeCommitMarkerPath(MakeSuffixedPath(definition_path_, "_data")));
    bool ok = LoadDefinition();
    SetStoreFileNames();
    ok = dictionary_.Open() && ok;
    ok = data_.Open() && ok;
    ok = text_.Open() && ok;
    if (columns_.GetCount() > 0) {
        pending_.BuildValues();
        previous_.BuildValues();
    }
    // An index file that is missing while rows exist would answer "none".
    std::vector<CTableColumn*> missing;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        const CBrixString& path = column->GetIndex().GetFileName();
        if (column->IsIndexed() && !path.IsEmpty() && !FileExists(path)) {
            missing.push_back(column);
        }
    }
    EndColumnIteration();
    if (ok && !missing.empty() && dictionary_.GetLiveCount() > 0) {
        for (CTableColumn* column : missing) {
            RebuildIndex(column);
        }
    }
    return ok;
}

bool CTableManager::Close() {
    CLockHold hold(lock_);
    pending_.DeleteValues();
    previous_.DeleteValues();
    // The rows' bytes reach the device before the dictionary that points at
    // them.
    bool ok = data_.Close();
    ok = text_.Close() && ok;
    ok = dictionary_.Close() && ok;
    CloseIndexes();
    DeleteColumns();
    return ok;
}

bool CTableManager::Flush() {
    CLockHold hold(lock_);
    // As on close: the bytes before the dictionary entries that point at them.
    bool ok = data_.Flush();
    ok = text_.Flush() && ok;
    ok = dictionary_.Flush() && ok;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        if (column->GetIndex().IsOpen() || column->GetIndex().HasAppends()) {
            ok = column->GetIndex().Flush() && ok;
        }
    }
    EndColumnIteration();
    return ok;
}

bool CTableManager::OpenIndexes() {
    CLockHold hold(lock_);
    std::vector<CTableColumn*> columns;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        columns.push_back(column);
    }
    EndColumnIteration();
    bool did = false;
    for (CTableColumn* column : columns) {
        CIndexManager& index = column->GetIndex();
        if (column->IsIndexed() && !index.GetFileName().IsEmpty() && !index.IsOpen()) {
            index.EnsureOpen();
            did = true;
        }
    }
    return did;
}

bool CTableManager::CloseIndexes() {
    CLockHold hold(lock_);
    bool did = false;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        did = column->GetIndex().Close() || did;
    }
    EndColumnIteration();
    return did;
}

bool CTableManager::CollectFileNames(CBrixList& list) {
    CLockHold hold(lock_);
    list.AddKey(&definition_path_);
    CBrixString paths[] = {dictionary_.GetFileName(), data_.GetFileName(),
                           data_.GetDeletedBlocks().GetFileName()};
    for (const CBrixString& path : paths) {
        if (!path.IsEmpty() && FileExists(path)) {
            list.AddKey(&path);
        }
    }
    text_.AddFileNames(list);
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        const CBrixString& path = column->GetIndex().GetFileName();
        if (column->IsIndexed() && !path.IsEmpty() && FileExists(path)) {
            list.AddKey(&path);
        }
    }
    EndColumnIteration();
    return true;
}

// ---- columns ----

void CTableManager::DeleteColumns() {
    DeleteOwnedRecords<CTableColumn>(columns_);
}

CTableColumn* CTableManager::FindColumn(const CBrixString& name) {
    if (name.IsEmpty()) {
        return nullptr;
    }
    return FindColumnByID(GetNameID(name));
}

CTableColumn* CTableManager::FindColumnByID(int64_t id) {
    CLockHold hold(lock_);
    return static_cast<CTableColumn*>(columns_.Lookup(id));
}

CTableColumn* CTableManager::GetFirstColumn() {
    return static_cast<CTableColumn*>(columns_.GetFirst());
}

CTableColumn* CTableManager::GetNextColumn() {
    return static_cast<CTableColumn*>(columns_.GetNext());
}

void CTableManager::EndColumnIteration() {
    columns_.ResetCursor();
}

void CTableManager::WatchIndex(CTableColumn* column) {
    // A partly loaded index is rebuilt from the rows before it is used.
    column->GetIndex().SetRebuildHandler([this, column] { RebuildIndex(column); });
}

bool CTableManager::AddColumn(const CBrixString& name, int32_t type, bool indexed,
                              bool volatile_index) {
    CLockHold hold(lock_);
    // Names are stored in 120-byte fields with their terminator.
    if (name.IsEmpty() || name.GetLength() >= kNameFieldSize || HasColumn(name)) {
        return false;
    }
    previous_.BuildValues();
    auto* column = new (std::nothrow) CTableColumn();
    if (column == nullptr) {
        return false;
    }
    column->SetTable(this);
    column->SetName(name);
    column->SetType(type);
    if (!columns_.SetAtPointer(column->GetID(), column)) {
        delete column;
        return false;
    }
    if (indexed) {
        column->SetIndexed(true);
        column->GetIndex().SetVolatile(volatile_index);
        column->GetIndex().SetFileName(MakeIndexPath(column->GetID()));
        WatchIndex(column);
    }
    if (!MigrateRows()) {
        columns_.RemoveKey(column->GetID());
        delete column;
        pending_.BuildValues();
        previous_.BuildValues();
        RefreshFoldedIndexes();
        return false;
    }
    // The old layout is no longer on disk.
    previous_.BuildValues();
    if (indexed && dictionary_.IsOpen() && dictionary_.GetLiveCount() > 0) {
        RebuildIndex(column);
    }
    RefreshFoldedIndexes();
    return true;
}

bool CTableManager::MigrateRows() {
    if (!pending_.BuildValues()) {
        return false;
    }
    if (!dictionary_.IsOpen() || !data_.IsOpen() || dictionary_.GetLiveCount() == 0) {
        return true;
    }
    int32_t old_size = previous_.GetRecordSize();
    auto transform = [&](int64_t, std::vector<uint8_t>& block) {
        if (static_cast<int32_t>(block.size()) != old_size || old_size <= 0) {
            return false;
        }
        std::memcpy(previous_.GetBuffer(), block.data(), block.size());
        pending_.ClearValues();
        for (auto* value = pending_.GetFirstValue(); value != nullptr;
             value = pending_.GetNextValue()) {
            CTableRowUpdateInfoValue* old = previous_.FindValue(value->column->GetID());
            if (old != nullptr) {
                previous_.UnpackValue(*old);
                value->CopyValue(*old);
            } else if (value->type == kColumnText) {
                // A new text column starts empty in every row.
                value->text_id = CTableRowUpdateInfoValue::kNoText;
            }
        }
        pending_.EndValueIteration();
        pending_.Pack();
        block.assign(pending_.GetBuffer(), pending_.GetBuffer() + pending_.GetRecordSize());
        return true;
    };
    // The new definition is committed together with the rewritten rows, so
    // the record size on disk always matches the columns on disk.
    CBrixString definition_copy = MakeTemporaryPath(definition_path_);
    if (!WriteDefinition(definition_copy, false)) {
        DeleteFile(definition_copy);
        return false;
    }
    text_.Flush();
    bool ok = RewriteStore(dictionary_, data_, transform, {{definition_copy, definition_path_}});
    DeleteFile(definition_copy);
    if (ok) {
        text_.Compact();
    }
    pending_.ClearValues();
    return ok;
}

bool CTableManager::WriteDefinition(const CBrixString& path, bool atomically) {
    if (path.IsEmpty()) {
        return false;
    }
    std::vector<uint8_t> bytes(kHeaderSize +
                               static_cast<size_t>(columns_.GetCount()) * kColumnRecordSize);
    PutHeaderPrefix(bytes.data(), kMagic, kVersion);
    EncodeInt32(bytes.data() + 54, table_id_);
    EncodeInt32(bytes.data() + 58, columns_.GetCount());
    PutNameField(bytes.data() + 62, name_);
    uint8_t* record = bytes.data() + kHeaderSize;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr;
         column = GetNextColumn(), record += kColumnRecordSize) {
        PutNameField(record, column->GetName());
        const CBrixString& index_path = column->GetIndex().GetFileName();
        if (column->IsIndexed() && !index_path.IsEmpty()) {
            PutNameField(record + 120, GetFileNamePart(index_path));
        }
        EncodeInt32(record + 240, column->GetType());
        record[244] = column->IsIndexed() ? 1 : 0;
        record[245] = column->GetIndex().IsVolatile() ? 1 : 0;
    }
    EndColumnIteration();
    if (atomically) {
        return WriteFileAtomically(path, bytes.data(), static_cast<int64_t>(bytes.size()), false);
    }
    CFileInterface out;
    return out.CreateNew(path) &&
           out.Write(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr) && out.Flush() &&
           out.Close();
}

bool CTableManager::SaveDefinition() {
    CLockHold hold(lock_);
    return WriteDefinition(definition_path_, true);
}

bool CTableManager::LoadDefinition() {
    CLockHold hold(lock_);
    DeleteColumns();
    if (definition_path_.IsEmpty() || !definition_.OpenForReadWrite(definition_path_)) {
        return false;
    }
    int64_t size = definition_.GetSize();
    uint8_t header[kHeaderSize];
    if (!ReadAt(definition_, 0, header, kHeaderSize) || !HasMagic(header, kMagic) ||
        GetHeaderVersion(header) > kVersion) {
        definition_.Close();
        return false;
    }
    int32_t count = DecodeInt32(header + 58);
    // The count must be backed by the file before it is acted on.
    if (count < 0 || count > (size - kHeaderSize) / kColumnRecordSize) {
        definition_.Close();
        return false;
    }
    table_id_ = DecodeInt32(header + 54);
    name_ = GetNameField(header + 62);
    CBrixString folder = GetFolderPart(definition_path_);
    uint8_t record[kColumnRecordSize];
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadAt(definition_, kHeaderSize + static_cast<int64_t>(i) * kColumnRecordSize, record,
                    kColumnRecordSize)) {
            continue;
        }
        CBrixString name = GetNameField(record);
        if (!AddColumn(name, DecodeInt32(record + 240), false, false)) {
            continue;
        }
        CBrixString index_name = GetNameField(record + 120);
        CTableColumn* column = FindColumn(name);
        // Index files lie beside the definition; a stored name never leads
        // elsewhere.
        if (column != nullptr && record[244] != 0 && IsPlainIndexName(index_name)) {
            column->SetIndexed(true);
            column->GetIndex().SetVolatile(record[245] != 0);
            column->GetIndex().SetFileName(folder + index_name);
            WatchIndex(column);
        }
    }
    definition_.Close();
    return true;
}

bool CTableManager::RebuildIndexes() {
    CLockHold hold(lock_);
    std::vector<CTableColumn*> columns;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        columns.push_back(column);
    }
    EndColumnIteration();
    bool any = false;
    for (CTableColumn* column : columns) {
        any = RebuildIndex(column) || any;
    }
    RefreshFoldedIndexes();
    return any;
}

bool CTableManager::RebuildIndex(CTableColumn* column) {
    CLockHold hold(lock_);
    if (column == nullptr || !column->IsIndexed() || column->GetIndex().GetFileName().IsEmpty()) {
        return false;
    }
    CIndexManager& index = column->GetIndex();
    if (!index.Truncate()) {
        return false;
    }
    // A scratch row, so that a pending insert or update is not disturbed.
    CTableRowUpdateInfo scratch;
    scratch.SetTable(this);
    scratch.BuildValues();
    std::vector<int64_t> rows;
    for (auto* entry = dictionary_.GetFirstEntry(); entry != nullptr;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted == 0) {
            rows.push_back(entry->id);
        }
    }
    dictionary_.EndIteration();
    for (int64_t row : rows) {
        if (ReadRowInto(scratch, row, Unpack::kOne, column->GetID(), nullptr)) {
            CTableRowUpdateInfoValue* value = scratch.FindValue(column->GetID());
            if (value != nullptr) {
                index.AddRow(row, value->GetKey());
            }
        }
    }
    // Durable at the next flush or close; until the database closes cleanly
    // an interruption rebuilds the index again anyway.
    return index.SaveHeader();
}

bool CTableManager::FindRowsIgnoringCase(CTableColumn* column, const CBrixString& text,
                                         std::vector<int64_t>& rows) {
    CLockHold hold(lock_);
    if (column == nullptr || column->GetTable() != this || column->GetType() != kColumnText ||
        FindColumnByID(column->GetID()) != column) {
        return false;
    }
    CFoldedTextIndex& folded = column->GetFoldedIndex();
    if (!folded.IsBuilt() && !BuildFoldedIndex(column)) {
        return false;
    }
    for (int64_t key : CFoldedTextIndex::GetSearchKeys(text)) {
        folded.FindRows(key, rows);
    }
    return true;
}

bool CTableManager::PrepareFoldedIndex(CTableColumn* column) {
    CLockHold hold(lock_);
    if (column == nullptr || column->GetTable() != this || column->GetType() != kColumnText ||
        FindColumnByID(column->GetID()) != column) {
        return false;
    }
    return column->GetFoldedIndex().IsBuilt() || BuildFoldedIndex(column);
}

bool CTableManager::BuildFoldedIndex(CTableColumn* column) {
    CFoldedTextIndex& folded = column->GetFoldedIndex();
    folded.Reset();
    CTableRowUpdateInfo scratch;
    scratch.SetTable(this);
    CTableRowUpdateInfoValue* value = nullptr;
    if (scratch.BuildValues()) {
        value = scratch.FindValue(column->GetID());
    }
    if (value == nullptr) {
        return false;
    }
    // Rows and then texts are read in the order they lie in their files, a
    // large piece at a time: row by row, this costs several reads per row.
    std::vector<int64_t> rows;
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (auto* entry = dictionary_.GetFirstEntry(); entry != nullptr;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted == 0) {
            rows.push_back(entry->id);
            blocks.emplace_back(entry->location, entry->size);
        }
    }
    dictionary_.EndIteration();
    const int32_t record_size = scratch.GetRecordSize();
    std::vector<int64_t> text_rows;
    std::vector<int64_t> text_ids;
    // A row left out could never be found: without every row there is no
    // index, and the rows are read one by one instead.
    bool ok = data_.ReadBlocks(blocks, [&](size_t index, const uint8_t* record) {
        if (blocks[index].second != record_size) {
            return false;
        }
        std::memcpy(scratch.GetBuffer(), record, static_cast<size_t>(record_size));
        scratch.UnpackValue(*value);
        if (value->text_id == CTableRowUpdateInfoValue::kNoText) {
            folded.Add(CFoldedTextIndex::GetKey(CBrixString()), rows[index]);
        } else {
            text_rows.push_back(rows[index]);
            text_ids.push_back(value->text_id);
        }
        return true;
    });
    ok = ok && text_.GetTexts(text_ids, [&](size_t index, const CBrixString& text) {
        folded.Add(CFoldedTextIndex::GetKey(text), text_rows[index]);
        return true;
    });
    if (!ok) {
        folded.Reset();
        return false;
    }
    folded.MarkBuilt();
    return true;
}

void CTableManager::ChangeFoldedIndexes(CTableRowUpdateInfo& info, int64_t row, bool add) {
    for (auto* value = info.GetFirstValue(); value != nullptr; value = info.GetNextValue()) {
        if (value->column == nullptr || value->type != kColumnText ||
            !value->column->GetFoldedIndex().IsBuilt()) {
            continue;
        }
        CFoldedTextIndex& folded = value->column->GetFoldedIndex();
        const int64_t key = CFoldedTextIndex::GetKey(value->text);
        if (add) {
            folded.Add(key, row);
        } else {
            folded.Remove(key, row);
        }
    }
    info.EndValueIteration();
}

void CTableManager::RefreshFoldedIndexes() {
    std::vector<CTableColumn*> built;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        if (column->GetFoldedIndex().IsBuilt()) {
            built.push_back(column);
        }
    }
    EndColumnIteration();
    // One that cannot be built is left unbuilt, and built by its next lookup.
    for (CTableColumn* column : built) {
        BuildFoldedIndex(column);
    }
}

bool CTableManager::RecoverAfterUncleanStop() {
    CLockHold hold(lock_);
    bool ok = data_.RebuildFreeBlocks(CollectLiveBlocks(dictionary_));
    RebuildIndexes();
    DeleteUnreferencedTexts();
    return ok;
}

void CTableManager::DeleteUnreferencedTexts() {
    // Texts written for a change that never reached its row, or left behind
    // by one that did not finish, belong to no row.
    CTableRowUpdateInfo scratch;
    scratch.SetTable(this);
    if (!scratch.BuildValues()) {
        return;
    }
    std::vector<int64_t> rows;
    for (auto* entry = dictionary_.GetFirstEntry(); entry != nullptr;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted == 0) {
            rows.push_back(entry->id);
        }
    }
    dictionary_.EndIteration();
    std::unordered_set<int64_t> used;
    for (int64_t row : rows) {
        const CDictionaryEntry* entry = dictionary_.GetEntry(row);
        if (entry->size != scratch.GetRecordSize() ||
            !data_.ReadBlock(scratch.GetBuffer(), entry->size, entry->location)) {
            return;  // a row we cannot read may hold any text: delete nothing
        }
        for (auto* value = scratch.GetFirstValue(); value != nullptr;
             value = scratch.GetNextValue()) {
            if (value->type == kColumnText) {
                scratch.UnpackValue(*value);
                used.insert(value->text_id);
            }
        }
        scratch.EndValueIteration();
    }
    CDictionaryManager& texts = text_.GetDictionary();
    std::vector<int64_t> unused;
    for (auto* entry = texts.GetFirstEntry(); entry != nullptr; entry = texts.GetNextEntry()) {
        if (entry->deleted == 0 && used.count(entry->id) == 0) {
            unused.push_back(entry->id);
        }
    }
    texts.EndIteration();
    for (int64_t id : unused) {
        text_.DeleteEntry(id);
    }
}

// ---- rows ----

void CTableManager::BeginInsertRow() {
    CLockHold hold(lock_);
    pending_.SetRowID(-1);
    pending_.ClearValues();
}

bool CTableManager::BeginUpdateRow(int64_t row) {
    CLockHold hold(lock_);
    if (row == -1) {
        return false;
    }
    pending_.ClearValues();
    previous_.ClearValues();
    pending_.SetRowID(row);
    // Texts are read at the commit, and only those an index keys on: an
    // update seldom changes a text, and expanding them all is most of its
    // cost.
    return ReadRowInto(pending_, row, Unpack::kNoTexts, 0, nullptr);
}

CTableRowUpdateInfoValue* CTableManager::PendingValue(const CBrixString& column_name,
                                                      int32_t type) {
    CTableColumn* column = FindColumn(column_name);
    if (column == nullptr || column->GetType() != type) {
        return nullptr;
    }
    CTableRowUpdateInfoValue* value = pending_.FindValue(column->GetID());
    if (value != nullptr) {
        value->changed = true;
    }
    return value;
}

bool CTableManager::StoreText(CBrixString& text, int64_t* id) {
    if (text.IsEmpty()) {
        // Read back, no text is an empty 8-bit one: the value takes that
        // form now, so that its index key is the one a later read gives.
        // Rows written before empty texts were left out point at stored
        // empty texts; both read back as empty.
        text.Empty();
        *id = CTableRowUpdateInfoValue::kNoText;
        return true;
    }
    *id = text_.AddText(text);
    return *id != CTableRowUpdateInfoValue::kNoText;
}

bool CTableManager::SetStringValue(const CBrixString& column, const CBrixString& value) {
    CLockHold hold(lock_);
    CTableRowUpdateInfoValue* pending = PendingValue(column, kColumnText);
    return pending != nullptr && pending->text.Assign(value);
}

bool CTableManager::SetBooleanValue(const CBrixString& column, bool value) {
    CLockHold hold(lock_);
    CTableRowUpdateInfoValue* pending = PendingValue(column, kColumnBoolean);
    return pending != nullptr && (pending->boolean = value, true);
}

bool CTableManager::SetIntegerValue(const CBrixString& column, int32_t value) {
    CLockHold hold(lock_);
    CTableRowUpdateInfoValue* pending = PendingValue(column, kColumnInt32);
    return pending != nullptr && (pending->int32 = value, true);
}

bool CTableManager::SetInt64Value(const CBrixString& column, int64_t value) {
    CLockHold hold(lock_);
    CTableRowUpdateInfoValue* pending = PendingValue(column, kColumnInt64);
    return pending != nullptr && (pending->int64 = value, true);
}

bool CTableManager::SetDoubleValue(const CBrixString& column, double value) {
    CLockHold hold(lock_);
    CTableRowUpdateInfoValue* pending = PendingValue(column, kColumnDouble);
    return pending != nullptr && (pending->real = value, true);
}

bool CTableManager::SetTimestampValue(const CBrixString& column, int64_t value) {
    CLockHold hold(lock_);
    CTableRowUpdateInfoValue* pending = PendingValue(column, kColumnFileTime);
    return pending != nullptr && (pending->file_time = value, true);
}

std::vector<CTableColumn*> CTableManager::IndexedColumns() {
    std::vector<CTableColumn*> indexed;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        if (column->IsIndexed() && !column->GetIndex().GetFileName().IsEmpty()) {
            indexed.push_back(column);
        }
    }
    EndColumnIteration();
    return indexed;
}

void CTableManager::PrepareIndexes() {
    // Each index is loaded (and rebuilt if its file is incomplete) before a
    // row changes, so a rebuild never sees a change that is then applied a
    // second time.
    for (CTableColumn* column : IndexedColumns()) {
        column->GetIndex().EnsureOpen();
    }
}

std::vector<CTableColumn*> CTableManager::IndexesChangedByUpdate() {
    // An index not in memory whose key stays is left alone: taking the row
    // out and putting it back under the same key would leave its file as it
    // is, so nothing is lost by not loading it.
    std::vector<CTableColumn*> changed;
    for (CTableColumn* column : IndexedColumns()) {
        const CTableRowUpdateInfoValue* before = previous_.FindValue(column->GetID());
        const CTableRowUpdateInfoValue* after = pending_.FindValue(column->GetID());
        if (column->GetIndex().IsOpen() || before == nullptr || after == nullptr ||
            before->GetKey() != after->GetKey()) {
            column->GetIndex().EnsureOpen();
            changed.push_back(column);
        }
    }
    return changed;
}

void CTableManager::AddToIndexes(CTableRowUpdateInfo& info, int64_t row,
                                 const std::vector<CTableColumn*>& columns) {
    for (CTableColumn* column : columns) {
        const CTableRowUpdateInfoValue* value = info.FindValue(column->GetID());
        if (value != nullptr) {
            column->GetIndex().AddRow(row, value->GetKey());
        }
    }
}

void CTableManager::RemoveFromIndexes(CTableRowUpdateInfo& info, int64_t row,
                                      const std::vector<CTableColumn*>& columns) {
    for (CTableColumn* column : columns) {
        const CTableRowUpdateInfoValue* value = info.FindValue(column->GetID());
        if (value != nullptr) {
            column->GetIndex().RemoveRow(row, value->GetKey());
        }
    }
}

int64_t CTableManager::InsertRow() {
    CLockHold hold(lock_);
    if (pending_.GetBuffer() == nullptr || pending_.GetRecordSize() <= 0) {
        return -1;
    }
    bool complete = true;
    for (auto* value = pending_.GetFirstValue(); value != nullptr;
         value = pending_.GetNextValue()) {
        complete = complete && value->changed;
    }
    pending_.EndValueIteration();
    if (!complete) {
        return -1;
    }
    // A new row's entries are appended to indexes not in memory: an insert
    // loads no index, however large the table.
    const std::vector<CTableColumn*> indexed = IndexedColumns();
    for (CTableColumn* column : indexed) {
        column->GetIndex().PrepareAppend();
    }
    std::vector<int64_t> added_texts;
    bool ok = true;
    for (auto* value = pending_.GetFirstValue(); value != nullptr && ok;
         value = pending_.GetNextValue()) {
        if (value->type == kColumnText) {
            ok = StoreText(value->text, &value->text_id);
            if (ok && value->text_id != CTableRowUpdateInfoValue::kNoText) {
                added_texts.push_back(value->text_id);
            }
        }
    }
    pending_.EndValueIteration();
    int64_t row = -1;
    int64_t location = 0;
    if (ok) {
        pending_.Pack();
        ok = data_.WriteNewBlock(pending_.GetBuffer(), pending_.GetRecordSize(), &location);
    }
    if (ok) {
        row = dictionary_.AddEntry(location, pending_.GetRecordSize());
        if (row == -1) {
            data_.FreeBlock(location, pending_.GetRecordSize());
            ok = false;
        }
    }
    if (!ok) {
        // Nothing points at texts of a row that was never written.
        for (int64_t id : added_texts) {
            text_.DeleteEntry(id);
        }
        pending_.ClearValues();
        return -1;
    }
    for (CTableColumn* column : indexed) {
        const CTableRowUpdateInfoValue* value = pending_.FindValue(column->GetID());
        if (value != nullptr) {
            column->GetIndex().AppendRow(row, value->GetKey());
        }
    }
    ChangeFoldedIndexes(pending_, row, true);
    pending_.ClearValues();
    return row;
}

bool CTableManager::PendingUpdateChangesRow() {
    CLockHold hold(lock_);
    const int64_t row = pending_.GetRowID();
    if (pending_.GetBuffer() == nullptr || row == -1) {
        return true;
    }
    // Only the columns the update sets are read back, texts included.
    CInclusionMap set_columns;
    for (auto* value = pending_.GetFirstValue(); value != nullptr;
         value = pending_.GetNextValue()) {
        if (value->changed && value->column != nullptr) {
            set_columns.Add(value->column->GetID());
        }
    }
    pending_.EndValueIteration();
    previous_.ClearValues();
    bool changes = !ReadRowInto(previous_, row, Unpack::kSome, 0, &set_columns);
    for (auto* value = pending_.GetFirstValue(); value != nullptr && !changes;
         value = pending_.GetNextValue()) {
        if (!value->changed) {
            continue;
        }
        const CTableRowUpdateInfoValue* stored =
            value->column != nullptr ? previous_.FindValue(value->column->GetID()) : nullptr;
        changes = stored == nullptr || !SameStoredValue(*value, *stored);
    }
    pending_.EndValueIteration();
    previous_.ClearValues();
    return changes;
}

void CTableManager::DiscardPendingRow() {
    CLockHold hold(lock_);
    pending_.ClearValues();
    pending_.SetRowID(-1);
}

bool CTableManager::CommitRowUpdate() {
    CLockHold hold(lock_);
    int64_t row = pending_.GetRowID();
    if (pending_.GetBuffer() == nullptr || pending_.GetRecordSize() <= 0 || row == -1) {
        return false;
    }
    previous_.ClearValues();
    // The row as it stands on disk, with the texts its indexes key on.
    const bool had_previous =
        ReadRowInto(previous_, row, Unpack::kKeyTexts, 0, nullptr, nullptr, &pending_);
    if (!TakeUnreadTexts(previous_, had_previous)) {
        // The keys of texts the caller left alone are not known.
        pending_.ClearValues();
        return false;
    }
    std::vector<CTableColumn*> indexes;
    if (had_previous) {
        indexes = IndexesChangedByUpdate();
        RemoveFromIndexes(previous_, row, indexes);
    } else {
        PrepareIndexes();
        indexes = IndexedColumns();
    }
    // New texts are written before the record points at them and old ones
    // are deleted only after it no longer does, so a crash at any step
    // leaves the row with texts it can read.
    std::vector<int64_t> replaced;
    std::vector<int64_t> added;
    bool ok = true;
    for (auto* value = pending_.GetFirstValue(); value != nullptr && ok;
         value = pending_.GetNextValue()) {
        if (value->type != kColumnText || (value->TextUnread() && !value->changed)) {
            continue;
        }
        if (!value->TextUnread() && SameText(value->text, value->stored_text)) {
            // The stored text stays, in the form it is held in, and the
            // indexes key on that form.
            value->text = value->stored_text;
            continue;
        }
        int64_t id = CTableRowUpdateInfoValue::kNoText;
        ok = StoreText(value->text, &id);
        if (ok) {
            if (value->text_id != CTableRowUpdateInfoValue::kNoText) {
                replaced.push_back(value->text_id);
            }
            value->text_id = id;
            if (id != CTableRowUpdateInfoValue::kNoText) {
                added.push_back(id);
            }
        }
    }
    pending_.EndValueIteration();
    const CDictionaryEntry* entry = dictionary_.GetEntry(row);
    ok = ok && entry != nullptr && entry->deleted == 0 && entry->size == pending_.GetRecordSize();
    if (ok) {
        pending_.Pack();
        ok = data_.OverwriteBlock(pending_.GetBuffer(), pending_.GetRecordSize(), entry->location);
    }
    for (int64_t id : ok ? replaced : added) {
        text_.DeleteEntry(id);
    }
    if (ok) {
        AddToIndexes(pending_, row, indexes);
        // Only a stored change moves the row in the folded indexes: there
        // it may stay under a stale key (it is tested when found), never
        // go missing from its key.
        if (had_previous) {
            ChangeFoldedIndexes(previous_, row, false);
        }
        ChangeFoldedIndexes(pending_, row, true);
    } else if (had_previous) {
        // The row goes back into its indexes as it stands on disk, so that
        // index answers stay equal to a scan after a failed update.
        previous_.ClearValues();
        if (ReadRowInto(previous_, row, Unpack::kKeyTexts, 0, nullptr)) {
            AddToIndexes(previous_, row, indexes);
        }
    }
    pending_.ClearValues();
    return ok;
}

bool CTableManager::TakeUnreadTexts(const CTableRowUpdateInfo& read, bool have_read) {
    for (auto* value = pending_.GetFirstValue(); value != nullptr;
         value = pending_.GetNextValue()) {
        if (!value->TextUnread() || value->changed) {
            continue;
        }
        const CTableRowUpdateInfoValue* stored =
            have_read ? read.FindValue(value->column->GetID()) : nullptr;
        if (stored != nullptr && stored->text_id == value->text_id && !stored->TextUnread()) {
            value->text = stored->stored_text;
            value->stored_text = stored->stored_text;
            value->stored_text_id = value->text_id;
        } else if (stored == nullptr || stored->text_id != value->text_id) {
            pending_.EndValueIteration();
            return false;
        }
    }
    pending_.EndValueIteration();
    return true;
}

bool CTableManager::DeleteRow(int64_t row) {
    CLockHold hold(lock_);
    const CDictionaryEntry* entry = dictionary_.GetEntry(row);
    if (entry == nullptr || entry->deleted != 0) {
        return false;
    }
    int64_t location = entry->location;
    int64_t size = entry->size;
    PrepareIndexes();
    pending_.ClearValues();
    // Only the texts index keys are made of: the others go by their ids.
    bool read = ReadRowInto(pending_, row, Unpack::kKeyTexts, 0, nullptr);
    // The row goes first; its texts, index entries and block after it, so a
    // crash never leaves a live row pointing at deleted texts.
    bool ok = dictionary_.DeleteEntry(row);
    if (ok && read) {
        RemoveFromIndexes(pending_, row, IndexedColumns());
        ChangeFoldedIndexes(pending_, row, false);
        for (auto* value = pending_.GetFirstValue(); value != nullptr;
             value = pending_.GetNextValue()) {
            if (value->type == kColumnText && value->text_id != CTableRowUpdateInfoValue::kNoText) {
                text_.DeleteEntry(value->text_id);
            }
        }
        pending_.EndValueIteration();
    }
    ok = ok && data_.FreeBlock(location, size);
    pending_.ClearValues();
    return ok;
}

bool CTableManager::ReadRowInto(CTableRowUpdateInfo& info, int64_t row, Unpack which,
                                int64_t column_id, const CInclusionMap* column_ids,
                                const TextTaker* take_text,
                                const CTableRowUpdateInfo* known_texts) {
    const CDictionaryEntry* entry = dictionary_.GetEntry(row);
    if (entry == nullptr || entry->deleted != 0 || entry->size != info.GetRecordSize() ||
        info.GetBuffer() == nullptr ||
        !data_.ReadBlock(info.GetBuffer(), entry->size, entry->location)) {
        return false;
    }
    // A row's texts lie side by side in the text file: they are read
    // together, in one piece, instead of one read each.
    std::vector<CTableRowUpdateInfoValue*> texts;
    std::vector<int64_t> text_ids;
    for (auto* value = info.GetFirstValue(); value != nullptr; value = info.GetNextValue()) {
        int64_t id = value->column != nullptr ? value->column->GetID() : 0;
        if ((which == Unpack::kOne && id != column_id) ||
            (which == Unpack::kSome && !column_ids->Contains(id))) {
            continue;
        }
        info.UnpackValue(*value);
        if (value->type != kColumnText) {
            continue;
        }
        value->stored_text_id = -1;
        if (value->text_id == CTableRowUpdateInfoValue::kNoText || take_text != nullptr) {
            value->text.Empty();
            value->stored_text.Empty();
        }
        if (value->text_id == CTableRowUpdateInfoValue::kNoText) {
            continue;
        }
        if (which == Unpack::kNoTexts ||
            (which == Unpack::kKeyTexts && !value->column->IsIndexed() &&
             !value->column->GetFoldedIndex().IsBuilt())) {
            value->text.Empty();
            value->stored_text.Empty();
            continue;
        }
        // A text another row info already read under the same id is copied.
        const CTableRowUpdateInfoValue* known =
            known_texts != nullptr && take_text == nullptr ? known_texts->FindValue(id) : nullptr;
        if (known != nullptr && known->stored_text_id == value->text_id) {
            value->stored_text = known->stored_text;
            value->text = known->stored_text;
            value->stored_text_id = value->text_id;
        } else {
            texts.push_back(value);
            text_ids.push_back(value->text_id);
        }
    }
    info.EndValueIteration();
    if (text_ids.empty()) {
        return true;
    }
    const bool ok =
        text_.GetTextBytes(text_ids, [&](size_t index, const CTextManager::TextBytes& text) {
            CTableRowUpdateInfoValue* value = texts[index];
            if (take_text != nullptr) {
                return (*take_text)(value->column != nullptr ? value->column->GetID() : 0, text);
            }
            text.CopyTo(value->stored_text);
            value->text = value->stored_text;
            value->stored_text_id = value->text_id;
            return true;
        });
    if (!ok) {
        // No text of the row is left from an earlier read.
        for (CTableRowUpdateInfoValue* value : texts) {
            value->text.Empty();
            value->stored_text.Empty();
            value->stored_text_id = -1;
        }
    }
    return ok;
}

bool CTableManager::ReadRowIntoPending(int64_t row) {
    CLockHold hold(lock_);
    return ReadRowInto(pending_, row, Unpack::kAll, 0, nullptr);
}

bool CTableManager::ReadRowColumn(int64_t row, int64_t column_id) {
    CLockHold hold(lock_);
    return ReadRowInto(pending_, row, Unpack::kOne, column_id, nullptr);
}

bool CTableManager::ReadRowColumns(int64_t row, const CInclusionMap& column_ids,
                                   const TextTaker& take_text) {
    CLockHold hold(lock_);
    return ReadRowInto(pending_, row, Unpack::kSome, 0, &column_ids, &take_text);
}

int64_t CTableManager::GetFirstRowID() {
    CLockHold hold(lock_);
    for (auto* entry = dictionary_.GetFirstEntry(); entry != nullptr;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted == 0) {
            return entry->id;
        }
    }
    return -1;
}

int64_t CTableManager::GetNextRowID() {
    CLockHold hold(lock_);
    for (auto* entry = dictionary_.GetNextEntry(); entry != nullptr;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted == 0) {
            return entry->id;
        }
    }
    return -1;
}

void CTableManager::EndRowIteration() {
    CLockHold hold(lock_);
    dictionary_.EndIteration();
}

int32_t CTableManager::GetRowCount() {
    CLockHold hold(lock_);
    return dictionary_.GetLiveCount();
}

bool CTableManager::PurgeDeletedRows() {
    CLockHold hold(lock_);
    if (dictionary_.GetEntryCount() == 0 || !dictionary_.NeedsCompaction()) {
        return false;
    }
    pending_.BuildValues();
    previous_.BuildValues();
    bool ok = RewriteStore(dictionary_, data_, nullptr, {});
    if (ok) {
        text_.Compact();
    }
    RefreshFoldedIndexes();
    return ok;
}
