#pragma once

#include <cstdint>
#include <memory>

#include "foundation/files/file_interface.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

// Content kinds.
constexpr int32_t kTextKindAnsi = 0;     // 8-bit text without byte-order mark
constexpr int32_t kTextKindUnicode = 1;  // text that starts with a byte-order mark
constexpr int32_t kTextKindBinary = 2;   // not text

// Encodings of Unicode text. The two 4-byte marks are read as UTF-16 in
// 2-byte units: big-endian after FE FF 00 00, little-endian after 00 00 FE FF.
constexpr int32_t kTextEncodingUtf8 = 0;
constexpr int32_t kTextEncodingUtf16BigEndian = 1;
constexpr int32_t kTextEncodingUtf16LittleEndian = 2;
constexpr int32_t kTextEncodingWideBigEndian = 3;
constexpr int32_t kTextEncodingWideLittleEndian = 4;

// Results of loading and saving.
constexpr int kTextFileOk = 0;
constexpr int kTextFileCannotOpen = 1;
constexpr int kTextFileBinary = 2;  // load; nothing to save for the read-only save
constexpr int kTextFileNoData = 3;  // no data, an empty file, a failed write
constexpr int kTextFileBadInput = 4;
constexpr int kTextFileShortRead = 5;

// True when data holds at least count bytes and they equal the first count
// bytes of pattern in memory order (little-endian); count <= 0 is true.
bool StartsWithBytes(const void* data, int64_t length, uint32_t pattern, int count);
// EF BB BF, FE FF, FF FE, FE FF 00 00 or 00 00 FE FF at the start.
bool HasByteOrderMark(const void* data, int64_t length);
// 0 for no data; 1 with a byte-order mark; else 2 as soon as one of the first
// 100 bytes is neither printable ASCII nor tab, line feed or carriage return;
// else 0.
int32_t DetectTextKind(const void* data, int64_t length);

class CTextFileManager;

// One editable line: its bytes in the file's encoding without the line end.
class CTextFileLineEntry {
public:
    explicit CTextFileLineEntry(CTextFileManager* owner) : owner_(owner) {}
    virtual ~CTextFileLineEntry();
    CTextFileLineEntry(const CTextFileLineEntry&) = delete;
    CTextFileLineEntry& operator=(const CTextFileLineEntry&) = delete;

    const unsigned char* GetData() const { return data_; }
    int32_t GetLength() const { return length_; }
    uint64_t GetCrc() const { return crc_; }
    int32_t GetLineNumber() const { return line_number_; }
    CTextFileLineEntry* GetPrev() const { return prev_; }
    CTextFileLineEntry* GetNext() const { return next_; }

private:
    friend class CTextFileManager;
    CTextFileManager* owner_;
    unsigned char* data_ = nullptr;
    int32_t length_ = 0;
    uint64_t crc_ = 0;
    int32_t line_number_ = 0;
    CTextFileLineEntry* prev_ = nullptr;
    CTextFileLineEntry* next_ = nullptr;
};

// Line-oriented access to a text file: the whole file is read into one block,
// its kind and encoding are recognised, and it is cut into editable lines
// that can be written back.
class CTextFileManager {
public:
    CTextFileManager();
    virtual ~CTextFileManager();
    CTextFileManager(const CTextFileManager&) = delete;
    CTextFileManager& operator=(const CTextFileManager&) = delete;

    virtual int LoadFile(const CBrixString& path);
    // The data becomes the file image (not copied).
    virtual int LoadFromMemory(const void* data, int32_t length);
    virtual int DetectFromMemory(const void* data, int32_t length);
    // Forgets the image without giving it back; true when there was one.
    virtual bool DetachBuffer();
    virtual int SaveFile(const CBrixString& path);
    // The lines, each followed by a newline, in one malloc'd block the caller
    // frees with free().
    virtual int SaveToMemory(unsigned char** buffer, int32_t* size);
    virtual bool RemoveAllLines();
    virtual uint64_t GetChecksum();
    virtual bool ReadWholeFile();
    virtual void FreeBuffer();
    virtual void Reset();

    void SetFileName(const CBrixString& path) { path_ = path; }
    const CBrixString& GetFileName() const { return path_; }
    bool AddLine(const void* bytes, int32_t length);
    bool SetUnicodeEncoding(int32_t encoding);
    // The text in the file's form, and back.
    CBrixString EncodeText(const CBrixString& text) const;
    bool DecodeText(const void* bytes, int32_t length, CBrixString* text) const;

    int32_t GetContentKind() const { return kind_; }
    int32_t GetEncoding() const { return encoding_; }
    int32_t GetLineCount() const { return line_count_; }
    CTextFileLineEntry* GetFirstLine() const { return first_line_; }
    CTextFileLineEntry* GetLineEntry(int32_t line_number) const;
    bool IsModified() const { return modified_; }
    bool EndsWithNewline() const { return ends_with_newline_; }
    const unsigned char* GetMark() const { return mark_; }
    int32_t GetMarkLength() const { return mark_length_; }
    void SetExpandTabs(bool expand) { expand_tabs_ = expand; }
    void SetTabWidth(int32_t width) { tab_width_ = width; }

    CCacheMemoryManager& GetCache() { return cache_; }

protected:
    bool DetectEncoding();
    bool BuildLines();
    bool ExpandLeadingTabs(CTextFileLineEntry* line);
    void RebuildNewline();
    int32_t UnitSize() const;
    bool IsUnit(const unsigned char* at, unsigned char ascii) const;
    int32_t ImageStart() const { return kind_ == kTextKindUnicode ? mark_length_ : 0; }
    // Opens the path and reads it whole into the image: 0, or the load result.
    int ReadFileImage(const CBrixString& path);

    CBrixString path_;
    int32_t kind_ = kTextKindAnsi;
    CFileInterface file_;  // open only while a file is read or written
    CCacheMemoryManager cache_;
    CTextFileLineEntry* first_line_ = nullptr;
    CTextFileLineEntry* last_line_ = nullptr;
    CBrixOptimizedMap line_index_;
    int32_t next_line_number_ = 0;
    unsigned char mark_[4] = {0, 0, 0, 0};
    int32_t mark_length_ = 0;
    int32_t encoding_ = kTextEncodingUtf8;
    unsigned char* image_ = nullptr;
    int32_t image_length_ = 0;
    int32_t read_position_ = 0;
    int32_t line_count_ = 0;
    bool modified_ = false;
    unsigned char newline_[4] = {0x0D, 0x0A, 0, 0};
    int32_t newline_length_ = 2;
    bool expand_tabs_ = false;
    int32_t tab_width_ = 1;
    bool ends_with_newline_ = false;
};

class CReadOnlyTextFileManager;

// One line of the read-only manager: where it lies in the file image.
class CReadOnlyTextFileLineEntry {
public:
    CReadOnlyTextFileLineEntry() = default;
    virtual ~CReadOnlyTextFileLineEntry() = default;

    // The line's text, decoded on first use (and kept when the manager
    // caches texts).
    CBrixString GetText();
    int32_t GetLength() const { return length_; }
    uint64_t GetCrc() const { return crc_; }
    int32_t GetIndex() const { return index_; }
    int32_t GetOffset() const { return offset_; }

private:
    friend class CReadOnlyTextFileManager;
    CReadOnlyTextFileManager* owner_ = nullptr;
    int32_t length_ = 0;
    uint64_t crc_ = 0;
    int32_t index_ = 0;
    int32_t offset_ = 0;
    bool cached_ = false;
    CBrixString cached_text_;
};

// Keeps the file image and a table of lines that point into it.
class CReadOnlyTextFileManager : public CTextFileManager {
public:
    CReadOnlyTextFileManager();
    ~CReadOnlyTextFileManager() override;

    int LoadFile(const CBrixString& path) override;
    // Copies the data into an image of its own.
    int LoadFromMemory(const void* data, int32_t length) override;
    int SaveFile(const CBrixString& path) override;
    virtual void Close();
    uint64_t GetChecksum() override;
    virtual int ParseBuffer();
    virtual int LoadFileWithoutDetection(const CBrixString& path);
    virtual int IndexLines();
    virtual CReadOnlyTextFileLineEntry* GetLine(int32_t index);

    void SetCacheTexts(bool cache) { cache_texts_ = cache; }
    bool GetCacheTexts() const { return cache_texts_; }
    const unsigned char* GetImage() const { return image_; }

private:
    std::unique_ptr<CReadOnlyTextFileLineEntry[]> lines_;
    bool indexed_ = false;
    bool cache_texts_ = true;
};
