#pragma once

#include <cstdint>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/record_map.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"

// The list of a catalogue panel. The records live in the list, in a map by
// id that owns them; each row shows one record.
template <class Traits>
class CCatalogueDisplay : public CAdminListDisplay {
public:
    using Record = typename Traits::Record;

    explicit CCatalogueDisplay(EAdminList list = Traits::Kind().list) : CAdminListDisplay(list) {
        SetMultipleSelection(true);
    }
    ~CCatalogueDisplay() override = default;

    // The row of a record, not yet sorted into place.
    bool AddRow(const Record& record) {
        auto* row = new CAdminListEntry;
        row->SetRecordId(RecordId(record));
        WriteRow(*row, record);
        return AddEntry(row);
    }
    // Rewrites the texts and the image of the record's row.
    bool UpdateRow(const Record& record) {
        CAdminListEntry* row = FindRowByRecordId(RecordId(record));
        if (row == nullptr) {
            return false;
        }
        WriteRow(*row, record);
        return true;
    }
    void DeleteAllRecords() {
        RemoveAllEntries();
        records_.RemoveAll();
    }
    // Rows for every record, sorted by the current sort column and fitted.
    void FillList() {
        const int32_t column = GetSortColumn();
        const bool descending = GetSortDescending() != 0;
        RemoveAllEntries();
        SetSortColumn(column);
        SetSortDescending(descending);
        records_.ForEach([this](Record& record) { AddRow(record); });
        RebuildDisplayList();
        AutoSizeColumns();
        RelayoutRows();
    }
    // The records again from the server (a failed request leaves the list
    // empty, without a message).
    bool RefreshList() override {
        SetRedraw(false);
        DeleteAllRecords();
        bool loaded = false;
        if (CMainFrame* frame = GetMainFrame()) {
            const ui::WindowHandle self = GetHandle();
            CWaitCursorScope wait(this);
            CBrixList list;
            loaded = ListRecords(frame->GetAdminInterface(), list);
            if (!IsWindowAlive(self)) {
                DeleteOwnedRecords<Record>(list);
                return false;
            }
            for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
                auto* record = static_cast<Record*>(value);
                if (KeepRecord(*record)) {
                    records_.Insert(RecordId(*record), record);
                } else {
                    delete record;
                }
            }
        }
        FillList();
        SetRedraw(true);
        return loaded;
    }
    // Takes the record: into the map (replacing one of the id), a row for
    // it, and that row selected.
    bool AddOrReplaceRecord(int64_t id, Record* record) {
        if (CAdminListEntry* old = FindRowByRecordId(id)) {
            RemoveEntry(old->GetId(), false);
        }
        if (!records_.Insert(id, record)) {
            return false;
        }
        AddRow(*record);
        RebuildDisplayList();
        return SelectRecordRow(id);
    }
    // Deletes the record and fills the list again.
    bool RemoveRecord(int64_t id) {
        if (!records_.Remove(id)) {
            return false;
        }
        FillList();
        return true;
    }
    Record* FindRecord(int64_t id) { return records_.Find(id); }
    // The record of the first selected row in list order; null for none.
    Record* GetFirstSelectedRecord() {
        const int64_t id = GetFirstSelectedRecordId();
        return id != -1 ? FindRecord(id) : nullptr;
    }
    CRecordMap<Record>& GetRecords() { return records_; }

protected:
    // The list request; the kind's own by default.
    virtual bool ListRecords(CAdminInterface& server, CBrixList& list) {
        return Traits::List(server, list);
    }
    // The id the record is kept and found by: the base's ID by default;
    // the account records keep theirs in a field of their own.
    virtual int64_t RecordId(const Record& record) const { return record.ID; }
    // Whether a listed record is kept; every one by default.
    virtual bool KeepRecord(const Record&) { return true; }
    virtual CBrixString GetColumnText(const Record& record, int32_t column) {
        return Traits::ColumnText(record, column);
    }
    virtual int32_t GetRowImage(const Record& record) { return Traits::RowImage(record); }

private:
    void WriteRow(CAdminListEntry& row, const Record& record) {
        for (int32_t column = 0; column < GetColumnCount(); ++column) {
            row.SetColumnText(column, GetColumnText(record, column));
        }
        row.SetImage(GetRowImage(record));
    }

    CRecordMap<Record> records_;
};
