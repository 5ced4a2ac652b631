// Narrowing the item grid to the rows whose items contain a text.

#include <vector>

#include "client/items/manage_items_display.h"
#include "client/resources/item_view_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The search yields a position, negative when nothing is found, so a match at the very start
// (position 0) counts too. Looking for "log" in "Login fails" matches only when case is ignored.
bool TextContains(const CBrixString& haystack, const CBrixString& needle, bool case_sensitive) {
    return (case_sensitive ? haystack.Find(needle) : haystack.FindNoCase(needle)) >= 0;
}

}  // namespace

// Asks the server for the item's comments, so each call costs a request; ItemMatchesText calls it
// last and remembers the answer.
bool CManageItemsDisplay::ItemCommentsContainText(const CClientDataItem& record,
                                                  const CBrixString& text, bool case_sensitive) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    CBrixOptimizedMap comments;
    const bool fetched = frame->GetClientInterface()->GetItemComments(record.ID, -1, comments, 0) == 0;
    bool found = false;
    // A failed fetch skips the loop altogether, and the first hit ends it.
    for (void* value = comments.GetFirst(); fetched && value != nullptr && !found;
         value = comments.GetNext()) {
        found = TextContains(static_cast<CClientDataComment*>(value)->Text, text, case_sensitive);
    }
    // Runs after a failed fetch as well, so that whatever the map received is freed with it.
    DeleteOwnedRecords<CClientDataComment>(comments);
    return found;
}

// Tries the cheap test first: the record held in memory, then a remembered comment result, and
// only then a request. An entry whose record is gone counts as no match.
bool CManageItemsDisplay::ItemMatchesText(const CManageItemsDisplayEntry& entry,
                                          const CBrixString& text, bool case_sensitive,
                                          bool search_comments,
                                          std::map<int64_t, bool>& comment_hits) {
    const CClientDataItem* record = FindItemRecord(entry.item_id);
    if (record == nullptr) {
        return false;
    }
    if (record->ContainsText(text, case_sensitive)) {
        return true;
    }
    if (!search_comments) {
        return false;
    }
    // LimitToMatchingText tests rows in two passes over the same map. Misses are remembered as
    // well as hits, so an item whose comments were read in the first pass causes no second
    // request.
    const auto known = comment_hits.find(entry.item_id);
    if (known != comment_hits.end()) {
        return known->second;
    }
    const bool hit = ItemCommentsContainText(*record, text, case_sensitive);
    comment_hits.emplace(entry.item_id, hit);
    return hit;
}

// Returns true only when the grid was narrowed to matches. With no match at all every row stays,
// and the user gets a message instead.
bool CManageItemsDisplay::LimitToMatchingText(const CBrixString& text, bool case_sensitive,
                                              bool search_comments) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || text.IsEmpty()) {
        return false;
    }
    SetCursorShape(ui::CursorShape::Wait);
    Lock();
    std::map<int64_t, bool> comment_hits;
    const auto matches = [&](int32_t row) {
        const auto* entry = static_cast<const CManageItemsDisplayEntry*>(GetEntryAt(row));
        return entry != nullptr &&
               ItemMatchesText(*entry, text, case_sensitive, search_comments, comment_hits);
    };
    bool any = false;
    // This pass only settles whether anything matches, and stops at the first hit, before any row
    // is touched.
    for (int32_t row = 0; row < GetDisplayCount() && !any; ++row) {
        any = matches(row);
    }
    if (!any) {
        // The lock and the wait cursor are undone before the message box opens.
        Unlock();
        SetCursorShape(ui::CursorShape::Arrow);
        const CBrixString format = ui::Resources::String(kStringNoItemsContainText);
        CBrixString copy(text);
        CBrixString message;
        message.Format(&format, copy.GetAnsi());
        frame->ShowMessageBox(this, message, ui::MB_ICONERROR);
        Invalidate();
        return false;
    }
    // Ids are gathered first and removed afterwards, so the row numbers stay steady while the loop
    // walks them.
    std::vector<int32_t> misses;
    for (int32_t row = 0; row < GetDisplayCount(); ++row) {
        if (!matches(row)) misses.push_back(GetEntryAt(row)->GetId());
    }
    if (!misses.empty()) {
        // Drawing is held back and the display list is rebuilt once, after the last removal.
        SetRedraw(false);
        for (int32_t id : misses) RemoveEntry(id, false);
        RebuildDisplayList();
        SetRedraw(true);
    }
    // The old top row and caret may now lie past the end, so the view starts again at the first
    // match.
    SetTopRow(0);
    SetCaretRow(0);
    DeselectAll();
    SelectRow(0);
    Unlock();
    SetCursorShape(ui::CursorShape::Arrow);
    Invalidate();
    return true;
}
