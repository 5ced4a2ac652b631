#pragma once

#include <cstdint>

#include "admin/catalogue/admin_list_table.h"
#include "admin/shell/ui/admin_column_view_control.h"
#include "desktop/ui/column_view_entry.h"

// One row of an administrator list: the column texts, the image (1 or 2),
// and the 64-bit id of the record it shows (-1 until set).
class CAdminListEntry : public CColumnViewControlEntry {
public:
    int64_t GetRecordId() const { return record_id_; }
    void SetRecordId(int64_t id) { record_id_ = id; }

private:
    int64_t record_id_ = -1;
};

// What a list tells the panel or dialog that holds it.
class CAdminListOwner {
public:
    virtual ~CAdminListOwner() = default;
    virtual void OnListDeleteKey() {}
    virtual void OnListInsertKey() {}
    virtual void OnListRowClicked() {}
    virtual void OnListSelectionChanged() {}
    virtual void OnListRowDoubleClicked() {}
    virtual void OnListRowRightClicked() {}
    virtual void OnListEscapeKey() {}
};

// The list of every administrator panel and selection dialog: its columns,
// row images and stored column layout come from its row of the list table.
// Delete, Insert, Escape, a click, a double-click (and Enter) and a right-click go
// to the owner; F5 reloads the list under the wait cursor.
class CAdminListDisplay : public CAdminColumnViewControl {
public:
    explicit CAdminListDisplay(EAdminList list);

    EAdminList GetList() const { return list_; }
    void SetListOwner(CAdminListOwner* owner) { owner_ = owner; }

    // Reloads the records and the rows; false when nothing was asked.
    virtual bool RefreshList() { return false; }
    // RefreshList with the wait cursor on.
    bool RefreshListWithWaitCursor();

    // The first selected row in list order; null for none.
    CAdminListEntry* GetFirstSelectedRow();
    // Its record id; -1 when none is selected.
    int64_t GetFirstSelectedRecordId();
    CAdminListEntry* FindRowByRecordId(int64_t id);
    // Selects the row of the record (alone) and brings it into view.
    bool SelectRecordRow(int64_t id);
    // Rows re-laid out and repainted after a change of their texts.
    void RelayoutRows();

    int32_t GetColumnLayoutOptionId() const override;
    // Widths the list sets itself (the last column stretched to the
    // window, the columns laid out when the list is made or resized) are
    // not stored: only the administrator's own changes and Ctrl+W are.
    bool SetColumnLayout(const CBrixString& text) override;
    bool LayoutChildren() override;
    bool StretchLastColumn() override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool CreateColumns() override;
    bool LoadImages() override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnDeleteKey() override;
    void OnInsertKey() override;
    void OnEntryClicked() override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override;
    void OnContextMenuRequested() override;

protected:
    // The row images of a bitmap of 16-pixel images.
    bool LoadRowImages(int32_t bitmap);

private:
    EAdminList list_;
    CAdminListOwner* owner_ = nullptr;
    // Depth of the list's own width changes under way.
    int32_t own_layout_ = 0;
};

// Whether the window behind a handle still exists. A request's wait and a
// modal dialog run the message loop, in which a dropped connection may
// close the panel that started them.
inline bool IsWindowAlive(const ui::WindowHandle& handle) {
    const auto anchor = handle.lock();
    return anchor != nullptr && anchor->window != nullptr;
}

// The wait cursor over a window while the holder lives.
class CWaitCursorScope {
public:
    explicit CWaitCursorScope(ui::Window* window);
    ~CWaitCursorScope();
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    ui::Window* window_;
};
