// Pictures between the document lines of a rich text edit control: dropped
// or pasted in, downloaded from the server's attachments of a stored text,
// selected, moved sideways, hidden by Delete, and their positions written
// as the image layout text.

#include <algorithm>
#include <mutex>

#include "client/textedit/text_edit_control.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "foundation/images/image_format.h"

namespace {

// The nearest entry before or after, passing over hidden pictures.
CTextEditDisplayEntryBase* ShownNeighbour(CTextEditDisplayEntryBase* entry, bool after) {
    // The result is null when only hidden pictures, or nothing, lie on that side.
    CTextEditDisplayEntryBase* next = after ? entry->next : entry->previous;
    while (next != nullptr && next->kind == CTextEditDisplayEntryBase::kImageKind &&
           !static_cast<CTextEditDisplayEntryImage*>(next)->shown) {
        next = after ? next->next : next->previous;
    }
    return next;
}

// The end of the chain counts like a picture: on either there is no text line for the caret beside
// the picture.
bool IsPictureOrNone(const CTextEditDisplayEntryBase* entry) {
    return entry == nullptr || entry->kind == CTextEditDisplayEntryBase::kImageKind;
}

// The file-name part of a path.
CBrixString FileNamePart(const CBrixString& path) {
    // "a/b.png" gives "b.png"; a path without a slash is returned whole.
    const int32_t slash = path.ReverseFindWide(u"/");
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

// ---- Linking ----

bool CTextEditControl::EnsureLinesAroundPicture(CTextEditDisplayEntryImage* picture) {
    // Puts an empty line on each side where the nearest shown entry is a picture or the chain
    // ends. Line numbers are not refreshed here, so a caller that gets true has to call
    // RenumberLines.
    bool made = false;
    if (IsPictureOrNone(ShownNeighbour(picture, true))) {
        LinkEntryAfter(CreateLine(CTextEditString(u"")), picture);
        made = true;
    }
    if (IsPictureOrNone(ShownNeighbour(picture, false))) {
        LinkEntryAfter(CreateLine(CTextEditString(u"")), picture->previous);
        made = true;
    }
    return made;
}

// Of two adjacent pictures, the first gets a line after it, which the second then finds before it,
// so one line separates them. Renumbering waits until the walk is over and is done once.
bool CTextEditControl::EnsureLinesAroundPictures() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    bool made = false;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kImageKind &&
            static_cast<CTextEditDisplayEntryImage*>(entry)->shown) {
            made |= EnsureLinesAroundPicture(static_cast<CTextEditDisplayEntryImage*>(entry));
        }
    }
    if (made) {
        RenumberLines();
    }
    return made;
}

void CTextEditControl::LinkPictureAfterLine(CTextEditDisplayEntryImage* picture,
                                            int32_t display_line,
                                            const std::set<CTextEditDisplayEntryBase*>& placed) {
    CTextEditDisplayEntryBase* after = FindLineOfDisplayLine(display_line);
    if (after == nullptr) {
        after = last_entry_;
    }
    // Pictures placed after the same line keep their order.
    while (after != nullptr && after->next != nullptr && placed.count(after->next) != 0) {
        after = after->next;
    }
    LinkEntryAfter(picture, after);
}

// ---- Inserting ----

bool CTextEditControl::InsertPictureAtCaret(CTextEditDisplayEntryImage* picture) {
    // The control owns the picture only when this returns true. On false it is in neither the
    // chain nor the index, and the caller must delete it.
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (picture == nullptr) {
        return false;
    }
    picture->MakeSelectedLook(second_highlight_colour);
    selection_.word_mode = false;
    const TextEditPosition caret = GetCaretPosition();
    // The key check keeps a picture from entering the document twice; it comes before the picture
    // is indexed or linked, so a refusal leaves nothing to undo.
    if (!caret.IsSet() || FindImageEntry(picture->layout.image_key) != nullptr) {
        return false;
    }
    CTextEditDisplayEntryBase* target = FindLineOfDisplayLine(caret.line);
    if (target == nullptr) {
        target = last_entry_;
    }
    picture_index_.push_back(picture);
    LinkEntryAfter(picture, target);
    if (EnsureLinesAroundPicture(picture)) {
        RenumberLines();
    }
    // The picture, and any empty lines added around it, shift what follows, so lines and layout
    // are brought up to date before returning.
    RebuildLineEntries();
    LayoutDocument();
    MeasureLargestPicture();
    return true;
}

// The new picture belongs to this method until InsertPictureAtCaret accepts it, so both failures
// after its creation delete it.
bool CTextEditControl::InsertPictureFile(const CBrixString& path) {
    if (path.IsEmpty()) {
        return false;
    }
    CTextEditDisplayEntryImage* picture = CreatePicture();
    // The image readers check every size and offset against the data.
    if (!LoadImageFromFile(picture->picture, path)) {
        delete picture;
        return false;
    }
    picture->SetImageName(FileNamePart(path));
    if (!InsertPictureAtCaret(picture)) {
        delete picture;
        return false;
    }
    return true;
}

// A file that cannot be read does not stop the others; true means at least one went in.
bool CTextEditControl::InsertPictureFiles(const std::vector<CBrixString>& paths) {
    if (paths.empty()) {
        return false;
    }
    if (IsWindow()) {
        SetFocus();
    }
    bool inserted = false;
    for (const CBrixString& path : paths) {
        inserted |= InsertPictureFile(path);
    }
    return inserted;
}

// The undo entry is pushed before the first picture and the after state captured behind the last,
// so the drop is recorded as a whole, not file by file. Paths made of blanks alone are dropped.
void CTextEditControl::OnDropFiles(const std::vector<CBrixString>& paths, ui::Point) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    std::vector<CBrixString> kept;
    for (const CBrixString& path : paths) {
        CBrixString trimmed(path);
        trimmed.TrimLeft();
        trimmed.TrimRight();
        if (!trimmed.IsEmpty()) {
            kept.push_back(trimmed);
        }
    }
    PushUndoEntry();
    InsertPictureFiles(kept);
    CaptureAfterState();
    RedrawControl();
    MarkModified();
}

// Links a copy under its stored line but leaves line numbers, surrounding lines and layout as they
// are, which is the caller's work. A key already in the document is refused.
bool CTextEditControl::AddPictureCopy(const CImageLayoutManagerEntry& layout,
                                      const CBrixImage& image) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (FindImageEntry(layout.image_key) != nullptr) {
        return false;
    }
    CTextEditDisplayEntryImage* picture = CreatePicture();
    picture->layout.CopyFrom(layout);
    picture->picture = image;
    picture_index_.push_back(picture);
    // With an empty set the picture goes directly behind its line, ahead of pictures already
    // there.
    LinkPictureAfterLine(picture, layout.line_index, {});
    return true;
}

// ---- Loading from the server ----

bool CTextEditControl::LoadImages(int64_t first_owner_id, int64_t second_owner_id,
                                  const CBrixString& layout) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // The old pictures go before any check, so an empty layout text clears them and returns false.
    RemoveAllPictures();
    CClientInterface* client = GetClientInterface();
    if (layout.IsEmpty() || client == nullptr) {
        return false;
    }
    // Records name display lines, so the lines must be rebuilt and numbered before a record's line
    // can be looked up.
    RebuildLineEntries();
    NumberLines();
    if (!picture_layout_.ReadLayoutText(layout)) {
        return false;
    }
    bool loaded = true;
    // A missing attachment is passed over, while one that cannot be decoded or inserted ends the
    // loop. Pictures inserted before that stay in the document although the result is false.
    for (CImageLayoutManagerEntry* record = picture_layout_.GetFirstEntry();
         record != nullptr && loaded; record = picture_layout_.GetNextEntry()) {
        CClientDataItemExternalFileRef attachment;
        if (!client->GetItemAttachmentData(first_owner_id, second_owner_id, record->image_key,
                                           attachment)) {
            continue;  // gone from the server: the others still show
        }
        CTextEditDisplayEntryImage* picture = CreatePicture();
        // Another user's data: decoded by the bounded image readers.
        if (attachment.Data == nullptr || attachment.OriginalFileSize <= 0 ||
            !LoadImageFromMemory(picture->picture, attachment.Data,
                                 static_cast<size_t>(attachment.OriginalFileSize))) {
            delete picture;
            loaded = false;
            break;
        }
        picture->SetImageName(attachment.DisplayFilename);
        // The key must be set before the insertion, whose duplicate check looks it up.
        picture->layout.image_key = record->image_key;
        picture->layout.line_index = record->line_index;
        picture->layout.horizontal_offset = record->horizontal_offset;
        // InsertPictureAtCaret takes its place from the caret, so the caret is moved to the
        // record's line each time and put back at the start after the loop.
        cursor_.SetCaretPosition(record->line_index, 0);
        if (!InsertPictureAtCaret(picture)) {
            delete picture;
            loaded = false;
        }
    }
    // Failures leave the loop without returning, so the iteration is ended on those paths too.
    picture_layout_.EndIteration();
    cursor_.SetCaretPosition(0, 0);
    return loaded;
}

// ---- Hiding and removing ----

bool CTextEditControl::DeleteSelectedPicture() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayEntryImage* picture = GetSelectedPicture();
    if (picture == nullptr) {
        return false;
    }
    // Hidden, it leaves the selection too, so that the next Delete deletes
    // text again.
    picture->shown = false;
    picture->selected = false;
    // The hidden picture may have been the largest, so the maximum is worked out afresh.
    MeasureLargestPicture();
    return true;
}

// Removes hidden pictures as well as shown ones, since both are in the index, and drops the layout
// records with them.
bool CTextEditControl::RemoveAllPictures() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const bool had = !picture_index_.empty();
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        // Unlinked before it is deleted, so that its neighbours do not keep pointers to freed
        // memory.
        UnlinkEntry(picture);
        delete picture;
    }
    picture_index_.clear();
    picture_walk_ = 0;
    picture_layout_.Clear();
    return had;
}

// ---- Positions ----

bool CTextEditControl::StoreImagePositions(bool empty_first) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // Without emptying, records stay for keys not met below, hidden pictures among them; with it,
    // only shown pictures that have a key end up in the layout.
    if (empty_first) {
        picture_layout_.Clear();
    }
    bool written = false;
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        if (!picture->shown) {
            continue;
        }
        // Edits may have moved the picture since its line was last noted, so the number is
        // refreshed before it is copied out.
        picture->UpdateLineNumber();
        const CImageLayoutManagerEntry& layout = picture->layout;
        if (layout.image_key == -1) {
            continue;  // not stored yet
        }
        // A record with the same key is updated in place, so storing twice adds no duplicates.
        if (CImageLayoutManagerEntry* record = picture_layout_.FindEntry(layout.image_key)) {
            record->line_index = layout.line_index;
            record->horizontal_offset = layout.horizontal_offset;
            written = true;
        } else {
            written |= picture_layout_.AddEntry(layout.image_key, layout.line_index,
                                                layout.horizontal_offset);
        }
    }
    return written;
}

// Makes the chain follow the layout records: pictures with a record are shown and moved to its
// line, the others hidden but kept. Numbering and layout of the lines are left to the caller.
bool CTextEditControl::ApplyImageLayout() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    std::vector<CTextEditDisplayEntryImage*> shown;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kImageKind) {
            continue;
        }
        auto* picture = static_cast<CTextEditDisplayEntryImage*>(entry);
        const CImageLayoutManagerEntry* record = picture_layout_.FindEntry(picture->layout.image_key);
        picture->shown = record != nullptr;
        if (record != nullptr) {
            picture->layout.line_index = record->line_index;
            picture->layout.horizontal_offset = record->horizontal_offset;
            shown.push_back(picture);
        } else {
            picture->selected = false;
        }
    }
    // All shown pictures leave the chain before the first is linked back, so none is placed
    // relative to one that has yet to move. A separate loop also keeps the walk above from
    // stepping through links being changed.
    for (CTextEditDisplayEntryImage* picture : shown) {
        UnlinkEntry(picture);
    }
    std::set<CTextEditDisplayEntryBase*> placed;
    // Pictures are linked back in their former order, so those sharing a line keep it.
    for (CTextEditDisplayEntryImage* picture : shown) {
        LinkPictureAfterLine(picture, picture->layout.line_index, placed);
        placed.insert(picture);
    }
    return !shown.empty();
}

// Marks the shown pictures between the lines where the selection starts and ends. A selection
// within one line holds none. The walk only goes forward, so the start has to lie before the end;
// marks already set elsewhere are not cleared.
bool CTextEditControl::MarkPicturesInSelection() {
    const CTextEditDisplayEntryText* first = FindLineOfDisplayLine(selection_.start.line);
    const CTextEditDisplayEntryText* last = FindLineOfDisplayLine(selection_.end.line);
    if (first == nullptr || last == nullptr || first == last) {
        return false;
    }
    bool marked = false;
    for (auto* entry = first->next; entry != nullptr && entry != last; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kImageKind &&
            static_cast<CTextEditDisplayEntryImage*>(entry)->shown) {
            static_cast<CTextEditDisplayEntryImage*>(entry)->selected = true;
            marked = true;
        }
    }
    return marked;
}
