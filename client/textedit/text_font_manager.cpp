/*
 * Keeps a document's font table in two structures that must change together: fonts_ owns the
 * entries in insertion order and index_ finds them by id. The add functions fill an entry's
 * log_font, let the entry sync itself from it and hand it to InsertEntry, which turns away an id
 * already present. The document's characters carry these ids, so replacing, pruning and
 * renumbering walk the lines through ForEachLineText; without a document those three change
 * nothing and return false. The current font is filled in from the default font when first asked
 * for.
 */
#include "client/textedit/text_font_manager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "client/textedit/text_document.h"
#include "client/textedit/text_edit_string.h"
#include "platform/ui/font_availability.h"

namespace {

constexpr int64_t kLargestFontId = 0x7FFFFFFF;

// Walks every character id of every document line.
template <typename Visit>
void ForEachLineText(CTextDocument* document, Visit visit) {
    // The line count is read once, so visit must not add or remove lines. Lines without a text
    // object are skipped.
    const int32_t count = document->GetDocumentLineCount();
    for (int32_t line = 0; line < count; ++line) {
        if (CTextEditString* text = document->GetDocumentLineText(line)) {
            visit(*text);
        }
    }
}

}  // namespace

CTextFontManager::CTextFontManager() {
    Clear();
}

CTextFontManager::~CTextFontManager() = default;

ui::LogFont CTextFontManager::MakeLogFont(const CBrixString& face, int32_t size, bool bold,
                                          bool underline, bool italic, bool strike_out) {
    ui::LogFont log_font;
    log_font.height = size;
    log_font.weight = bold ? ui::FW_BOLD : ui::FW_NORMAL;
    log_font.italic = italic;
    log_font.underline = underline;
    log_font.strike_out = strike_out;
    log_font.charset = ui::DEFAULT_CHARSET;
    log_font.quality = ui::CLEARTYPE_QUALITY;
    // The face field of a font description holds 31 characters.
    log_font.face = face.GetLength() > CTextFontDefinitionEntry::kFaceLimit
                        ? face.Mid(0, CTextFontDefinitionEntry::kFaceLimit - 1)
                        : face;
    return log_font;
}

bool CTextFontManager::InsertEntry(std::unique_ptr<CTextFontDefinitionEntry> entry) {
    if (index_.count(entry->id) != 0) {
        return false;
    }
    // The raw pointer is taken before ownership moves into fonts_. It stays valid as the vector
    // grows, because only the unique_ptr moves and not the entry it points to.
    index_[entry->id] = entry.get();
    fonts_.push_back(std::move(entry));
    return true;
}

// Ids restart at 0 only once the table is empty. While a font remains, next_id_ is left alone, so
// the id of a removed font is not handed out again to a new one.
void CTextFontManager::ResetIfEmpty() {
    if (fonts_.empty()) {
        next_id_ = 0;
        current_font_id_ = -1;
    }
}

bool CTextFontManager::AddFont(const ui::LogFont* log_font, ui::COLORREF colour,
                               bool is_default) {
    if (log_font == nullptr) {
        return false;
    }
    auto entry = std::make_unique<CTextFontDefinitionEntry>();
    entry->owner = this;
    entry->id = next_id_;
    entry->log_font = *log_font;
    if (entry->log_font.face.GetLength() > CTextFontDefinitionEntry::kFaceLimit) {
        entry->log_font.face = entry->log_font.face.Mid(0, CTextFontDefinitionEntry::kFaceLimit - 1);
    }
    // The result is not checked: an entry whose drawable font could not be made still joins the
    // table and keeps its description.
    entry->SyncFromLogFont();
    entry->is_default = is_default;
    entry->colour = colour;
    if (!InsertEntry(std::move(entry))) {
        return false;
    }
    ++next_id_;
    return true;
}

int32_t CTextFontManager::ClampSize(int32_t size) {
    // INT32_MIN is handled first because its absolute value does not fit in 32 bits. Examples:
    // -100 becomes -72, -3 becomes -8, 0 becomes 8 and INT32_MIN becomes -72.
    const int32_t magnitude =
        size == INT32_MIN ? kLargestSize : std::clamp(std::abs(size), kSmallestSize, kLargestSize);
    return size < 0 ? -magnitude : magnitude;
}

bool CTextFontManager::AddFontFromFields(int64_t id, const CBrixString& face, int32_t size,
                                         bool bold, bool underline, bool italic,
                                         bool strike_out, ui::COLORREF colour,
                                         bool is_default) {
    // Ids come from other users' strings: one beyond 32 bits would make the
    // next id overflow, and a second definition of an id is not a new font.
    if (face.IsEmpty() || id < 0 || id > kLargestFontId || index_.count(id) != 0) {
        return false;
    }
    auto entry = std::make_unique<CTextFontDefinitionEntry>();
    entry->owner = this;
    entry->id = id;
    entry->log_font = MakeLogFont(face, size, bold, underline, italic, strike_out);
    entry->SyncFromLogFont();
    entry->is_default = is_default;
    entry->colour = colour;
    if (!InsertEntry(std::move(entry))) {
        return false;
    }
    // Keeps the next id above the ids already taken: with next_id_ at 3, adding id 7 moves it to
    // 8, while adding id 1 leaves it at 3.
    next_id_ = std::max(next_id_, id + 1);
    return true;
}

bool CTextFontManager::AddFontFromFace(const CBrixString& face, int32_t height,
                                       ui::COLORREF colour) {
    if (face.IsEmpty()) {
        return false;
    }
    const ui::LogFont log_font = MakeLogFont(face, height, false, false, false, false);
    if (!AddFont(&log_font, colour, true)) {
        return false;
    }
    // Makes the new table's default the typing font only when none is set; an earlier choice
    // stays.
    HasCurrentFont();
    return true;
}

bool CTextFontManager::AddFontFromGdiFont(const ui::Font* font, int32_t height,
                                          ui::COLORREF colour) {
    if (font == nullptr || font->IsNull()) {
        return false;
    }
    // Weight, styles and face come from the given font; only the height and quality are
    // overridden.
    ui::LogFont log_font = font->GetLogFont();
    log_font.height = height;
    log_font.quality = ui::CLEARTYPE_QUALITY;
    if (!AddFont(&log_font, colour, true)) {
        return false;
    }
    HasCurrentFont();
    return true;
}

CTextFontDefinitionEntry* CTextFontManager::FindFont(const CBrixString& face, int32_t size,
                                                     bool bold, bool underline, bool italic,
                                                     bool strike_out, ui::COLORREF colour) {
    // Shortens the face just as MakeLogFont does. Without this a long name would never match its
    // stored entry, and FindOrAddFont would add a duplicate on each call.
    const CBrixString kept = face.GetLength() > CTextFontDefinitionEntry::kFaceLimit
                                 ? face.Mid(0, CTextFontDefinitionEntry::kFaceLimit - 1)
                                 : face;
    for (const auto& entry : fonts_) {
        if (entry->face_name.CompareNoCase(kept) == 0 && entry->size == size &&
            entry->bold == bold && entry->underline == underline && entry->italic == italic &&
            entry->strike_out == strike_out && entry->colour == colour) {
            return entry.get();
        }
    }
    return nullptr;
}

CTextFontDefinitionEntry* CTextFontManager::FindOrAddFont(const CBrixString& face, int32_t size,
                                                          bool bold, bool underline,
                                                          bool italic, bool strike_out,
                                                          ui::COLORREF colour) {
    if (face.IsEmpty()) {
        return nullptr;
    }
    if (CTextFontDefinitionEntry* found =
            FindFont(face, size, bold, underline, italic, strike_out, colour)) {
        return found;
    }
    // The id is saved before the call because a successful add moves next_id_ on. Once next_id_
    // exceeds kLargestFontId the add is refused, so callers must expect null even for a valid
    // face.
    const int64_t id = next_id_;
    if (!AddFontFromFields(id, face, size, bold, underline, italic, strike_out, colour, false)) {
        return nullptr;
    }
    return GetFont(id);
}

CTextFontDefinitionEntry* CTextFontManager::GetFont(int64_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

CTextFontDefinitionEntry* CTextFontManager::GetFontAt(int32_t position) const {
    if (position < 0 || position >= GetFontCount()) {
        return nullptr;
    }
    return fonts_[static_cast<size_t>(position)].get();
}

// The first entry flagged default wins, so flagging a later one has no effect while the earlier
// one remains. With none flagged, the oldest entry serves; null means an empty table.
CTextFontDefinitionEntry* CTextFontManager::GetDefaultFont() const {
    for (const auto& entry : fonts_) {
        if (entry->is_default) {
            return entry.get();
        }
    }
    return fonts_.empty() ? nullptr : fonts_.front().get();
}

// Not a plain query: when the current id is -1 it adopts the default font's id. The getters for
// the current font call it first for that reason.
bool CTextFontManager::HasCurrentFont() {
    if (current_font_id_ == -1) {
        if (const CTextFontDefinitionEntry* entry = GetDefaultFont()) {
            current_font_id_ = entry->id;
        }
    }
    return current_font_id_ != -1;
}

int64_t CTextFontManager::GetCurrentFontId() {
    HasCurrentFont();
    return current_font_id_;
}

int64_t CTextFontManager::GetDefaultFontId() const {
    const CTextFontDefinitionEntry* entry = GetDefaultFont();
    return entry != nullptr ? entry->id : current_font_id_;
}

// Null when the table is empty or the current id is not in it, since SetCurrentFontId stores an id
// without looking it up.
CTextFontDefinitionEntry* CTextFontManager::GetCurrentFont() {
    HasCurrentFont();
    return GetFont(current_font_id_);
}

void CTextFontManager::SetCurrentFont(const CTextFontDefinitionEntry* entry) {
    if (entry != nullptr) {
        current_font_id_ = entry->id;
    }
}

bool CTextFontManager::RemoveFont(int64_t id) {
    if (id == -1 || index_.erase(id) == 0) {
        return false;
    }
    // The successful erase from index_ shows that the entry exists, so the search cannot end at
    // fonts_.end(), which must not be passed to erase. Characters that carry the id are not
    // changed here.
    fonts_.erase(std::find_if(fonts_.begin(), fonts_.end(),
                              [id](const auto& entry) { return entry->id == id; }));
    ResetIfEmpty();
    return true;
}

bool CTextFontManager::RemoveAllFonts() {
    const bool had = !fonts_.empty();
    fonts_.clear();
    index_.clear();
    ResetIfEmpty();
    return had;
}

void CTextFontManager::Clear() {
    RemoveAllFonts();
    HasCurrentFont();
}

// Rewrites ids in the text only. The table is left as it is, and new_id is not checked against it.
bool CTextFontManager::ReplaceFontId(int64_t old_id, int64_t new_id) {
    if (document_ == nullptr || old_id == new_id) {
        return false;
    }
    bool changed = false;
    ForEachLineText(document_, [&](CTextEditString& text) {
        for (int32_t i = 0; i < text.GetLength(); ++i) {
            if (text.GetFontId(i) == old_id) {
                text.SetFontId(i, new_id);
                changed = true;
            }
        }
    });
    return changed;
}

bool CTextFontManager::RemoveUnusedFonts() {
    if (document_ == nullptr || fonts_.empty()) {
        return false;
    }
    // Marks first, sweeps later. The typing font starts out as used, so it survives even when no
    // character carries it yet.
    for (const auto& entry : fonts_) {
        entry->used = entry->id == current_font_id_;
    }
    ForEachLineText(document_, [&](CTextEditString& text) {
        for (int32_t i = 0; i < text.GetLength(); ++i) {
            if (CTextFontDefinitionEntry* entry = GetFont(text.GetFontId(i))) {
                entry->used = true;
            }
        }
    });
    const size_t before = fonts_.size();
    // The index must be cleaned before fonts_ is, because the ids are read from entries that the
    // erase below destroys. Default fonts stay even when unused.
    for (const auto& entry : fonts_) {
        if (!entry->used && !entry->is_default) {
            index_.erase(entry->id);
        }
    }
    fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(),
                                [](const auto& entry) { return !entry->used && !entry->is_default; }),
                 fonts_.end());
    ResetIfEmpty();
    return fonts_.size() != before;
}

// Makes each font's id equal to its position in fonts_, so ids 2, 5, 9 become 0, 1, 2. Returns
// false, without notifying the document, when they already match.
bool CTextFontManager::RenumberFonts() {
    if (document_ == nullptr || fonts_.empty()) {
        return false;
    }
    bool in_order = true;
    for (size_t i = 0; i < fonts_.size(); ++i) {
        in_order = in_order && fonts_[i]->id == static_cast<int64_t>(i);
    }
    if (in_order) {
        return false;
    }
    // The whole mapping is built before any text changes, and each character is looked up once by
    // its old id. Replacing one font at a time could merge fonts when a new id equals another
    // font's old id. Ids outside the table stay as they are.
    std::unordered_map<int64_t, int64_t> mapping;
    for (size_t i = 0; i < fonts_.size(); ++i) {
        mapping[fonts_[i]->id] = static_cast<int64_t>(i);
    }
    ForEachLineText(document_, [&](CTextEditString& text) {
        for (int32_t i = 0; i < text.GetLength(); ++i) {
            const auto it = mapping.find(text.GetFontId(i));
            if (it != mapping.end()) {
                text.SetFontId(i, it->second);
            }
        }
    });
    const auto current = mapping.find(current_font_id_);
    if (current != mapping.end()) {
        current_font_id_ = current->second;
    }
    // Rebuilt from empty because old and new ids can overlap, and a leftover key would lead to the
    // wrong entry.
    index_.clear();
    for (size_t i = 0; i < fonts_.size(); ++i) {
        fonts_[i]->id = static_cast<int64_t>(i);
        index_[fonts_[i]->id] = fonts_[i].get();
    }
    // Called last, when the characters, the current id, the entries and the index agree on the new
    // ids.
    document_->OnFontIdsChanged();
    return true;
}

bool CTextFontManager::CompactFonts() {
    WriteFormattingString();
    if (document_ != nullptr) {
        document_->OnFontIdsChanged();
    }
    return true;
}

// Adds to the table without clearing it, so a font flagged default earlier remains the default.
void CTextFontManager::SetDefaultFonts() {
    if (ui::IsFontFaceAvailable(QStringLiteral("calibri"))) {
        AddFontFromFace("calibri", kDefaultSize, kDefaultColour);
    } else {
        const ui::LogFont log_font =
            MakeLogFont("MS Shell Dlg", kDefaultSize, false, false, false, false);
        AddFont(&log_font, kDefaultColour, true);
    }
    // Needed for the fallback branch, as AddFont, unlike AddFontFromFace, does not choose a typing
    // font.
    HasCurrentFont();
}
