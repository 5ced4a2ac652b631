#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class CBrixString;

namespace brix_format_detail {
// What may travel through a C variable argument list: an object such as a
// CBrixString would arrive as garbage, so it is refused where it is passed.
template <typename T>
inline constexpr bool kPassable =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_null_pointer_v<T> ||
    (std::is_pointer_v<T> &&
     !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, CBrixString>);

template <typename... Args>
constexpr void CheckArguments() {
    static_assert((kPassable<Args> && ...),
                  "format arguments are numbers, enums or pointers; pass a CBrixString as "
                  "GetAnsi() or GetWide()");
}
}  // namespace brix_format_detail

// The text type of every Korvane program. A CBrixString holds either 8-bit
// text or UTF-16 text (the wide flag) in a heap buffer that always ends in one
// terminator character. The buffer's byte size, not the first zero, gives the
// length: 0 below one byte, otherwise size - 1 characters (8-bit) or
// size / 2 - 1 (UTF-16). Texts of different width meet by conversion:
//   - 8-bit text is UTF-8: UTF-16 -> 8-bit (MakeAnsi) encodes every
//     character, and 8-bit -> UTF-16 (MakeWide) decodes it back, so nothing
//     is lost either way (a byte that starts no well-formed sequence
//     becomes the unit of its own value);
//   - a cut of 8-bit text (Truncate) never splits a character.
// Case folding (no-case searches and comparisons, MakeUpper/MakeLower) folds
// the ASCII letters only; every other character compares unchanged.
//
// Nothing here throws. A failed allocation makes the operation return false
// (or -1, or an empty result) and leaves the text either unchanged or without
// buffer, which reads as empty.
//
// Character positions are indexes into the text; -1 means "not found".
// C-string arguments may point into the string's own buffer.
class CBrixString {
public:
    // Every constructor starts from an empty 8-bit text (a 1-byte buffer) and
    // then takes its argument; a null pointer leaves the empty text.
    CBrixString();
    CBrixString(const CBrixString& other);
    explicit CBrixString(const CBrixString* other);
    explicit CBrixString(char c);
    CBrixString(const char* text);
    CBrixString(const char16_t* text);
    virtual ~CBrixString();

    // Frees the buffer and leaves an empty 8-bit text.
    void Empty();

    // ---- Buffer, assignment and append (overridable) ----
    virtual bool AssignWide(const char16_t* text);  // null: false, unchanged
    virtual bool AssignAnsi(const char* text);      // null: false, unchanged
    // Replaces the buffer by `bytes` zeroed bytes (8-bit); bytes < 1: false,
    // and the string is left without buffer.
    virtual bool AllocateBuffer(int32_t bytes);
    // Frees the buffer (size 0, 8-bit); true when there was one.
    virtual bool FreeBuffer();
    // Copies `other` with its width. No effect on self-assignment.
    virtual bool Assign(const CBrixString& other);
    // Appends; this text is converted to UTF-16 first.
    virtual bool AppendWide(const char16_t* text);
    // Appends; this text is converted to 8-bit first (MakeAnsi with blanking).
    // A null or empty operand: false.
    virtual bool AppendAnsi(const char* text);
    // Appends another text: false when it is empty. When the widths differ
    // this text takes the operand's width first (an 8-bit operand makes a
    // UTF-16 text UTF-8; a UTF-16 operand decodes an 8-bit text).
    virtual bool Append(const CBrixString& other);

    // Copies `bytes` bytes as the text of the given width and adds the
    // terminator. Reads exactly `bytes` bytes, so the source needs neither
    // alignment nor a terminator of its own (records read from files and the
    // wire). For UTF-16, an odd byte count is refused.
    bool AssignBytes(const void* data, int32_t bytes, bool wide);

    CBrixString& operator=(const CBrixString& other);
    CBrixString& operator=(const char* text);
    CBrixString& operator=(const char16_t* text);
    CBrixString& operator+=(const CBrixString& other);
    CBrixString operator+(const CBrixString& other) const;
    // Nothing is appended for null.
    CBrixString operator+(const char* text) const;

    // ---- Width conversion ----
    // 8-bit text only (false on UTF-16): decodes its UTF-8.
    bool MakeWide();
    // UTF-16 text only (false on 8-bit text). With `blank_controls`, every
    // character other than TAB, LF and CR that is not printable becomes a
    // space first. False (and an empty 8-bit text) when nothing is left.
    bool MakeAnsi(bool blank_controls = true);
    // 8-bit non-empty text only: the typographic UTF-8 sequences and bytes
    // become ASCII look-alikes and every other byte >= 0x80 is dropped; true
    // when anything changed.
    bool ReplaceTypographicChars();
    // Converts the string itself (MakeAnsi with blanking / MakeWide) and
    // returns its buffer; never null.
    const char* GetAnsi();
    const char16_t* GetWide();

    // ---- Comparison and hash ----
    // Exact comparison; texts of different widths are compared after a copy
    // of this one is converted to the operand's width.
    bool operator==(const CBrixString& other) const;
    bool operator!=(const CBrixString& other) const;
    // Against an 8-bit C string, byte by byte (null reads as an empty text).
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const;
    // Case-insensitive (ASCII) comparison: negative, zero or positive. An
    // empty text is smaller than a non-empty one. The operand is compared in
    // this text's width; neither string is modified.
    int CompareNoCase(const CBrixString& other) const;
    // Compares this text in its 8-bit form with `text`; null gives 0.
    int CompareNoCase(const char* text) const;
    // Byte-wise comparison of the two texts up to their terminators as
    // unsigned bytes (a UTF-16 text compares by its bytes); a proper prefix
    // is smaller. False when either text is empty or the texts are equal.
    bool IsLessThan(const CBrixString& other) const;
    bool IsGreaterThan(const CBrixString& other) const;
    // Byte-wise equality with an 8-bit C string; false for an empty text or
    // a null pointer.
    bool IsEqualTo(const char* text) const;
    // CRC-64 over the whole buffer including the terminator (initial value
    // all ones, complemented); 0 without buffer. Depends on the width.
    uint64_t GetHash() const;

    // ---- Search ----
    // The 8-bit searches find nothing in UTF-16 text and the UTF-16 searches
    // nothing in 8-bit text. `start` must be a valid index.
    int32_t FindAnsiChar(char c, int32_t start = 0) const;
    int32_t FindAnsiCharNoCase(char c, int32_t start = 0) const;
    int32_t FindWideChar(char16_t c, int32_t start = 0) const;
    // An empty pattern is found at `start` case-sensitively and never
    // case-insensitively; a null pattern is never found.
    int32_t FindAnsi(const char* pattern, int32_t start = 0, bool no_case = false) const;
    int32_t FindAnsiNoCase(const char* pattern, int32_t start = 0) const;
    int32_t FindWide(const char16_t* pattern, int32_t start = 0, bool no_case = false) const;
    // Last occurrence that ends at or before index `end` (0: the end of the
    // text). A null or empty pattern is never found.
    int32_t ReverseFindAnsi(const char* pattern, int32_t end = 0, bool no_case = false) const;
    int32_t ReverseFindAnsiNoCase(const char* pattern, int32_t end = 0) const;
    int32_t ReverseFindWide(const char16_t* pattern, int32_t end = 0, bool no_case = false) const;
    // With a CBrixString pattern, searched in this text's width (the pattern
    // is converted on a copy when the widths differ).
    int32_t Find(const CBrixString& pattern, int32_t start = 0) const;
    int32_t FindNoCase(const CBrixString& pattern, int32_t start = 0) const;
    int32_t ReverseFind(const CBrixString& pattern, int32_t end = 0) const;
    int32_t ReverseFindNoCase(const CBrixString& pattern, int32_t end = 0) const;
    // Non-overlapping case-insensitive occurrences; 0 for an empty pattern.
    int32_t CountNoCase(const CBrixString& pattern) const;
    bool HasLineBreak() const;  // LF or CR

    // ---- Editing ----
    // Characters from `start` to `end` inclusive, same width; `end` -1 or
    // past the text means to the end. An invalid start, an end before the
    // start or an empty text gives an empty text.
    CBrixString Mid(int32_t start, int32_t end = -1) const;
    // Valid index only: the text ends before `index`, or for 8-bit text
    // before the start of the character that `index` falls inside.
    bool Truncate(int32_t index);
    // Truncates to n characters or pads with spaces to n; false when the
    // length already is n.
    bool PadRight(int32_t n);
    // Remove leading / trailing TAB, LF, CR and space; true when any went.
    bool TrimLeft();
    bool TrimRight();
    // Deletes every CR, LF and TAB (and every space with `also_spaces`, as
    // the server wants); true when anything was removed.
    bool RemoveLineBreaksAndTabs(bool also_spaces = false);
    // Replaces every occurrence in an 8-bit / UTF-16 text. The search resumes
    // behind each inserted replacement, so a replacement that holds the
    // pattern is not replaced again. False when a text is null, the pattern
    // is empty or not found.
    bool ReplaceAnsi(const char* pattern, const char* replacement, bool no_case = false);
    bool ReplaceWide(const char16_t* pattern, const char16_t* replacement, bool no_case = false);
    // ASCII letters only; false on an empty text.
    bool MakeUpper();
    bool MakeLower();
    // Appends '\' unless the text already ends in a separator ('\' or, for
    // paths of this system, '/'); a UTF-16 text becomes 8-bit. True when
    // appended.
    bool AddTrailingBackslash();
    // When the length is below n: the buffer becomes n + 1 characters of the
    // same width, the old text followed by zeros, and GetLength reports n
    // until FreeExtra.
    bool GrowBuffer(int32_t n);
    // GrowBuffer for n > 0; true when index n - 1 is then valid.
    bool Preallocate(int32_t n);
    // Grow to index + 1 characters and return that character's address;
    // null for a negative index, on failure, or for the other width (an
    // empty text takes the asked width, a non-empty 8-bit text is widened
    // for GetWideBuffer).
    char* GetAnsiBuffer(int32_t index);
    char16_t* GetWideBuffer(int32_t index);
    bool SetAnsiAt(int32_t index, char c);
    bool SetWideAt(int32_t index, char16_t c);
    // Shrinks the buffer to the text up to its first terminator.
    bool FreeExtra();
    // Fills the whole buffer with zero bytes (the size stays).
    void ZeroBuffer();
    // Copy a C string into the existing buffer without reallocating when it
    // fits (the rest of the buffer is zeroed); false when it does not fit.
    bool CopyAnsiInPlace(const char* text);
    bool CopyWideInPlace(const char16_t* text);

    // ---- Inspection ----
    int32_t GetLength() const;
    int32_t GetByteLength() const;  // without the terminator
    int32_t GetBufferSize() const;  // bytes, with the terminator; 0: none
    bool IsWide() const { return wide_; }
    bool IsEmpty() const { return GetLength() < 1; }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetLength(); }
    // The raw buffer (8-bit bytes or UTF-16 units, terminated); null when
    // there is none.
    const void* GetBuffer() const { return buffer_; }
    // First / last character when it is ASCII (any byte for 8-bit text); 0
    // when empty.
    char GetFirstChar() const;
    char GetLastChar() const;
    bool HasNonAsciiChars() const;  // any character >= 0x80
    bool IsAllDigits() const;       // non-empty and 0-9 only
    bool HasDigit() const;
    bool IsLineFeedAt(int32_t index) const;
    bool EndsWithLineFeed() const;

    // ---- Formatting and string tables ----
    // printf-style formatting with the conventions of the system's format
    // texts (see brix_format.h for the conversions supported): `%ld` is a
    // 32-bit and `%I64d` a 64-bit integer. A non-empty result is assigned
    // (true); an empty result or a null format leaves the string unchanged.
    // Arguments are numbers, enums and pointers; a CBrixString argument is
    // refused at compile time (pass GetAnsi() / GetWide() instead).
    template <typename... Args>
    bool FormatAnsi(const char* format, Args... args) {
        brix_format_detail::CheckArguments<Args...>();
        return FormatAnsiArgs(format, args...);
    }
    bool FormatAnsiV(const char* format, va_list args);
    // The format's width decides the result's: a UTF-16 format gives UTF-16
    // text, an 8-bit one 8-bit text.
    template <typename... Args>
    bool Format(const CBrixString* format, Args... args) {
        brix_format_detail::CheckArguments<Args...>();
        return FormatStringArgs(format, args...);
    }
    template <typename... Args>
    bool Format(const char* format, Args... args) {
        brix_format_detail::CheckArguments<Args...>();
        return FormatAnsiArgs(format, args...);
    }
    template <typename... Args>
    bool Format(const char16_t* format, Args... args) {
        brix_format_detail::CheckArguments<Args...>();
        return FormatWideArgs(format, args...);
    }
    bool FormatV(const CBrixString& format, va_list args);
    // The text of `id` in the string table that `module` registered (null:
    // the running program; see string_table.h), as 8-bit text. An id <= 0,
    // a missing or an empty text leaves the string unchanged (false).
    bool LoadString(int32_t id, const void* module = nullptr);
    // Splits the text into a number and the other characters: digits go to
    // the number until, after the first digit, a character other than space,
    // comma or period appears (later digits are dropped); every non-digit
    // goes to `rest` (in this text's width). True when a digit was found.
    bool ExtractNumber(int64_t& number, CBrixString& rest) const;

private:
    bool FormatAnsiArgs(const char* format, ...);
    bool FormatStringArgs(const CBrixString* format, ...);
    bool FormatWideArgs(const char16_t* format, ...);
    bool Adopt(void* buffer, int32_t bytes, bool wide);

    void* buffer_ = nullptr;
    int32_t size_ = 0;
    bool wide_ = false;
};

// Wide printf into a caller's buffer of `count` units (the result is always
// terminated when count > 0). Returns the length of the whole result, which
// may exceed count - 1, or -1 for a null format.
int FormatWideTextArgs(char16_t* buffer, size_t count, const char16_t* format, ...);

template <typename... Args>
int FormatWideText(char16_t* buffer, size_t count, const char16_t* format, Args... args) {
    brix_format_detail::CheckArguments<Args...>();
    return FormatWideTextArgs(buffer, count, format, args...);
}
