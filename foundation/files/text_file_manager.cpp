/*
 * Loads text, splits it into lines and writes it out again in the encoding that was detected or
 * chosen. CTextFileManager copies each line into a block of its own, so lines can be added and
 * changed; CReadOnlyTextFileManager keeps the whole image and describes each line by offset and
 * length. Kind and encoding must be settled before lines are split, because they fix the unit size
 * used to find line feeds. Lines hold raw bytes in the file's encoding without line ends, and
 * EncodeText and DecodeText convert between these and CBrixString.
 */
#include "foundation/files/text_file_manager.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "foundation/storage/checksum.h"
#include "foundation/text/utf8.h"

namespace {

// Only this many leading bytes decide between text and binary, so a control byte further on goes
// unnoticed.
constexpr int kDetectionBytes = 100;

// A byte order mark padded with zeros to four bytes; length says how many of them count. The table
// below is indexed by encoding number, so its order must match the kTextEncoding values.
struct Mark {
    unsigned char bytes[4];
    int32_t length;
};

// Marks by encoding number.
constexpr Mark kMarks[5] = {
    {{0xEF, 0xBB, 0xBF, 0}, 3},    {{0xFE, 0xFF, 0, 0}, 2},       {{0xFF, 0xFE, 0, 0}, 2},
    {{0xFE, 0xFF, 0x00, 0x00}, 4}, {{0x00, 0x00, 0xFE, 0xFF}, 4},
};

bool IsBigEndian(int32_t encoding) {
    return encoding == kTextEncodingUtf16BigEndian || encoding == kTextEncodingWideBigEndian;
}

// Nothing to write counts as success. Empty lines depend on this, since their data pointer is
// null.
bool WriteAll(CFileInterface& file, const void* data, int32_t length) {
    return length <= 0 || file.Write(data, length, nullptr);
}

}  // namespace

// Compares the first count bytes with pattern, lowest byte first: 0xBFBBEF with count 3 matches EF
// BB BF. A count of zero or less matches everything, even null data, and more than 4 never matches
// because pattern holds only four bytes.
bool StartsWithBytes(const void* data, int64_t length, uint32_t pattern, int count) {
    if (count <= 0) {
        return true;
    }
    if (data == nullptr || count > 4 || length < count) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != static_cast<unsigned char>(pattern >> (8 * i))) {
            return false;
        }
    }
    return true;
}

bool HasByteOrderMark(const void* data, int64_t length) {
    // The patterns read backwards compared with the bytes in the file: 0xFFFE stands for FE FF and
    // 0xFEFF for FF FE.
    return StartsWithBytes(data, length, 0xBFBBEF, 3) || StartsWithBytes(data, length, 0xFFFE, 2) ||
           StartsWithBytes(data, length, 0xFEFF, 2) ||
           StartsWithBytes(data, length, 0x0000FFFE, 4) ||
           StartsWithBytes(data, length, 0xFFFE0000, 4);
}

int32_t DetectTextKind(const void* data, int64_t length) {
    if (data == nullptr || length <= 0) {
        return kTextKindAnsi;
    }
    if (HasByteOrderMark(data, length)) {
        return kTextKindUnicode;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    int64_t scan = length < kDetectionBytes ? length : kDetectionBytes;
    for (int64_t i = 0; i < scan; ++i) {
        unsigned char c = bytes[i];
        // Without a mark, only printable ASCII, tab, line feed and carriage return pass as text. A
        // UTF-8 letter above 0x7F or the zero bytes of UTF-16 within the scanned part therefore
        // make the data binary.
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\n' && c != '\r') {
            return kTextKindBinary;
        }
    }
    return kTextKindAnsi;
}

// ---------------------------------------------------------------------------
// CTextFileManager

CTextFileLineEntry::~CTextFileLineEntry() {
    // The bytes came from the owner's cache and go back there, so a line must be deleted while its
    // manager is still alive.
    if (data_ != nullptr && owner_ != nullptr) {
        owner_->GetCache().Free(data_);
    }
}

CTextFileManager::CTextFileManager() {
    Reset();
}

// Lines are deleted in the body, while cache_ still exists, because their destructors return
// memory to it.
CTextFileManager::~CTextFileManager() {
    RemoveAllLines();
    FreeBuffer();
}

// Returns the manager to its starting state, not just its lines: encoding, path, open file and tab
// settings are lost too. A caller that wants tabs expanded must ask for it after loading a file.
void CTextFileManager::Reset() {
    CTextFileLineEntry* line = first_line_;
    while (line != nullptr) {
        // The successor is read first, because the entry is gone after the delete.
        CTextFileLineEntry* next = line->next_;
        delete line;
        line = next;
    }
    first_line_ = nullptr;
    last_line_ = nullptr;
    line_index_.RemoveAll();
    file_.Close();
    FreeBuffer();
    path_.Empty();
    kind_ = kTextKindAnsi;
    encoding_ = kTextEncodingUtf8;
    std::memset(mark_, 0, sizeof(mark_));
    mark_length_ = 0;
    next_line_number_ = 0;
    read_position_ = 0;
    line_count_ = 0;
    modified_ = false;
    expand_tabs_ = false;
    tab_width_ = 1;
    ends_with_newline_ = false;
    // Comes after kind_ and encoding_ are set, since the newline bytes are derived from them.
    RebuildNewline();
}

// The step in bytes for every scan: 2 for Unicode text in any encoding but UTF-8, otherwise 1.
int32_t CTextFileManager::UnitSize() const {
    if (kind_ == kTextKindUnicode && encoding_ != kTextEncodingUtf8) {
        return 2;
    }
    return 1;
}

// Tests for one ASCII character at a unit boundary; the caller makes sure that UnitSize() bytes
// are readable there. Both bytes are checked in two-byte text, so a little-endian 0A 01, which is
// another character, is not taken for a line feed.
bool CTextFileManager::IsUnit(const unsigned char* at, unsigned char ascii) const {
    if (UnitSize() == 1) {
        return at[0] == ascii;
    }
    return IsBigEndian(encoding_) ? at[0] == 0 && at[1] == ascii : at[0] == ascii && at[1] == 0;
}

// Prepares CR LF in the current encoding: 0D 0A, 00 0D 00 0A or 0D 00 0A 00. Saving uses these
// bytes whatever line ends the text was loaded with, so a file with bare line feeds is saved with
// CR LF.
void CTextFileManager::RebuildNewline() {
    std::memset(newline_, 0, sizeof(newline_));
    if (UnitSize() == 1) {
        newline_[0] = 0x0D;
        newline_[1] = 0x0A;
        newline_length_ = 2;
    } else if (IsBigEndian(encoding_)) {
        newline_[1] = 0x0D;
        newline_[3] = 0x0A;
        newline_length_ = 4;
    } else {
        newline_[0] = 0x0D;
        newline_[2] = 0x0A;
        newline_length_ = 4;
    }
}

// Changes the mark, unit size and newline only. Lines already held keep their bytes, so the
// encoding should be chosen before lines are added. A number outside 0 to 4 changes nothing.
bool CTextFileManager::SetUnicodeEncoding(int32_t encoding) {
    if (encoding < 0 || encoding > 4) {
        return false;
    }
    kind_ = kTextKindUnicode;
    encoding_ = encoding;
    std::memcpy(mark_, kMarks[encoding].bytes, sizeof(mark_));
    mark_length_ = kMarks[encoding].length;
    RebuildNewline();
    return true;
}

// Fails only when there is no image. Binary content is still a successful detection, and the
// callers test kind_ for it.
bool CTextFileManager::DetectEncoding() {
    kind_ = kTextKindAnsi;
    encoding_ = kTextEncodingUtf8;
    mark_length_ = 0;
    if (image_ == nullptr) {
        return false;
    }
    int32_t scan = image_length_ < kDetectionBytes ? image_length_ : kDetectionBytes;
    kind_ = DetectTextKind(image_, scan);
    if (kind_ == kTextKindUnicode) {
        // Later matches override earlier ones: a 4-byte mark wins over its
        // 2-byte start.
        for (int32_t encoding = 0; encoding < 5; ++encoding) {
            if (image_length_ >= kMarks[encoding].length &&
                std::memcmp(image_, kMarks[encoding].bytes,
                            static_cast<size_t>(kMarks[encoding].length)) == 0) {
                SetUnicodeEncoding(encoding);
            }
        }
    }
    RebuildNewline();
    return true;
}

// Appends a copy of bytes, which must already be in the file's encoding and carry no line end,
// since saving adds one. A length of 0 makes an empty line with null data. On failure the list and
// the numbering are as before.
bool CTextFileManager::AddLine(const void* bytes, int32_t length) {
    if (length < 0 || (length > 0 && bytes == nullptr)) {
        return false;
    }
    auto* line = new CTextFileLineEntry(this);
    if (length > 0) {
        line->data_ = static_cast<unsigned char*>(cache_.Allocate(length));
        if (line->data_ == nullptr) {
            delete line;
            return false;
        }
        std::memcpy(line->data_, bytes, static_cast<size_t>(length));
    }
    line->length_ = length;
    line->crc_ = Crc64(line->data_, static_cast<size_t>(length), ~0ull, false);
    line->line_number_ = next_line_number_;
    // The index is filled before the line is linked into the list, so a failure here needs only
    // the delete.
    if (!line_index_.SetAtPointer(line->line_number_, line)) {
        delete line;
        return false;
    }
    // Advanced only after success, so line numbers run from 0 without gaps.
    ++next_line_number_;
    line->prev_ = last_line_;
    if (last_line_ != nullptr) {
        last_line_->next_ = line;
    } else {
        first_line_ = line;
    }
    last_line_ = line;
    ++line_count_;
    modified_ = true;
    return true;
}

CTextFileLineEntry* CTextFileManager::GetLineEntry(int32_t line_number) const {
    return static_cast<CTextFileLineEntry*>(line_index_.Lookup(line_number));
}

// Resets everything that Reset does, encoding and tab settings included. The result tells whether
// there were lines to remove.
bool CTextFileManager::RemoveAllLines() {
    bool had_lines = first_line_ != nullptr;
    Reset();
    return had_lines;
}

// Splits the image into line copies and needs the encoding detected first. Reset cannot be used
// for the clearing here, because it would free the image and forget the encoding.
bool CTextFileManager::BuildLines() {
    // Lines of an earlier load go first; the image and its kind stay.
    for (CTextFileLineEntry* line = first_line_; line != nullptr;) {
        CTextFileLineEntry* next = line->next_;
        delete line;
        line = next;
    }
    first_line_ = nullptr;
    last_line_ = nullptr;
    line_index_.RemoveAll();
    line_count_ = 0;
    next_line_number_ = 0;
    ends_with_newline_ = false;

    const int32_t unit = UnitSize();
    int32_t position = ImageStart();
    bool ok = true;
    while (ok && position < image_length_) {
        int32_t start = position;
        bool had_line_feed = false;
        // Moves by whole units up to and including the next line feed. For "a\r\nb" the first
        // round stops at position 3 and the second reaches the end, 4, without finding one.
        while (position + unit <= image_length_) {
            bool line_feed = IsUnit(image_ + position, 0x0A);
            position += unit;
            if (line_feed) {
                had_line_feed = true;
                break;
            }
        }
        if (!had_line_feed) {
            position = image_length_;  // a trailing odd byte stays with the line
        }
        int32_t end = position;
        // Cuts the line feed and all carriage returns before it, so "a\r\n" leaves "a" and a lone
        // "\n" leaves an empty line. With an odd byte at the end of two-byte text the units would
        // not line up from the back, so nothing is cut.
        if ((end - start) % unit == 0) {
            while (end - unit >= start &&
                   (IsUnit(image_ + end - unit, 0x0A) || IsUnit(image_ + end - unit, 0x0D))) {
                end -= unit;
            }
        }
        ok = AddLine(image_ + start, end - start);
        // Overwritten in each round, so the last line decides it. SaveFile uses it to keep or omit
        // the final newline.
        ends_with_newline_ = had_line_feed;
    }
    // All or nothing: one failed line discards those already built.
    if (!ok) {
        for (CTextFileLineEntry* line = first_line_; line != nullptr;) {
            CTextFileLineEntry* next = line->next_;
            delete line;
            line = next;
        }
        first_line_ = nullptr;
        last_line_ = nullptr;
        line_index_.RemoveAll();
        line_count_ = 0;
        next_line_number_ = 0;
    }
    // AddLine marks the text as modified, but loading is not a change.
    modified_ = false;
    return ok;
}

int CTextFileManager::DetectFromMemory(const void* data, int32_t length) {
    if (data == nullptr || length <= 0) {
        return kTextFileNoData;
    }
    // LoadFile passes image_ itself, and freeing it here would destroy the data about to be
    // examined. Other data is borrowed, not copied, so the caller's memory must stay valid while
    // it is the image.
    if (image_ != data) {
        FreeBuffer();
    }
    image_ = static_cast<unsigned char*>(const_cast<void*>(data));
    image_length_ = length;
    if (!DetectEncoding()) {
        return kTextFileBadInput;
    }
    return kind_ == kTextKindBinary ? kTextFileBinary : kTextFileOk;
}

// Each line gets its own copy, so the lines no longer depend on data once this returns. An image
// that yields no line is reported as no data.
int CTextFileManager::LoadFromMemory(const void* data, int32_t length) {
    int result = DetectFromMemory(data, length);
    if (result != kTextFileOk) {
        return result;
    }
    return BuildLines() && line_count_ > 0 ? kTextFileOk : kTextFileNoData;
}

// Forgets the image without freeing it, for memory that belongs to the caller.
bool CTextFileManager::DetachBuffer() {
    bool had = image_ != nullptr;
    image_ = nullptr;
    image_length_ = 0;
    return had;
}

void CTextFileManager::FreeBuffer() {
    if (image_ != nullptr) {
        cache_.Free(image_);  // refuses, harmlessly, a caller's own buffer
    }
    image_ = nullptr;
    image_length_ = 0;
}

bool CTextFileManager::ReadWholeFile() {
    FreeBuffer();
    int64_t size = file_.GetSize();
    // Lengths and offsets are kept in 32 bits, so a larger file is refused before the size is
    // narrowed.
    if (!file_.IsOpen() || size <= 0 || size > INT32_MAX) {
        return false;
    }
    auto* block = static_cast<unsigned char*>(cache_.Allocate(static_cast<int32_t>(size)));
    if (block == nullptr) {
        return false;
    }
    if (!file_.Read(block, static_cast<int32_t>(size), nullptr, true)) {
        // image_ is set only after a complete read, so the block must be given back here or
        // nothing would refer to it.
        cache_.Free(block);
        return false;
    }
    image_ = block;
    image_length_ = static_cast<int32_t>(size);
    read_position_ = 0;
    return true;
}

int CTextFileManager::ReadFileImage(const CBrixString& path) {
    if (!file_.OpenForRead(path)) {
        return kTextFileCannotOpen;
    }
    // An empty file is told apart here, because ReadWholeFile would fail on it and it would be
    // reported as a short read.
    if (file_.GetSize() == 0) {
        file_.Close();
        return kTextFileNoData;
    }
    int result = ReadWholeFile() ? kTextFileOk : kTextFileShortRead;
    file_.Close();
    return result;
}

// The previous content is dropped first, so a failed load leaves the manager without lines, not
// with the old ones.
int CTextFileManager::LoadFile(const CBrixString& path) {
    RemoveAllLines();
    if (path.GetLength() < 1) {
        return kTextFileBadInput;
    }
    path_ = path;
    int result = ReadFileImage(path);
    if (result != kTextFileOk) {
        return result;
    }
    result = LoadFromMemory(image_, image_length_);
    // The lines own copies by now, so the image is no longer needed.
    FreeBuffer();
    return result;
}

// Replaces the tabs at the start of a line with blanks and leaves later tabs alone. Each tab
// becomes tab_width_ blanks: with width 4, "\t\tx" becomes eight blanks and "x", 3 - 2 + 8 = 9
// bytes. The stored line itself changes, so a second call finds nothing to do. False means the
// line was left as it was, also when memory ran out.
bool CTextFileManager::ExpandLeadingTabs(CTextFileLineEntry* line) {
    if (!expand_tabs_ || line == nullptr || line->data_ == nullptr) {
        return false;
    }
    const int32_t unit = UnitSize();
    int32_t tabs = 0;
    while ((tabs + 1) * unit <= line->length_ && IsUnit(line->data_ + tabs * unit, '\t')) {
        ++tabs;
    }
    if (tabs == 0) {
        return false;
    }
    int32_t width = tab_width_ > 0 ? tab_width_ : 0;
    // Computed in 64 bits, since many tabs times a large width can exceed 32 bits before the limit
    // is checked.
    int64_t blanks = static_cast<int64_t>(tabs) * width;
    int64_t length = line->length_ - static_cast<int64_t>(tabs) * unit + blanks * unit;
    if (length > INT32_MAX) {
        return false;
    }
    unsigned char* data = nullptr;
    // With a width of 0 the tabs simply vanish; a line of nothing but tabs then becomes empty with
    // null data.
    if (length > 0) {
        data = static_cast<unsigned char*>(cache_.Allocate(static_cast<int32_t>(length)));
        if (data == nullptr) {
            return false;
        }
        unsigned char blank[2] = {0x20, 0};
        if (unit == 2 && IsBigEndian(encoding_)) {
            blank[0] = 0;
            blank[1] = 0x20;
        }
        for (int64_t i = 0; i < blanks; ++i) {
            std::memcpy(data + i * unit, blank, static_cast<size_t>(unit));
        }
        std::memcpy(data + blanks * unit, line->data_ + tabs * unit,
                    static_cast<size_t>(line->length_ - tabs * unit));
    }
    // The old bytes are freed only after the rest of the line has been copied out of them.
    cache_.Free(line->data_);
    line->data_ = data;
    line->length_ = static_cast<int32_t>(length);
    line->crc_ = Crc64(data, static_cast<size_t>(length), ~0ull, false);
    return true;
}

// Writes the mark for Unicode text, then the lines with a newline between them and, if the loaded
// text ended with one, after the last. Leading tabs are expanded in the stored lines on the way,
// which also changes later checksums. A failed write leaves modified_ set.
int CTextFileManager::SaveFile(const CBrixString& path) {
    file_.Close();
    if (!file_.CreateNew(path)) {
        return kTextFileCannotOpen;
    }
    bool ok = kind_ != kTextKindUnicode || WriteAll(file_, mark_, mark_length_);
    for (CTextFileLineEntry* line = first_line_; ok && line != nullptr; line = line->next_) {
        ExpandLeadingTabs(line);
        ok = WriteAll(file_, line->data_, line->length_);
        if (ok && (line->next_ != nullptr || ends_with_newline_)) {
            ok = WriteAll(file_, newline_, newline_length_);
        }
    }
    file_.Close();
    if (!ok) {
        return kTextFileNoData;
    }
    modified_ = false;
    return kTextFileOk;
}

// Hands over a block from malloc, which the caller releases with free. Here a newline follows
// every line, the last one included, unlike in SaveFile. When it fails, buffer and size are left
// untouched.
int CTextFileManager::SaveToMemory(unsigned char** buffer, int32_t* size) {
    if (buffer == nullptr || size == nullptr) {
        return kTextFileNoData;
    }
    int64_t total = kind_ == kTextKindUnicode ? mark_length_ : 0;
    for (CTextFileLineEntry* line = first_line_; line != nullptr; line = line->next_) {
        // Tabs are expanded while measuring, so the lengths are final before the block is
        // allocated and filled.
        ExpandLeadingTabs(line);
        // For a UTF-8 text with a mark and the lines "a" and "bc" the total is 3 + (1 + 2) + (2 +
        // 2) = 10 bytes.
        total += line->length_ + newline_length_;
    }
    if (total == 0) {
        return kTextFileBinary;
    }
    if (total > INT32_MAX) {
        return kTextFileNoData;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(total)));
    if (block == nullptr) {
        return kTextFileNoData;
    }
    int64_t at = 0;
    if (kind_ == kTextKindUnicode) {
        std::memcpy(block, mark_, static_cast<size_t>(mark_length_));
        at = mark_length_;
    }
    for (CTextFileLineEntry* line = first_line_; line != nullptr; line = line->next_) {
        if (line->length_ > 0) {
            std::memcpy(block + at, line->data_, static_cast<size_t>(line->length_));
        }
        at += line->length_;
        std::memcpy(block + at, newline_, static_cast<size_t>(newline_length_));
        at += newline_length_;
    }
    *buffer = block;
    *size = static_cast<int32_t>(total);
    modified_ = false;
    return kTextFileOk;
}

// Each line's result is the starting value for the next, so the order of lines matters, but the
// mark and line ends do not count. Without lines the result is 0.
uint64_t CTextFileManager::GetChecksum() {
    uint64_t crc = ~0ull;
    for (CTextFileLineEntry* line = first_line_; line != nullptr; line = line->next_) {
        crc = Crc64(line->data_, static_cast<size_t>(line->length_), crc, true);
    }
    return ~crc;
}

// Gives the bytes AddLine expects for the current encoding. Eight-bit text is passed through
// unchanged for a UTF-8 file, so it should be UTF-8 already.
CBrixString CTextFileManager::EncodeText(const CBrixString& text) const {
    CBrixString copy(text);
    if (kind_ != kTextKindUnicode) {
        if (copy.IsWide()) {
            copy.MakeAnsi(true);
        }
        return copy;
    }
    if (encoding_ == kTextEncodingUtf8) {
        // A UTF-8 file takes every character as it is.
        if (copy.IsWide()) {
            // A UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair takes four
            // for its two units. The string is then cut to the length really written.
            std::string utf8(3 * static_cast<size_t>(copy.GetLength()), '\0');
            utf8.resize(EncodeUtf8(static_cast<const char16_t*>(copy.GetBuffer()),
                                   static_cast<size_t>(copy.GetLength()), utf8.data()));
            CBrixString encoded;
            encoded.AssignBytes(utf8.data(), static_cast<int32_t>(utf8.size()), false);
            return encoded;
        }
        return copy;
    }
    copy.GetWide();
    if (IsBigEndian(encoding_)) {
        // Swaps the bytes of each unit: 0x0041 becomes 0x4100, which a little-endian machine
        // stores as 00 41.
        for (int32_t i = 0; i < copy.GetLength(); ++i) {
            char16_t* unit = copy.GetWideBuffer(i);
            *unit = static_cast<char16_t>((*unit >> 8) | (*unit << 8));
        }
    }
    return copy;
}

// The reverse of EncodeText for two-byte text; one-byte text, UTF-8 included, is handed over as
// 8-bit bytes without conversion. Empty input gives an empty text and counts as success.
bool CTextFileManager::DecodeText(const void* bytes, int32_t length, CBrixString* text) const {
    if (text == nullptr) {
        return false;
    }
    if (bytes == nullptr || length <= 0) {
        text->Empty();
        return true;
    }
    if (UnitSize() == 1) {
        return text->AssignBytes(bytes, length, false);
    }
    // An odd last byte is dropped: 5 bytes give 2 units, and a single byte gives an empty text.
    int32_t units = length / 2;
    if (units == 0) {
        text->Empty();
        return true;
    }
    if (!text->AssignBytes(bytes, units * 2, true)) {
        return false;
    }
    if (IsBigEndian(encoding_)) {
        for (int32_t i = 0; i < units; ++i) {
            char16_t* unit = text->GetWideBuffer(i);
            *unit = static_cast<char16_t>((*unit >> 8) | (*unit << 8));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// CReadOnlyTextFileManager

CBrixString CReadOnlyTextFileLineEntry::GetText() {
    if (length_ == 0 || owner_ == nullptr) {
        return CBrixString();
    }
    // A flag, not a test for empty text, records that the line was decoded, so a result that came
    // out empty is not decoded again.
    if (cached_) {
        return cached_text_;
    }
    CBrixString text;
    // Reads straight from the manager's image, so a line can be used only until the manager is
    // closed or loads again.
    owner_->DecodeText(owner_->GetImage() + offset_, length_, &text);
    if (owner_->GetCacheTexts()) {
        cached_text_ = text;
        cached_ = true;
    }
    return text;
}

CReadOnlyTextFileManager::CReadOnlyTextFileManager() {
    cache_texts_ = true;
    Reset();
}

CReadOnlyTextFileManager::~CReadOnlyTextFileManager() {
    Close();
}

// Line entries are offsets into the image, so both go together. Reset then restores the default
// encoding for the next load.
void CReadOnlyTextFileManager::Close() {
    file_.Close();
    FreeBuffer();
    lines_.reset();
    indexed_ = false;
    Reset();
}

int CReadOnlyTextFileManager::LoadFile(const CBrixString& path) {
    Close();
    if (path.GetLength() < 1) {
        return kTextFileBadInput;
    }
    path_ = path;
    int result = ReadFileImage(path);
    return result != kTextFileOk ? result : ParseBuffer();
}

// Close has just reset the kind and the encoding, so the file is split at single line feed bytes
// and binary content is accepted.
int CReadOnlyTextFileManager::LoadFileWithoutDetection(const CBrixString& path) {
    Close();
    if (path.GetLength() < 1) {
        return kTextFileBadInput;
    }
    path_ = path;
    int result = ReadFileImage(path);
    return result != kTextFileOk ? result : IndexLines();
}

// Unlike the base class, this copies data, because the image is needed as long as the lines are.
// Bad arguments are refused before Close and so leave the current text in place.
int CReadOnlyTextFileManager::LoadFromMemory(const void* data, int32_t length) {
    if (data == nullptr || length <= 0) {
        return kTextFileNoData;
    }
    Close();
    auto* block = static_cast<unsigned char*>(cache_.Allocate(length));
    if (block == nullptr) {
        return kTextFileBadInput;
    }
    std::memcpy(block, data, static_cast<size_t>(length));
    image_ = block;
    image_length_ = length;
    return ParseBuffer();
}

int CReadOnlyTextFileManager::ParseBuffer() {
    if (image_ == nullptr) {
        return kTextFileNoData;
    }
    if (!DetectEncoding()) {
        return kTextFileBadInput;
    }
    if (kind_ == kTextKindBinary) {
        return kTextFileBinary;
    }
    return IndexLines();
}

// Works in two passes: the first counts the lines so that the array can be allocated once, the
// second fills it. Both must step through the same units, or count and index would disagree.
int CReadOnlyTextFileManager::IndexLines() {
    lines_.reset();
    indexed_ = false;
    line_count_ = 0;
    if (image_ == nullptr) {
        return kTextFileNoData;
    }
    const int32_t unit = UnitSize();
    const int32_t start = ImageStart();
    int32_t line_feeds = 0;
    int32_t after_last = start;
    for (int32_t at = start; at + unit <= image_length_; at += unit) {
        if (IsUnit(image_ + at, 0x0A)) {
            ++line_feeds;
            after_last = at + unit;
        }
    }
    // Bytes after the last line feed form one more line: "a\nb" has one line feed and 2 lines,
    // while "a\n" has 1.
    int32_t count = line_feeds + (after_last < image_length_ ? 1 : 0);
    lines_.reset(new (std::nothrow) CReadOnlyTextFileLineEntry[count > 0 ? count : 1]);
    if (lines_ == nullptr) {
        return kTextFileNoData;
    }
    int32_t index = 0;
    int32_t line_start = start;
    // Records the line from line_start up to end, without its trailing carriage returns. In
    // "a\r\nb" the first call gets end 2 and trims it to 1. The caller moves line_start on
    // afterwards.
    auto add = [&](int32_t end) {
        int32_t trimmed = end;
        if ((trimmed - line_start) % unit == 0) {
            while (trimmed - unit >= line_start && (IsUnit(image_ + trimmed - unit, 0x0A) ||
                                                    IsUnit(image_ + trimmed - unit, 0x0D))) {
                trimmed -= unit;
            }
        }
        CReadOnlyTextFileLineEntry& line = lines_[index];
        line.owner_ = this;
        line.index_ = index;
        line.offset_ = line_start;
        line.length_ = trimmed - line_start;
        line.crc_ = Crc64(image_ + line_start, static_cast<size_t>(line.length_), ~0ull, false);
        ++index;
    };
    for (int32_t at = start; at + unit <= image_length_ && index < count; at += unit) {
        if (IsUnit(image_ + at, 0x0A)) {
            add(at);
            line_start = at + unit;
        }
    }
    // Still short of count only when the text does not end with a line feed; the remaining bytes
    // become the last line.
    if (index < count) {
        add(image_length_);
    }
    line_count_ = count;
    // Set last, because GetLine, SaveFile and GetChecksum take it as the sign that the lines are
    // complete.
    indexed_ = true;
    ends_with_newline_ =
        count > 0 && lines_[count - 1].offset_ + lines_[count - 1].length_ < image_length_;
    return kTextFileOk;
}

// Numbers run from 0, and others give null. The pointer leads into the array, so it is good only
// until the next load or Close.
CReadOnlyTextFileLineEntry* CReadOnlyTextFileManager::GetLine(int32_t index) {
    if (!indexed_ || index < 0 || index >= line_count_) {
        return nullptr;
    }
    return &lines_[index];
}

// Writes the image byte for byte, so the mark and the original line ends are kept.
int CReadOnlyTextFileManager::SaveFile(const CBrixString& path) {
    // Checked before the file is created, so that an existing file is never
    // emptied when there is nothing to write.
    if (image_ == nullptr || !indexed_) {
        return kTextFileBinary;
    }
    CFileInterface file;
    if (!file.CreateNew(path)) {
        return kTextFileCannotOpen;
    }
    bool ok = WriteAll(file, image_, image_length_);
    // Close runs even after a failed write, and its own failure also makes the save fail.
    ok = file.Close() && ok;
    return ok ? kTextFileOk : kTextFileNoData;
}

// Covers the whole image, mark and line ends included, so it differs in meaning from the base
// class's checksum over line contents.
uint64_t CReadOnlyTextFileManager::GetChecksum() {
    if (image_ == nullptr || !indexed_) {
        return ~0ull;
    }
    return Crc64(image_, static_cast<size_t>(image_length_), ~0ull, false);
}
