/*
 * Shows the attachments of an item in a list and lets the user add, save and delete them. The
 * control owns the records in records_, and each row borrows a pointer to one of them, so a row
 * has to go before its record does. The list passes keys, clicks and drops to the control. Loading
 * fetches the records from the server, and the contents of a file follow only when it is saved.
 * Adding and deleting change just the rows and records held here and set modified_; no request to
 * the server goes out for them.
 */
#include "client/items/attachments_control.h"

#include <algorithm>

#include "client/items/list_host_painting.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/attachment_file_name.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "desktop/ui/browse_for_file.h"
#include "desktop/ui/browse_for_folder.h"
#include "desktop/ui/delete_question.h"
#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "foundation/files/text_file_manager.h"
#include "foundation/storage/checksum.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/number_text.h"
#include "foundation/time/date_text.h"
#include "platform/ui/cursor.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/tool_bar.h"

namespace {

// Text of the type column for a record's DataType; a value outside 0 to 2 gives an empty cell.
CBrixString FileKindText(int32_t kind) {
    switch (kind) {
    case 0: return ui::Resources::String(kStringAnsiText);
    case 1: return ui::Resources::String(kStringUnicodeText);
    case 2: return ui::Resources::String(kStringBinary);
    default: return CBrixString();
    }
}

}  // namespace

// ---- The list ----

CAttachmentsControlDisplay::CAttachmentsControlDisplay()
    : CSelectionList(kClientOptionAttachmentsColumnLayout) {
    SetBorder(false);
    SetMultipleSelection(true);
}

bool CAttachmentsControlDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    bool ok = AddColumnByStringId(kStringAttachmentAdded, Column::kDate);
    // The call stands before "&& ok", so one column that fails does not keep the later ones from
    // being added, while the result still reports the failure.
    ok = AddColumnByStringId(kStringAttachmentUser, Column::kText) && ok;
    ok = AddColumnByStringId(kStringAttachmentFileName, Column::kText) && ok;
    ok = AddColumnByStringId(kStringAttachmentFileSize, Column::kNumber) && ok;
    return AddColumnByStringId(kStringAttachmentFileType, Column::kText) && ok;
}

bool CAttachmentsControlDisplay::LoadImages() { return LoadRowImages(kBitmapAttachmentRows); }

bool CAttachmentsControlDisplay::AutoSizeColumns() {
    if (!CSelectionList::AutoSizeColumns()) {
        return false;
    }
    // Set after the base class has sized the columns, so that the fixed width is the one that
    // stays.
    SetColumnWidth(kFileType, kFileTypeWidth);
    return true;
}

void CAttachmentsControlDisplay::Reload() {
    // The control's destructor clears this pointer, hence the test here and in the forwarding
    // methods below.
    if (owner_control_ != nullptr) {
        owner_control_->LoadAttachments();
    }
}

int64_t CAttachmentsControlDisplay::GetEntryObjectId(const CColumnViewControlEntry& entry) const {
    // An entry of another class yields -1 instead of being read as an attachment row.
    const auto* row = dynamic_cast<const CAttachmentsControlDisplayEntry*>(&entry);
    return row != nullptr ? row->attachment_id : -1;
}

void CAttachmentsControlDisplay::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    CSelectionList::OnKeyDown(key, repeat, flags);
    // A key can change the selection, on which the save and delete buttons depend.
    if (owner_control_ != nullptr) {
        owner_control_->RefreshToolBar();
    }
}

void CAttachmentsControlDisplay::OnDropFiles(const std::vector<CBrixString>& paths, ui::Point) {
    if (owner_control_ != nullptr) {
        owner_control_->OnDropFiles(paths);
    }
}

void CAttachmentsControlDisplay::OnDeleteKey() {
    if (owner_control_ != nullptr) owner_control_->OnDeleteKey();
}
void CAttachmentsControlDisplay::OnEntryClicked() {
    if (owner_control_ != nullptr) owner_control_->OnEntryClicked();
}
void CAttachmentsControlDisplay::OnEntryActivated() {
    if (owner_control_ != nullptr) owner_control_->OnEntryActivated();
}
void CAttachmentsControlDisplay::OnContextMenuRequested() {
    if (owner_control_ != nullptr) owner_control_->ShowContextMenu();
}
void CAttachmentsControlDisplay::OnSelectionChanged() {
    if (owner_control_ != nullptr) owner_control_->OnSelectionChanged();
}

// ---- The control: records and rows ----

CAttachmentsControl::CAttachmentsControl() {
    SetBorder(false);
    list_.SetOwnerControl(this);
}

CAttachmentsControl::~CAttachmentsControl() {
    // The rows point at the records: they go first.
    list_.RemoveAllEntries();
    // The list is a member and is destroyed only after this body has run. Without an owner it can
    // no longer call into a control that is being torn down.
    list_.SetOwnerControl(nullptr);
}

void CAttachmentsControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

// Builds the row for a record that stays owned by the caller. It fails when the frame does not
// know the user who created the record; LoadAttachments and AddFile then drop the record, so such
// an attachment is neither listed nor kept.
bool CAttachmentsControl::AddRow(CClientDataItemExternalFileRef* record) {
    const CClientDataUser* user = frame_ != nullptr ? frame_->FindUser(record->CreationUserID) : nullptr;
    if (user == nullptr) {
        return false;
    }
    auto* entry = new CAttachmentsControlDisplayEntry;
    entry->item_id = record->ItemID;
    entry->attachment_id = record->ID;
    // The pointer stays valid when the caller moves its unique_ptr into records_, because the move
    // changes the owner and not the address of the record.
    entry->record = record;
    entry->SetImage(1);
    entry->SetColumnText(CAttachmentsControlDisplay::kAdded,
                         FormatDateText(record->RecordCreationTimestamp, true, false));
    entry->SetColumnText(CAttachmentsControlDisplay::kUser, user->FullName);
    entry->SetColumnText(CAttachmentsControlDisplay::kFileName, record->DisplayFilename);
    entry->SetColumnText(CAttachmentsControlDisplay::kFileSize, FormatInt64Grouped(record->OriginalFileSize));
    entry->SetColumnText(CAttachmentsControlDisplay::kFileType, FileKindText(record->DataType));
    return list_.AddEntry(entry);
}

// Returns the list to ascending order by date added, whatever column it was sorted by before.
// AddRow does no sorting, so whoever adds rows calls this once after the last one.
void CAttachmentsControl::ResortRows() {
    list_.SetSortColumn(CAttachmentsControlDisplay::kAdded);
    list_.SetSortDescending(false);
    list_.UpdateHeaderSortMark(CAttachmentsControlDisplay::kAdded);
    list_.AutoSizeColumns();
    list_.RebuildDisplayList();
    // Without a window the rows are still sorted, and only layout and painting are left out.
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
        list_.Invalidate();
    }
}

// True means that at least one row was listed, so false covers an item without attachments as well
// as a missing frame.
bool CAttachmentsControl::LoadAttachments() {
    if (frame_ == nullptr) {
        return false;
    }
    SetCursorShape(ui::CursorShape::Wait);
    // A load replaces what was shown: kept rows would pile up, and their
    // stale names would make MakeUniqueFileName rename new files.
    list_.RemoveAllEntries();
    records_.clear();
    list_.WidenColumnsToTitles();
    bool listed = false;
    // Without an item, or with one whose ID is -1, there is nothing to ask the server for, and the
    // list is just left empty.
    if (item_ != nullptr && item_->ID != -1) {
        CBrixList reply;
        frame_->GetClientInterface()->GetItemAttachments(item_->ID, -1, reply);
        while (void* value = reply.RemoveHead()) {
            // The reply hands over raw pointers. Wrapping each one at once means that a record the
            // test below turns away is freed at the end of the pass.
            std::unique_ptr<CClientDataItemExternalFileRef> record(
                static_cast<CClientDataItemExternalFileRef*>(value));
            // Only records of DisplayType 0 belong in this list; AddFile gives its new records the
            // same value.
            if (record->DisplayType == 0 && AddRow(record.get())) {
                records_.push_back(std::move(record));
                listed = true;
            }
        }
    }
    ResortRows();
    RepositionControlBars();
    SetCursorShape(ui::CursorShape::Arrow);
    return listed;
}

// Reads a whole file into a new record and adds its row; records_ receives the record only after
// every step has succeeded. A file that cannot be opened or has no contents is reported to the
// user, the other failures only through the result. Sorting is left to the caller.
bool CAttachmentsControl::AddFile(const CBrixString& path) {
    if (frame_ == nullptr || !FileExists(path)) {
        return false;
    }
    auto record = std::make_unique<CClientDataItemExternalFileRef>();
    // Checked against records_, which already holds the files added earlier in the same batch, so
    // two files of the same name from different folders get different names.
    record->DisplayFilename = MakeUniqueFileName(GetFileNamePart(path));
    record->ItemID = item_ != nullptr ? item_->ID : -1;
    CFileInterface file;
    if (!file.OpenForRead(path)) {
        frame_->ShowMessageBox(this, FormatMessageText(kStringFileCannotBeOpened, path), ui::MB_ICONERROR);
        return false;
    }
    const int64_t size = file.GetSize();
    if (size <= 0) {
        frame_->ShowMessageBox(this, FormatMessageText(kStringFileZeroLength, path), ui::MB_ICONERROR);
        return false;
    }
    // The protocol carries 32-bit lengths.
    if (size > INT32_MAX) {
        return false;
    }
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    // The limit above keeps the narrowing of the length to 32 bits lossless.
    if (!file.Read(data.get(), static_cast<int32_t>(size), nullptr, true)) {
        return false;
    }
    record->OriginalFileSize = size;
    record->DisplayType = 0;
    // Checksum and text kind are computed while the local pointer still holds the bytes; the
    // release below empties it.
    record->FileDataCRC = Crc64(data.get(), static_cast<size_t>(size), ~0ULL, false);
    record->DataType = DetectTextKind(data.get(), size);
    record->CreationUserID = frame_->GetLoggedInUserId();
    // Gives up the local ownership, so that the bytes live on in the record when this method
    // returns.
    record->Data = data.release();
    if (!AddRow(record.get())) {
        return false;
    }
    records_.push_back(std::move(record));
    return true;
}

// Stops at the first file that fails, and the files added before it stay. With three paths of
// which the second fails, the first is kept and the third is not tried.
bool CAttachmentsControl::AddFiles(const std::vector<CBrixString>& paths) {
    bool all = true;
    for (const CBrixString& path : paths) {
        if (!AddFile(path)) {
            all = false;
            break;
        }
    }
    // Needed after a failure too, since the files before it already have rows.
    ResortRows();
    return all;
}

// Removes one row together with its record. False means that the entry was null or its id is not
// in the list, and nothing was changed then.
bool CAttachmentsControl::RemoveAttachment(CAttachmentsControlDisplayEntry* entry) {
    if (entry == nullptr || list_.FindEntryById(entry->GetId()) == nullptr) {
        return false;
    }
    // Taken before the row is removed, because the entry is not to be touched after that.
    CClientDataItemExternalFileRef* record = entry->record;
    list_.RemoveEntry(entry->GetId(), false);
    // Matched by address and not by ID, because AddFile assigns no ID and several new records
    // could share the same one. The erase also frees the record.
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [record](const auto& held) { return held.get() == record; }),
                   records_.end());
    return true;
}

// Drops only the rows. The records stay, so CollectAttachmentIds and FileNameExists still see
// them.
void CAttachmentsControl::RemoveAllRows() { list_.RemoveAllEntries(); }

// Adds the records to the caller's map without giving up ownership, so the pointers are good only
// while records_ holds them. An ID already in the map keeps its first record. If the map holds 4
// and the records are 4 and 9, only 9 is added and the result is true.
bool CAttachmentsControl::CollectAttachmentIds(
    std::map<int64_t, CClientDataItemExternalFileRef*>& ids) const {
    bool added = false;
    for (const auto& record : records_) {
        added = ids.emplace(record->ID, record.get()).second || added;
    }
    return added;
}

// Case is ignored, so "Report.txt" and "REPORT.TXT" count as the same name.
bool CAttachmentsControl::FileNameExists(const CBrixString& name) const {
    return std::any_of(records_.begin(), records_.end(), [&name](const auto& record) {
        return record->DisplayFilename.CompareNoCase(name) == 0;
    });
}

// The number goes behind the whole name, extension included: if "a.txt" is taken the result is
// "a.txt_1", and if that is taken too, "a.txt_2". An empty name comes back unchanged.
CBrixString CAttachmentsControl::MakeUniqueFileName(const CBrixString& name) const {
    if (name.IsEmpty() || !FileNameExists(name)) {
        return name;
    }
    // The loop needs no upper bound, because records_ is finite and some number is therefore free.
    for (int32_t n = 1;; ++n) {
        CBrixString suffix;
        suffix.Format("_%ld", static_cast<long>(n));
        const CBrixString candidate = name + suffix;
        if (!FileNameExists(candidate)) {
            return candidate;
        }
    }
}

// Copies the selected rows into a vector, so that callers can ask questions or remove entries
// without walking the list at the same time.
std::vector<CAttachmentsControlDisplayEntry*> CAttachmentsControl::SelectedEntries() {
    std::vector<CAttachmentsControlDisplayEntry*> rows;
    list_.ForEachSelectedEntry([&rows](CColumnViewControlEntry* entry) {
        if (auto* row = dynamic_cast<CAttachmentsControlDisplayEntry*>(entry)) {
            rows.push_back(row);
        }
        return false;
    });
    return rows;
}

// ---- Commands ----

bool CAttachmentsControl::CanAddAttachments() const {
    // Without an item there are no rights to ask the frame about, and read_only_ alone decides.
    return frame_ != nullptr && !read_only_ && (item_ == nullptr || frame_->CanEditItem(item_));
}

bool CAttachmentsControl::CanSaveAttachments() {
    // Saving needs a selection but no right to edit the item, as it leaves the item unchanged.
    return frame_ != nullptr && !read_only_ && list_.GetSelectedCount() > 0;
}

bool CAttachmentsControl::CanDeleteAttachments() {
    return CanAddAttachments() && list_.GetSelectedCount() > 0;
}

void CAttachmentsControl::RefreshToolBar() {
    // Create makes no tool bar for an embedded control, so there may be none to update.
    if (ui::ToolBar* bar = GetToolBar()) {
        bar->UpdateCommands();
    }
}

void CAttachmentsControl::OnAddAttachment() {
    if (frame_ == nullptr) {
        RefreshToolBar();
        return;
    }
    CBrowseForFile chooser;
    chooser.owner_window = this;
    const CBrixString chosen = chooser.BrowseForOpen(CBrixString("All Files|*.*"), true);
    if (!chosen.IsEmpty() && chooser.chosen_files.GetCount() > 0) {
        SetCursorShape(ui::CursorShape::Wait);
        for (void* value = chooser.chosen_files.BeginIteration(); value != nullptr;
             value = chooser.chosen_files.NextInIteration()) {
            const CBrixString& path = *static_cast<const CBrixString*>(value);
            if (FileExists(path)) {
                AddFile(path);  // a file that fails does not stop the others
            }
        }
        chooser.chosen_files.EndIteration();
        // One sort after the loop covers all the files added in it.
        ResortRows();
        SetCursorShape(ui::CursorShape::Arrow);
        Redraw();
        modified_ = true;
    }
    RefreshToolBar();
}

void CAttachmentsControl::OnDropFiles(const std::vector<CBrixString>& paths) {
    if (item_ != nullptr && (frame_ == nullptr || !frame_->CanEditItem(item_))) {
        return;
    }
    // Blank and missing paths are sorted out beforehand, since AddFiles would stop at the first of
    // them.
    std::vector<CBrixString> files;
    // Taken by value because trimming changes the path.
    for (CBrixString path : paths) {
        path.TrimLeft();
        path.TrimRight();
        if (!path.IsEmpty() && FileExists(path)) {
            files.push_back(path);
        }
    }
    AddFiles(files);
    Redraw();
    modified_ = true;
}

// Writes the data of one record, which must be loaded by now, to a file. The folder has to end
// with a separator, because the name is simply appended. False is returned only after the user has
// seen an error message.
bool CAttachmentsControl::SaveAttachment(CClientDataItemExternalFileRef& record,
                                         const CBrixString& folder) {
    // The server's name is confined to the chosen folder.
    const CBrixString name = GetAttachmentSaveName(record.DisplayFilename);
    // An empty name means that nothing usable was left of the record's file name; the message then
    // shows the original one.
    if (name.IsEmpty()) {
        frame_->ShowMessageBox(this, FormatMessageText(kStringFileNotSaved, folder + record.DisplayFilename),
                               ui::MB_ICONERROR);
        return false;
    }
    const CBrixString target = folder + name;
    if (PathExists(target) &&
        frame_->ShowMessageBox(this, FormatMessageText(kStringFileExistsQuestion, target),
                               ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES) {
        return true;  // skipped, not failed
    }
    CFileInterface file;
    // The chain ends at the first step that fails, and a failing Close counts as a file that was
    // not saved.
    const bool written =
        file.CreateNew(target) &&
        file.Write(record.Data, static_cast<int32_t>(record.OriginalFileSize), nullptr) && file.Close();
    if (!written) {
        frame_->ShowMessageBox(this, FormatMessageText(kStringFileNotSaved, target), ui::MB_ICONERROR);
    }
    return written;
}

void CAttachmentsControl::OnSaveToLocalDrive() {
    const std::vector<CAttachmentsControlDisplayEntry*> rows = SelectedEntries();
    if (frame_ == nullptr || rows.empty()) {
        return;
    }
    CBrowseForFolder chooser;
    chooser.owner_window = this;
    chooser.title_string_id = kStringSelectSaveFolder;
    CBrixString folder = chooser.Browse();
    if (IsInInstallationFolder(folder)) {
        frame_->ShowMessageBox(this, FormatMessageText(kStringFolderInInstallation, folder),
                               ui::MB_ICONERROR);
    } else if (PathExists(folder)) {
        // SaveAttachment appends the name directly: "/home/docs" becomes "/home/docs/", while a
        // folder already ending in the separator stays as it is.
        if (folder.GetLastChar() != '/') {
            folder.AppendAnsi("/");
        }
        bool failed = false;
        for (CAttachmentsControlDisplayEntry* row : rows) {
            CClientDataItemExternalFileRef* record = row->record;
            if (record == nullptr) {
                continue;
            }
            // Files added in this control carry their data already. For loaded records it is
            // fetched on the first save and stays in the record, so a second save does not ask the
            // server again.
            if (record->Data == nullptr) {
                frame_->GetClientInterface()->GetItemAttachmentData(record->ItemID, -1, record->ID, *record);
            }
            if (record->Data == nullptr || record->OriginalFileSize <= 0) {
                continue;  // not downloaded: skipped without a word
            }
            // The first failure ends the whole run and suppresses the closing message; files
            // written before it stay in the folder.
            if (!SaveAttachment(*record, folder)) {
                failed = true;
                break;
            }
        }
        if (!failed) {
            frame_->ShowMessageBox(this, FormatMessageText(kStringFilesSaved, folder),
                                   ui::MB_ICONINFORMATION);
        }
    }
    Redraw();
    RefreshToolBar();
}

void CAttachmentsControl::OnDeleteAttachments() {
    const std::vector<CAttachmentsControlDisplayEntry*> rows = SelectedEntries();
    // The order of the tests matters: rows.front() in the question needs at least one row, and the
    // user is asked last.
    if (frame_ != nullptr && !rows.empty() &&
        frame_->ShowMessageBox(this,
                               DeleteQuestion(kStringDeleteAttachmentQuestion,
                                              rows.front()->GetColumnText(
                                                  CAttachmentsControlDisplay::kFileName),
                                              kStringDeleteAttachmentsQuestion, rows.size()),
                               ui::MB_YESNO | ui::MB_ICONERROR) == ui::IDYES) {
        for (CAttachmentsControlDisplayEntry* row : rows) {
            RemoveAttachment(row);
        }
        // RemoveAttachment does not rebuild the display, so this is done once after the last row.
        list_.RebuildDisplayList();
        list_.UpdateScrollBarsAndLayout();
        Redraw();
        list_.Invalidate();
        modified_ = true;
    }
    RefreshToolBar();
}

void CAttachmentsControl::ShowContextMenu() {
    ui::Menu menu;
    // Embedded, the control offers no menu, just as Create gives it no tool bar.
    if (frame_ == nullptr || embedded_ || !menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kAttachmentsPopupPosition);
    popup.EnableMenuItem(kCommandAddAttachment, CanAddAttachments());
    popup.EnableMenuItem(kCommandSaveToLocalDrive, CanSaveAttachments());
    popup.EnableMenuItem(kCommandDeleteAttachments, CanDeleteAttachments());
    const ui::Point at = ui::GetCursorPos();
    // A result of 0 means that the menu was closed without a choice.
    const int32_t chosen = frame_->TrackPopupMenu(popup, at.x, at.y, this);
    if (chosen != 0) {
        // Posted instead of run here, so the command takes the same way through OnCommand as one
        // from the tool bar, and its condition is tested again there.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(chosen, 0), 0);
    }
}

// ---- The window ----

bool CAttachmentsControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    if (!embedded_) {
        CreateToolBar(kStringAttachmentsToolBar, kToolBarAttachments, kBitmapAttachmentsToolBar,
                      kBitmapAttachmentsToolBarHot, kBitmapAttachmentsToolBarDisabled, 0, 20);
        for (int32_t command : {kCommandAddAttachment, kCommandDeleteAttachments, kCommandSaveToLocalDrive}) {
            SetToolBarButtonText(command);
        }
    }
    list_.SetMainFrame(frame_);
    if (!list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    // Files are dropped on the list's window, which must exist by now; its OnDropFiles passes them
    // on to this control.
    list_.DragAcceptFiles(true);
    RefreshToolBar();
    return true;
}

void CAttachmentsControl::OnPaint(ui::DC& dc) { PaintAroundList(*this, list_, dc); }

void CAttachmentsControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // The bars are placed before the list is resized, so that the list is fitted to the space they
    // leave.
    RepositionControlBars();
    ResizeDisplay(*this, list_);
}

void CAttachmentsControl::OnSetFocus(ui::Window*) {
    // The list handles the keys, so it gets the focus as soon as its window exists.
    if (list_.IsWindow()) {
        list_.SetFocus();
    }
    RefreshToolBar();
}

// Each attachment command tests its condition again, because the selection or the rights may have
// changed since the button or menu was updated. A refused command still returns true: it counts as
// handled and does not go on to the base class.
bool CAttachmentsControl::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandAddAttachment:
        if (CanAddAttachments()) OnAddAttachment();
        return true;
    case kCommandSaveToLocalDrive:
        if (CanSaveAttachments()) OnSaveToLocalDrive();
        return true;
    case kCommandDeleteAttachments:
        if (CanDeleteAttachments()) OnDeleteAttachments();
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpAttachments);
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

// Uses the same conditions as OnCommand and the context menu, so that a button is enabled exactly
// when its command would run. A new restriction belongs in the shared methods, not here.
bool CAttachmentsControl::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandAddAttachment:
        state.Enable(CanAddAttachments());
        return true;
    case kCommandSaveToLocalDrive:
        state.Enable(CanSaveAttachments());
        return true;
    case kCommandDeleteAttachments:
        state.Enable(CanDeleteAttachments());
        return true;
    case ui::ID_HELP:
        state.Enable(true);
        return true;
    default:
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}
