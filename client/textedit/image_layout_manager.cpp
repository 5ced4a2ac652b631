/*
 * Keeps picture positions in two structures over the same objects: order_ owns the entries and
 * gives their sequence, index_ finds them by key through raw pointers. AddEntry and RemoveAll
 * change both together, so neither may be altered alone. ReadLayoutText and ReplaceFromLayoutText
 * take their items from ScanItems, and WriteLayoutText produces the form they read.
 */
#include "client/textedit/image_layout_manager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "client/textedit/text_edit_control.h"

bool CImageLayoutManager::AddEntry(int64_t key, int32_t line_index, int32_t offset) {
    if (key == -1 || index_.count(key) != 0) {
        return false;
    }
    auto entry = std::make_unique<CImageLayoutManagerEntry>();
    entry->image_key = key;
    entry->line_index = line_index;
    entry->horizontal_offset = offset;
    index_[key] = entry.get();
    order_.push_back(std::move(entry));
    return true;
}

CImageLayoutManagerEntry* CImageLayoutManager::FindEntry(int64_t key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
}

bool CImageLayoutManager::RemoveAll() {
    const bool had = !order_.empty();
    order_.clear();
    index_.clear();
    walk_ = 0;
    return had;
}

CImageLayoutManagerEntry* CImageLayoutManager::GetFirstEntry() {
    walk_ = 0;
    return GetNextEntry();
}

CImageLayoutManagerEntry* CImageLayoutManager::GetNextEntry() {
    if (walk_ >= order_.size()) {
        return nullptr;
    }
    return order_[walk_++].get();
}

void CImageLayoutManager::SortEntries() {
    if (order_.size() < 2) {
        return;
    }
    // Sorting moves the owning pointers, not the entries, so the addresses in index_ stay valid.
    // walk_ is a position, though, so a sort in the middle of a walk can repeat or skip entries.
    std::stable_sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
        return a->line_index < b->line_index;
    });
}

CBrixString& CImageLayoutManager::WriteLayoutText(CBrixString& text, bool stored_only) {
    SortEntries();
    std::string out;
    for (const auto& entry : order_) {
        if (stored_only && CImageLayoutManagerEntry::IsNewPicture(entry->image_key)) {
            continue;
        }
        // The longest item fits: 20 characters of key, two numbers of 11, two underscores and the
        // NUL make 45.
        char item[80];
        std::snprintf(item, sizeof item, "%" PRId64 "_%ld_%ld", entry->image_key,
                      static_cast<long>(entry->line_index),
                      static_cast<long>(entry->horizontal_offset));
        if (!out.empty()) {
            out += '#';
        }
        out += item;
    }
    text = CBrixString(out.c_str());
    return text;
}

std::vector<CImageLayoutManager::Item> CImageLayoutManager::ScanItems(const CBrixString& text) {
    CBrixString copy(text);
    const std::string bytes(copy.GetAnsi(), static_cast<size_t>(std::max(copy.GetLength(), 0)));
    std::vector<Item> items;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('#', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string item = bytes.substr(start, end - start);
        // Stepping past the '#' before the checks lets the loop go on after a skipped item. After
        // the last item start is size + 1, which ends the loop.
        start = end + 1;
        if (item.empty()) {
            continue;
        }
        long long key = 0;
        long line = 0;
        long offset = 0;
        // Three numbers must be read, and whatever follows the third is ignored: "5_6_7abc" gives
        // 5, 6 and 7, while "1_2" is dropped.
        if (std::sscanf(item.c_str(), "%lld_%ld_%ld", &key, &line, &offset) == 3) {
            // Where long has 64 bits a number can exceed the field, so 3000000000 is held to
            // 2147483647 instead of wrapping.
            items.push_back(Item{key, static_cast<int32_t>(std::clamp<long>(line, INT32_MIN, INT32_MAX)),
                                 static_cast<int32_t>(std::clamp<long>(offset, INT32_MIN, INT32_MAX))});
        }
    }
    return items;
}

bool CImageLayoutManager::ReadLayoutText(const CBrixString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    RemoveAll();
    bool took = false;
    for (const Item& item : ScanItems(text)) {
        took |= AddEntry(item.key, item.line_index, item.offset);
    }
    if (took) {
        SortEntries();
    }
    return took;
}

bool CImageLayoutManager::ReplaceFromLayoutText(const CBrixString& text) {
    RemoveAll();
    if (text.IsEmpty()) {
        return false;
    }
    bool took = false;
    for (const Item& item : ScanItems(text)) {
        if (CImageLayoutManagerEntry* known = FindEntry(item.key)) {
            known->line_index = item.line_index;
            known->horizontal_offset = item.offset;
            took = true;
        } else if (owner_ != nullptr && owner_->FindImageEntry(item.key) != nullptr) {
            took |= AddEntry(item.key, item.line_index, item.offset);
        }
    }
    return took;
}
