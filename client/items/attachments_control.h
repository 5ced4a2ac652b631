#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/shell/selection_dialog.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/text/brix_string.h"

class CAttachmentsControl;
class CClientDataItem;
class CClientDataItemExternalFileRef;
class CMainFrame;

// One row: an attachment of an item and the control's record of it.
class CAttachmentsControlDisplayEntry : public CColumnViewControlEntry {
public:
    int64_t item_id = -1;
    int64_t attachment_id = -1;
    CClientDataItemExternalFileRef* record = nullptr;
};

// The list of attachments: when added, by whom, name, size and kind. Its
// events and dropped files go to the owning control; F5 loads again.
class CAttachmentsControlDisplay : public CSelectionList {
public:
    enum Column : int32_t { kAdded, kUser, kFileName, kFileSize, kFileType };
    static constexpr int32_t kFileTypeWidth = 40;

    CAttachmentsControlDisplay();

    void SetOwnerControl(CAttachmentsControl* owner) { owner_control_ = owner; }

    bool CreateColumns() override;
    bool LoadImages() override;
    // The file type column is narrow unless stored widths were restored.
    bool AutoSizeColumns() override;
    void Reload() override;
    int64_t GetEntryObjectId(const CColumnViewControlEntry& entry) const override;

    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnDropFiles(const std::vector<CBrixString>& paths, ui::Point point) override;
    void OnDeleteKey() override;
    void OnEntryClicked() override;
    void OnEntryActivated() override;
    void OnContextMenuRequested() override;
    void OnSelectionChanged() override;

private:
    CAttachmentsControl* owner_control_ = nullptr;
};

// The file attachments of one item as a list with a small tool bar: files
// are added through the chooser or dropped on the list, attachments deleted
// and saved into a folder. Adding and deleting change only the records held
// here and raise the modified flag; the owning dialog stores them. The
// control itself only loads the list (request 197) and downloads the data
// of an attachment it saves (195).
class CAttachmentsControl : public CClientNativeDisplayControl {
public:
    static constexpr ui::COLORREF kBackground = 0xF4EEEE;

    CAttachmentsControl();
    ~CAttachmentsControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    // The item whose attachments show; the caller keeps it. Null while an
    // item is being added.
    void SetItem(const CClientDataItem* item) { item_ = item; }
    void SetReadOnly(bool read_only) { read_only_ = read_only; }
    // No tool bar and no context menu; set before Create.
    void SetEmbedded(bool embedded) { embedded_ = embedded; }
    void SetModified(bool modified) { modified_ = modified; }
    bool IsReadOnly() const { return read_only_; }
    bool IsEmbedded() const { return embedded_; }
    bool IsModified() const { return modified_; }
    CAttachmentsControlDisplay& GetDisplay() { return list_; }

    // ---- Records and rows ----
    // The item's attachments from the server, replacing every row and
    // record held (under the wait cursor); true when any was listed.
    bool LoadAttachments();
    // AddFile for each path until one fails, then the rows sorted by the
    // time added; true when all were added.
    bool AddFiles(const std::vector<CBrixString>& paths);
    // A new record read from the file, listed; false (with a message for a
    // file that cannot be opened or is empty) when it was not added.
    virtual bool AddFile(const CBrixString& path);
    // The entry's row and then its record go; false when no row has it.
    virtual bool RemoveAttachment(CAttachmentsControlDisplayEntry* entry);
    // Every row goes; the records stay.
    void RemoveAllRows();
    const std::vector<std::unique_ptr<CClientDataItemExternalFileRef>>& GetAttachments() const {
        return records_;
    }
    // Adds the id of every record the map lacks; true when any was added.
    bool CollectAttachmentIds(std::map<int64_t, CClientDataItemExternalFileRef*>& ids) const;
    // The name, or the name followed by _1, _2 ... when a record already
    // has it (in any case).
    CBrixString MakeUniqueFileName(const CBrixString& name) const;
    bool FileNameExists(const CBrixString& name) const;

    // ---- Commands ----
    bool CanAddAttachments() const;
    bool CanSaveAttachments();
    bool CanDeleteAttachments();
    void OnAddAttachment();
    void OnSaveToLocalDrive();
    void OnDeleteAttachments();
    void OnDropFiles(const std::vector<CBrixString>& paths);
    void RefreshToolBar();

    // ---- The list's events ----
    virtual void OnDeleteKey() {}
    virtual void OnEntryClicked() {}
    virtual void OnEntryActivated() {}
    virtual void ShowContextMenu();
    virtual void OnSelectionChanged() { RefreshToolBar(); }

    // ---- The window ----
    bool Create(ui::Window* parent, int32_t id) override;
    ui::COLORREF GetBackgroundColour() override { return kBackground; }
    // The host places the control.
    bool LayoutInParent() override { return false; }
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnSetFocus(ui::Window* old_focus) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

private:
    // A row for the record; false when its adding user is not cached.
    bool AddRow(CClientDataItemExternalFileRef* record);
    // Back to the first sort (time added, ascending), columns fitted, rows
    // rebuilt.
    void ResortRows();
    // Writes one record's data into the folder; false (after the message)
    // when the file could not be written.
    bool SaveAttachment(CClientDataItemExternalFileRef& record, const CBrixString& folder);
    std::vector<CAttachmentsControlDisplayEntry*> SelectedEntries();

    CMainFrame* frame_ = nullptr;
    const CClientDataItem* item_ = nullptr;
    CAttachmentsControlDisplay list_;
    std::vector<std::unique_ptr<CClientDataItemExternalFileRef>> records_;
    bool read_only_ = false;
    bool embedded_ = false;
    bool modified_ = false;
};
