/*
 * Adds find and PDF commands, pictures cut from bitmap strips and selection by object id to a
 * column list. Commands it knows end here and the rest go on to the base class. The id methods
 * compare what GetEntryObjectId returns, which is -1 in this class, and hold the list's lock while
 * they look at rows. Options and messages come from frame_, which may be null.
 */
#include "client/shell/client_column_view_control.h"

#include "client/resources/client_list_resource_ids.h"
#include "client/resources/client_list_resources.h"
#include "client/shell/main_frame.h"
#include "platform/ui/image_list.h"
#include "platform/ui/input_state.h"
#include "platform/ui/services.h"

CClientColumnViewControl::CClientColumnViewControl()
    : CStoredLayoutColumnViewControl(kClientFindDialog) {
    ForwardToHeader(kMenuColumnViewHeader, 0);
    SetHighlightBorder(true);
    SetWrapTexts(true);
    SetMultipleSelection(false);
}

// ---- Keys and commands ----

void CClientColumnViewControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (IsInputEnabled() && ui::IsControlKeyDown()) {
        if (key == 'F') {
            ShowFindDialog();
            // Returning here keeps Ctrl+F from the base class, which gets the other keys.
            return;
        }
        if (key == 'W') {
            FindNext();
        }
    }
    CColumnViewControl::OnKeyDown(key, repeat, flags);
}

void CClientColumnViewControl::FindNext() {
    if (GetEntryCount() == 0) {
        return;
    }
    ResetColumnLayout();
}

bool CClientColumnViewControl::OnCommand(int32_t id, int32_t code) {
    if (id == kCommandFind) {
        ShowFindDialog();
        return true;
    }
    if (id == kCommandPublishToPdf) {
        PublishToPDFDefault();
        return true;
    }
    return CStoredLayoutColumnViewControl::OnCommand(id, code);
}

bool CClientColumnViewControl::OnUpdateCommand(ui::CommandState& state) {
    if (state.id == kCommandFind) {
        OnUpdateFind(state);
        return true;
    }
    if (state.id == kCommandPublishToPdf) {
        OnUpdatePublish(state);
        return true;
    }
    return CStoredLayoutColumnViewControl::OnUpdateCommand(state);
}

void CClientColumnViewControl::OnUpdateFind(ui::CommandState& state) {
    state.Enable(GetSelectedCount() > 0);
}

void CClientColumnViewControl::OnUpdatePublish(ui::CommandState& state) {
    state.Enable(CanPublish());
}

CApplicationMainFrame* CClientColumnViewControl::GetDialogFrame() { return frame_; }

bool CClientColumnViewControl::PublishToPDFDefault() {
    return PublishToPDF(kStringPublishItemsTitle, kStringPublishFailed);
}

// ---- Stored widths, options and messages ----

bool CClientColumnViewControl::GetStoredColumnWidths(CBrixString* text) {
    // Nothing is stored in this class: the text is emptied so that the caller is not left with old
    // widths, and false reports that none were read.
    text->Empty();
    return false;
}

bool CClientColumnViewControl::StoreColumnWidths(const CBrixString&) { return false; }

COptions* CClientColumnViewControl::GetListOptions() {
    return frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
}

int32_t CClientColumnViewControl::ShowListMessage(const CBrixString& text, uint32_t flags) {
    // Without a frame the base class shows the message; with one, the box belongs to the list's
    // top-level window.
    if (frame_ == nullptr) {
        return CStoredLayoutColumnViewControl::ShowListMessage(text, flags);
    }
    return frame_->ShowMessageBox(GetTopLevel(), text, flags);
}

namespace {

// The 16-pixel pictures of a bitmap strip; none when it is missing.
std::vector<QImage> Pictures(int32_t bitmap_id) {
    ui::ImageList images;
    std::vector<QImage> pictures;
    if (images.LoadFromBitmap(bitmap_id, 16)) {
        // Strip order is kept, so picture i of the result is picture i of the bitmap.
        for (int32_t i = 0; i < images.GetImageCount(); ++i) {
            pictures.push_back(images.GetImage(i));
        }
    }
    return pictures;
}

}  // namespace

bool CClientColumnViewControl::LoadRowImages(int32_t bitmap_id) {
    std::vector<QImage> pictures = Pictures(bitmap_id);
    // A missing bitmap returns before SetRowImages, so the pictures already set stay in use.
    if (pictures.empty()) {
        return false;
    }
    SetRowImages(std::move(pictures));
    return true;
}

bool CClientColumnViewControl::LoadCheckImages(int32_t bitmap_id) {
    std::vector<QImage> pictures = Pictures(bitmap_id);
    // Check images need at least two pictures; a strip with one is refused and the current images
    // stay.
    if (pictures.size() < 2) {
        return false;
    }
    SetCheckImages(std::move(pictures));
    return true;
}

// ---- Selection by the ids of the rows' server objects ----

int64_t CClientColumnViewControl::GetEntryObjectId(const CColumnViewControlEntry&) const {
    // Stands for "no object id". SelectEntryWithId compares ids directly, so callers should pass
    // it real ids, not this value.
    return -1;
}

// Calls the visitor for each selected row in display order, with the list locked. A false answer
// does not stop the walk: three selected rows answering false, true, false are all visited and the
// result is true. With nothing selected the visitor is not called and the result is false.
bool CClientColumnViewControl::ForEachSelectedEntry(
    const std::function<bool(CColumnViewControlEntry*)>& visitor) {
    Lock();
    bool any = false;
    for (int32_t row = 0; row < GetDisplayCount(); ++row) {
        CColumnViewControlEntry* entry = GetEntryAt(row);
        if (entry != nullptr && entry->IsSelected() && visitor(entry)) any = true;
    }
    Unlock();
    return any;
}

int64_t CClientColumnViewControl::GetFirstSelectedEntryId() {
    Lock();
    const CColumnViewControlEntry* entry = GetFirstSelectedEntry();
    // The id is read while the lock is held, so no entry pointer is used after Unlock. The result
    // is -1 both for no selection and for an entry without an id.
    const int64_t id = entry != nullptr ? GetEntryObjectId(*entry) : -1;
    Unlock();
    return id;
}

bool CClientColumnViewControl::SelectEntryWithId(int64_t id) {
    Lock();
    bool selected = false;
    for (int32_t row = 0; row < GetDisplayCount(); ++row) {
        const CColumnViewControlEntry* entry = GetEntryAt(row);
        if (entry != nullptr && GetEntryObjectId(*entry) == id) {
            // The first match in display order wins if ids repeat. The result is SelectRow's own,
            // so false can mean that no row matched or that the row was not selected.
            selected = SelectRow(row);
            // Leaves by break, not return, so that Unlock still runs.
            break;
        }
    }
    Unlock();
    return selected;
}
