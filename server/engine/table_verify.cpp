// The integrity check of one table: rows, their texts and the indexes.
#include <vector>

#include "server/engine/database_integrity.h"
#include "server/engine/table_manager.h"

// Works in stages and returns the first code found: dictionary entries, then row records with
// their texts, then indexes. A row or text error returns before any rebuild, since the indexes are
// rebuilt from the rows and cannot repair them.
int32_t CTableManager::Verify() {
    CLockHold hold(lock_);
    // Purging first means that a deleted entry met in the walk below is an error and not just a
    // row waiting for the purge.
    PurgeDeletedRows();
    CTableRowUpdateInfo scratch;
    scratch.SetTable(this);
    scratch.BuildValues();
    int32_t code = kIntegrityOk;
    std::vector<int64_t> rows;
    for (auto* entry = dictionary_.GetFirstEntry(); entry != nullptr && code == kIntegrityOk;
         entry = dictionary_.GetNextEntry()) {
        if (entry->deleted != 0) {
            code = kIntegrityDeletedListed;
        } else {
            rows.push_back(entry->id);
        }
    }
    dictionary_.EndIteration();
    for (size_t i = 0; i < rows.size() && code == kIntegrityOk; ++i) {
        const CDictionaryEntry* entry = dictionary_.GetEntry(rows[i]);
        // The size is compared before the read because the buffer holds exactly one record; a
        // larger entry would be read past its end. The buffer is null when BuildValues failed or
        // the table has no columns.
        if (entry == nullptr || entry->size != scratch.GetRecordSize() ||
            scratch.GetBuffer() == nullptr ||
            !data_.ReadBlock(scratch.GetBuffer(), entry->size, entry->location)) {
            code = kIntegrityRowUnreadable;
            break;
        }
        for (CTableColumn* column = GetFirstColumn(); column != nullptr && code == kIntegrityOk;
             column = GetNextColumn()) {
            // Other types keep their whole value in the record, so there is nothing further to
            // look up for them.
            if (column->GetType() != kColumnText) {
                continue;
            }
            CTableRowUpdateInfoValue* value = scratch.FindValue(column->GetID());
            if (value == nullptr) {
                code = kIntegrityTextMissing;
                break;
            }
            scratch.UnpackValue(*value);
            if (value->type != kColumnText) {
                code = kIntegrityTextWrongType;
            } else if (value->text_id != CTableRowUpdateInfoValue::kNoText) {
                const CDictionaryEntry* text_entry = text_.GetDictionary().GetEntry(value->text_id);
                CBrixString first;
                CBrixString again;
                if (text_entry == nullptr || !text_.GetText(value->text_id, first)) {
                    code = kIntegrityTextMissing;
                } else if (text_entry->deleted != 0) {
                    code = kIntegrityTextDeleted;
                } else if (!text_.GetText(value->text_id, again)) {
                    // The second read must give the same string as the first; two readable but
                    // different results are reported as kIntegrityTextDiffers.
                    code = kIntegrityTextMissing;
                } else if (!(first == again)) {
                    code = kIntegrityTextDiffers;
                }
            }
        }
        // Reached after a break as well as after a full walk, so the table's column cursor is
        // released either way.
        EndColumnIteration();
    }
    if (code != kIntegrityOk) {
        return code;
    }
    code = VerifyIndexes();
    if (code != kIntegrityOk) {
        // The rebuild's own result is not used: the second check decides the code, and there is no
        // third attempt.
        RebuildIndexes();
        code = VerifyIndexes();
    }
    return code;
}

int32_t CTableManager::VerifyIndexes() {
    CLockHold hold(lock_);
    OpenIndexes();
    // Copied out first so that the table's column cursor is free again when BuildValues walks the
    // columns below.
    std::vector<CTableColumn*> columns;
    for (CTableColumn* column = GetFirstColumn(); column != nullptr; column = GetNextColumn()) {
        columns.push_back(column);
    }
    EndColumnIteration();
    if (columns.empty()) {
        return kIntegrityNoColumns;
    }
    CTableRowUpdateInfo scratch;
    scratch.SetTable(this);
    scratch.BuildValues();
    int64_t live_rows = dictionary_.GetLiveCount();
    for (CTableColumn* column : columns) {
        if (!column->IsIndexed()) {
            continue;
        }
        CIndexManager& index = column->GetIndex();
        index.EnsureOpen();
        CLockHold hold_index(index.GetLock());
        // An index holds one entry per live row, so 9 entries for 10 live rows fail here without
        // reading a row.
        if (index.GetEntryCount() != live_rows) {
            return kIntegrityIndexCount;
        }
        // For a volatile index the count is the whole check; its keys are not compared with the
        // rows.
        if (index.IsVolatile()) {
            continue;
        }
        int32_t code = kIntegrityOk;
        for (CIndexManagerContainer* container = index.GetFirstContainer();
             container != nullptr && code == kIntegrityOk; container = index.GetNextContainer()) {
            for (int64_t row : container->GetRowList()) {
                const CDictionaryEntry* entry = row == -1 ? nullptr : dictionary_.GetEntry(row);
                if (entry == nullptr || entry->deleted != 0) {
                    code = kIntegrityIndexNoRow;
                    break;
                }
                if (!ReadRowInto(scratch, row, Unpack::kOne, column->GetID(), nullptr)) {
                    code = kIntegrityIndexRowUnreadable;
                    break;
                }
                const CTableRowUpdateInfoValue* value = scratch.FindValue(column->GetID());
                if (value == nullptr) {
                    continue;
                }
                if (value->type != column->GetType()) {
                    code = kIntegrityIndexWrongType;
                    break;
                }
                // The key is worked out again from the stored row: a row whose integer is now 5
                // but which is listed under key 7 fails here.
                if (value->GetKey() != container->GetKey()) {
                    code = kIntegrityIndexWrongKey;
                    break;
                }
            }
        }
        // The iteration is ended before the code is returned, so an error does not leave the
        // index's container cursor in mid-walk.
        index.EndContainerIteration();
        if (code != kIntegrityOk) {
            return code;
        }
    }
    return kIntegrityOk;
}
