#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/textedit/image_layout_manager_entry.h"
#include "foundation/text/brix_string.h"

class CTextEditControl;

// The pictures of one rich text edit control, and the image layout text that
// stores them beside the plain text: items "key_line_offset" joined by '#',
// in ascending order of line. Entries are keyed by attachment id; no entry
// has key -1 and no two share a key.
class CImageLayoutManager {
public:
    CImageLayoutManager() = default;
    virtual ~CImageLayoutManager() = default;
    CImageLayoutManager(const CImageLayoutManager&) = delete;
    CImageLayoutManager& operator=(const CImageLayoutManager&) = delete;

    void SetOwner(CTextEditControl* owner) { owner_ = owner; }

    // False for key -1 or a key already present (that entry is unchanged).
    bool AddEntry(int64_t key, int32_t line_index, int32_t offset);
    CImageLayoutManagerEntry* FindEntry(int64_t key) const;
    // False when there was nothing to remove.
    bool RemoveAll();
    bool Clear() { return RemoveAll(); }
    int32_t GetCount() const { return static_cast<int32_t>(order_.size()); }

    // A walk in map order; null at the end.
    CImageLayoutManagerEntry* GetFirstEntry();
    CImageLayoutManagerEntry* GetNextEntry();
    void EndIteration() { walk_ = 0; }

    // Ascending line index; ties keep no particular order.
    void SortEntries();
    // Sorts, then writes every entry into text (emptied first).
    // stored_only leaves out the pictures not uploaded yet.
    CBrixString& WriteLayoutText(CBrixString& text, bool stored_only = false);
    // Replaces the entries by those of the text; an empty text changes
    // nothing. True when any entry was taken.
    bool ReadLayoutText(const CBrixString& text);
    // Replaces the entries by the text's items whose pictures the owner's
    // document holds; the last of several items of one key wins.
    bool ReplaceFromLayoutText(const CBrixString& text);

private:
    struct Item {
        int64_t key;
        int32_t line_index;
        int32_t offset;
    };
    // The items of a layout text that scan; unreadable ones are left out.
    static std::vector<Item> ScanItems(const CBrixString& text);

    CTextEditControl* owner_ = nullptr;
    std::vector<std::unique_ptr<CImageLayoutManagerEntry>> order_;
    std::unordered_map<int64_t, CImageLayoutManagerEntry*> index_;
    size_t walk_ = 0;
};
