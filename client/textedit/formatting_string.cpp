// The formatting string: the 8-bit text that carries a document's font
// table, the font of each run of characters, and which lines are list items
// or horizontal lines. Records follow each other without separators:
//   ##id,size,bold,underline,italic,strikeout,default,colour,face   a font
//   #id,line,first,last                                            a run
//   #Bline,level,type                                              a list item
//   #Lline,width,colour                                            a horizontal line
// Strings arrive from other users through the server and from the clipboard,
// so the readers take anything: every step is linear in the string's length
// and touches only lines and characters that exist.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/textedit/text_document.h"
#include "client/textedit/text_edit_string.h"
#include "client/textedit/text_font_manager.h"

namespace {

enum RecordKind { kFontRecord = 0, kRunRecord = 1, kBulletRecord = 2, kRuleRecord = 3 };

constexpr int kMaxFields = 9;
constexpr int32_t kFieldCounts[] = {9, 4, 3, 3};  // by RecordKind

// Widths the Line Setup dialog offers, and the two list types.
constexpr int32_t kMinRuleWidth = 1;
constexpr int32_t kMaxRuleWidth = 10;

struct FormattingRecord {
    int kind = kRunRecord;
    int count = 0;  // fields found; kMaxFields + 1 means too many
    std::string_view fields[kMaxFields];
};

bool IsFieldBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The kind of the record at the start of the remaining text.
int GetFormattingRecordKind(std::string_view rest) {
    if (rest.size() >= 2 && rest[0] == '#') {
        switch (rest[1]) {
            case '#': return kFontRecord;
            case 'B': return kBulletRecord;
            case 'L': return kRuleRecord;
            default: break;
        }
    }
    return rest.empty() || rest[0] == '#' ? kRunRecord : kFontRecord;
}

// Splits a formatting string into records, one at a time.
class FormattingRecordReader {
public:
    explicit FormattingRecordReader(std::string_view text) : text_(text) {}

    // False at the end. A record whose body is empty or whose fields are
    // too many comes back with count 0 or kMaxFields + 1.
    bool Next(FormattingRecord* record) {
        while (pos_ < text_.size() && IsFieldBlank(text_[pos_])) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        const std::string_view rest = text_.substr(pos_);
        record->kind = GetFormattingRecordKind(rest);
        size_t body = pos_ + 1;
        if (rest[0] == '#') {
            body = pos_ + (record->kind == kRunRecord ? 1 : 2);
        } else {
            // Text before the first record: the body follows the first "##".
            const size_t marker = rest.find("##");
            body = marker == std::string_view::npos ? pos_ + 1 : pos_ + marker + 2;
        }
        body = std::min(body, text_.size());
        size_t end = text_.find('#', body);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        pos_ = end;
        Split(text_.substr(body, end - body), record);
        return true;
    }

private:
    static void Split(std::string_view body, FormattingRecord* record) {
        record->count = 0;
        if (body.empty()) {
            return;
        }
        size_t start = 0;
        while (true) {
            const size_t comma = body.find(',', start);
            const std::string_view field =
                body.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                   : comma - start);
            // An empty field after a final comma does not count.
            if (comma == std::string_view::npos && field.empty() && start > 0) {
                return;
            }
            if (record->count == kMaxFields) {
                record->count = kMaxFields + 1;
                return;
            }
            record->fields[record->count++] = field;
            if (comma == std::string_view::npos) {
                return;
            }
            start = comma + 1;
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// A decimal number after optional blanks; text after it is ignored, a field
// without one reads 0, and numbers beyond 64 bits stop at the limit.
int64_t ReadInt64Field(const FormattingRecord& record, int index) {
    if (index >= record.count) {
        return 0;
    }
    const std::string_view field = record.fields[index];
    size_t i = 0;
    while (i < field.size() && (IsFieldBlank(field[i]) || field[i] == '\v' || field[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(field[i] - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    if (negative) {
        return value == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(value);
    }
    return static_cast<int64_t>(value);
}

// As ReadInt64Field, held to 32 bits.
int32_t ReadLongField(const FormattingRecord& record, int index) {
    return static_cast<int32_t>(std::clamp<int64_t>(ReadInt64Field(record, index), INT32_MIN,
                                                    INT32_MAX));
}

// The size of a font record, held to the sizes the editor offers: a huge
// one would overflow the line positions.
int32_t ReadSizeField(const FormattingRecord& record, int index) {
    return CTextFontManager::ClampSize(ReadLongField(record, index));
}

// The face of a font record. Trailing blanks belong to the space between
// records, not to the face.
CBrixString ReadTextField(const FormattingRecord& record, int index) {
    if (index >= record.count) {
        return CBrixString();
    }
    std::string face(record.fields[index]);
    while (!face.empty() && IsFieldBlank(face.back())) {
        face.pop_back();
    }
    return CBrixString(face.c_str());
}

bool HasFieldCount(const FormattingRecord& record) {
    return record.count == kFieldCounts[record.kind];
}

// A run that starts in its line but ends past it (stored so by older
// versions of the default templates) keeps its font on the line's
// characters: dropping it whole left a heading in body font, which the next
// save then stored.
bool ApplyRunFont(CTextDocument* document, int32_t line, int32_t first, int32_t last,
                  int64_t font_id) {
    if (document == nullptr) {
        return false;
    }
    const CTextEditString* text = document->GetDocumentLineText(line);
    if (text != nullptr && first >= 0 && first < text->GetLength()) {
        last = std::min(last, text->GetLength() - 1);
    }
    return document->SetRunFont(line, first, last, font_id);
}

// Applies a bullet or horizontal-line record to the given line.
bool ApplyLineRecord(CTextDocument* document, const FormattingRecord& record, int32_t line) {
    if (document == nullptr) {
        return false;
    }
    if (record.kind == kBulletRecord) {
        const int32_t type = ReadLongField(record, 2) != 0 ? 1 : 0;
        return document->SetLineBullet(line, ReadLongField(record, 1), type);
    }
    const int32_t width = std::clamp(ReadLongField(record, 1), kMinRuleWidth, kMaxRuleWidth);
    return document->SetLineRule(line, width, static_cast<ui::COLORREF>(ReadLongField(record, 2)));
}

std::string ToBytes(const CBrixString& text) {
    CBrixString copy(text);
    const char* bytes = copy.GetAnsi();
    return std::string(bytes, static_cast<size_t>(std::max(copy.GetLength(), 0)));
}

void AppendFontRecord(std::string* out, const CTextFontDefinitionEntry& entry) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "##%lld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,",
                  static_cast<long long>(entry.id), static_cast<long>(entry.size),
                  static_cast<long>(entry.bold), static_cast<long>(entry.underline),
                  static_cast<long>(entry.italic), static_cast<long>(entry.strike_out),
                  static_cast<long>(entry.is_default), static_cast<long>(entry.colour));
    out->append(buffer);
    out->append(ToBytes(entry.face_name));
}

void AppendRunRecord(std::string* out, int64_t id, int32_t line, int32_t first, int32_t last) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "#%lld,%ld,%ld,%ld", static_cast<long long>(id),
                  static_cast<long>(line), static_cast<long>(first), static_cast<long>(last));
    out->append(buffer);
}

void AppendLineRecord(std::string* out, char kind, int32_t line, int32_t a, int32_t b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "#%c%ld,%ld,%ld", kind, static_cast<long>(line),
                  static_cast<long>(a), static_cast<long>(b));
    out->append(buffer);
}

// The run records of one line: maximal stretches of one font, where a
// character whose id names no font belongs to the run around it.
void AppendRuns(std::string* out, const CTextFontManager& fonts, const CTextEditString& text,
                int32_t line) {
    int64_t current = -1;
    int32_t start = 0;
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        const CTextFontDefinitionEntry* entry = fonts.GetFont(text.GetFontId(i));
        if (entry == nullptr) {
            continue;
        }
        if (current == -1) {
            current = entry->id;
        } else if (entry->id != current) {
            AppendRunRecord(out, current, line, start, i - 1);
            current = entry->id;
            start = i;
        }
    }
    if (current != -1 && start < length) {
        AppendRunRecord(out, current, line, start, length - 1);
    }
}

}  // namespace

CBrixString CTextFontManager::WriteFormattingString() {
    if (document_ == nullptr) {
        return CBrixString();
    }
    RemoveUnusedFonts();
    RenumberFonts();
    if (fonts_.empty()) {
        return CBrixString();
    }
    std::string out;
    for (const auto& entry : fonts_) {
        AppendFontRecord(&out, *entry);
    }
    const int32_t count = document_->GetDocumentLineCount();
    for (int32_t line = 0; line < count; ++line) {
        if (const CTextEditString* text = document_->GetDocumentLineText(line)) {
            AppendRuns(&out, *this, *text, line);
        }
    }
    for (int32_t line = 0; line < count; ++line) {
        int32_t level = 0;
        int32_t type = 0;
        if (document_->GetLineBullet(line, &level, &type)) {
            AppendLineRecord(&out, 'B', line, level, type);
        }
    }
    for (int32_t line = 0; line < count; ++line) {
        int32_t width = 0;
        ui::COLORREF colour = 0;
        if (document_->GetLineRule(line, &width, &colour)) {
            AppendLineRecord(&out, 'L', line, width, static_cast<int32_t>(colour));
        }
    }
    return CBrixString(out.c_str());
}

CBrixString CTextFontManager::WriteFormattingRange(const CTextEditString& text,
                                                   int32_t first_line, int32_t last_line) {
    if (document_ == nullptr || text.IsEmpty()) {
        return CBrixString();
    }
    std::vector<int64_t> ids;
    std::unordered_map<int64_t, bool> seen;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const int64_t id = text.GetFontId(i);
        if (id != -1 && seen.emplace(id, true).second) {
            ids.push_back(id);
        }
    }
    if (ids.empty()) {
        return CBrixString();
    }
    std::string out;
    for (const int64_t id : ids) {
        if (const CTextFontDefinitionEntry* entry = GetFont(id)) {
            AppendFontRecord(&out, *entry);
        }
    }
    AppendRuns(&out, *this, text, 0);
    for (int32_t line = first_line; line <= last_line; ++line) {
        int32_t level = 0;
        int32_t type = 0;
        if (document_->GetLineBullet(line, &level, &type)) {
            AppendLineRecord(&out, 'B', line - first_line, level, type);
        }
    }
    for (int32_t line = first_line; line <= last_line; ++line) {
        int32_t width = 0;
        ui::COLORREF colour = 0;
        if (document_->GetLineRule(line, &width, &colour)) {
            AppendLineRecord(&out, 'L', line - first_line, width, static_cast<int32_t>(colour));
        }
    }
    return CBrixString(out.c_str());
}

bool CTextFontManager::ReadFormattingString(const CBrixString& formatting) {
    bool applied = false;
    if (!formatting.IsEmpty()) {
        Clear();
        const std::string text = ToBytes(formatting);
        FormattingRecordReader reader(text);
        FormattingRecord record;
        while (reader.Next(&record)) {
            if (!HasFieldCount(record)) {
                continue;
            }
            switch (record.kind) {
                case kFontRecord:
                    applied |= AddFontFromFields(
                        ReadInt64Field(record, 0), ReadTextField(record, 8),
                        ReadSizeField(record, 1), ReadLongField(record, 2) != 0,
                        ReadLongField(record, 3) != 0, ReadLongField(record, 4) != 0,
                        ReadLongField(record, 5) != 0,
                        static_cast<ui::COLORREF>(ReadLongField(record, 7)),
                        ReadLongField(record, 6) != 0);
                    break;
                case kRunRecord:
                    applied |= ApplyRunFont(document_, ReadLongField(record, 1),
                                            ReadLongField(record, 2), ReadLongField(record, 3),
                                            ReadInt64Field(record, 0));
                    break;
                default:
                    applied |= ApplyLineRecord(document_, record, ReadLongField(record, 0));
                    break;
            }
        }
    }
    if (fonts_.empty()) {
        SetDefaultFonts();
    }
    return applied;
}

bool CTextFontManager::InsertFormattingString(const CBrixString& formatting,
                                              CTextEditString* pasted) {
    bool took = false;
    if (!formatting.IsEmpty()) {
        std::unordered_map<int64_t, int64_t> id_map;
        const std::string text = ToBytes(formatting);
        FormattingRecordReader reader(text);
        FormattingRecord record;
        while (reader.Next(&record)) {
            if (!HasFieldCount(record)) {
                continue;
            }
            if (record.kind == kFontRecord) {
                CTextFontDefinitionEntry* entry = FindOrAddFont(
                    ReadTextField(record, 8), ReadSizeField(record, 1),
                    ReadLongField(record, 2) != 0, ReadLongField(record, 3) != 0,
                    ReadLongField(record, 4) != 0, ReadLongField(record, 5) != 0,
                    static_cast<ui::COLORREF>(ReadLongField(record, 7)));
                if (entry == nullptr) {
                    continue;
                }
                if (ReadLongField(record, 6) != 0) {
                    entry->is_default = true;
                }
                id_map[ReadInt64Field(record, 0)] = entry->id;
            } else if (record.kind == kRunRecord && pasted != nullptr) {
                const auto mapped = id_map.find(ReadInt64Field(record, 0));
                if (mapped == id_map.end()) {
                    continue;
                }
                // Only positions inside the pasted text.
                const int32_t first = std::max(ReadLongField(record, 2), 0);
                const int32_t last = std::min(ReadLongField(record, 3), pasted->GetLength() - 1);
                for (int32_t i = first; i <= last; ++i) {
                    took |= pasted->SetFontId(i, mapped->second);
                }
            }
        }
    }
    if (fonts_.empty()) {
        SetDefaultFonts();
    }
    return took;
}

bool CTextFontManager::ApplyPastedLineRecords(const CBrixString& formatting,
                                              int32_t first_line) {
    if (document_ == nullptr || formatting.IsEmpty()) {
        return false;
    }
    bool applied = false;
    const std::string text = ToBytes(formatting);
    FormattingRecordReader reader(text);
    FormattingRecord record;
    while (reader.Next(&record)) {
        if ((record.kind == kBulletRecord || record.kind == kRuleRecord) &&
            HasFieldCount(record)) {
            const int64_t line = int64_t{ReadLongField(record, 0)} + first_line;
            if (line >= 0 && line <= INT32_MAX) {
                applied |= ApplyLineRecord(document_, record, static_cast<int32_t>(line));
            }
        }
    }
    return applied;
}
