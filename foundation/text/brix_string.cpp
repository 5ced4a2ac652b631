/*
 * Implements a string that holds either 8-bit UTF-8 text or UTF-16 text in one malloc'd buffer,
 * described by buffer_, size_ and wide_. The size counts bytes including the terminator, and the
 * length is derived from it, not from the first zero. New contents are mostly built in a fresh
 * buffer that Adopt swaps in, so a failed allocation generally leaves the old text and arguments
 * may point into the string itself. Operations on two strings of different width convert one side
 * first, often a copy. Case handling covers ASCII letters only.
 */
#include "foundation/text/brix_string.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/storage/checksum.h"
#include "foundation/text/brix_format.h"
#include "foundation/text/string_table.h"
#include "foundation/text/utf8.h"

namespace {

// Going through the unsigned type prevents sign extension: where char is signed, the byte 0xE9
// would otherwise become a huge number instead of 233, and range tests such as c >= 0x80 or c <
// 0x20 would go wrong.
template <typename C>
unsigned Unit(C c) {
    return static_cast<std::make_unsigned_t<C>>(c);
}

// The programs never change the C locale: case folds ASCII letters only.
unsigned FoldLower(unsigned c) {
    // Bytes from 0x80 up pass unchanged, so folding UTF-8 text byte by byte cannot damage a
    // multi-byte character.
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}
unsigned FoldUpper(unsigned c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

bool IsBlank(unsigned c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool IsDigitUnit(unsigned c) {
    return c >= '0' && c <= '9';
}

// The C runtime's iswprint in the programs' locale: everything but the C0
// and C1 control characters and DEL prints.
bool IsPrintable(unsigned c) {
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

size_t WideLength(const char16_t* text) {
    return std::char_traits<char16_t>::length(text);
}

// The caller guarantees that plen characters are readable at text; there is no bounds check here.
template <typename C>
bool MatchesAt(const C* text, const C* pattern, int32_t plen, bool no_case) {
    for (int32_t k = 0; k < plen; ++k) {
        unsigned a = Unit(text[k]);
        unsigned b = Unit(pattern[k]);
        if (no_case ? FoldLower(a) != FoldLower(b) : a != b) {
            return false;
        }
    }
    return true;
}

// First match at or after `start` that lies wholly inside text[0, len).
template <typename C>
int32_t Search(const C* text, int32_t len, const C* pattern, int32_t plen, int32_t start,
               bool no_case) {
    for (int32_t i = start; i + plen <= len; ++i) {
        if (MatchesAt(text + i, pattern, plen, no_case)) {
            return i;
        }
    }
    return -1;
}

// Last match that ends at or before `end` (a valid index).
template <typename C>
int32_t SearchBack(const C* text, int32_t len, const C* pattern, int32_t plen, int32_t end,
                   bool no_case) {
    if (plen < 1 || plen > len) {
        return -1;
    }
    // An end of 0 stands for the whole text, as does an end past the last character. With len 10,
    // plen 3 and end 0, end becomes 9 and the first position tried is 7.
    if (end == 0 || end >= len) {
        end = len - 1;
    }
    if (end < 0) {
        return -1;
    }
    for (int32_t i = end + 1 - plen; i >= 0; --i) {
        if (MatchesAt(text + i, pattern, plen, no_case)) {
            return i;
        }
    }
    return -1;
}

// _stricmp / _wcsicmp over texts of known length, each ending at its first
// zero or its length.
template <typename C>
int CompareFolded(const C* a, int32_t alen, const C* b, int32_t blen) {
    for (int32_t i = 0;; ++i) {
        // Positions past the end read as 0, so a text that stops early compares below a longer one
        // with the same beginning, and the loop ends without a separate length test.
        unsigned ca = i < alen ? FoldLower(Unit(a[i])) : 0;
        unsigned cb = i < blen ? FoldLower(Unit(b[i])) : 0;
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) {
            return 0;
        }
    }
}

// Number of characters before the first terminator (at most len).
template <typename C>
int32_t TextLength(const C* text, int32_t len) {
    int32_t n = 0;
    while (n < len && text[n] != 0) {
        ++n;
    }
    return n;
}

struct Typographic {
    const char* bytes;
    const char* ascii;
};

// The sequences are replaced before the single bytes are looked at. TypographicByte would
// otherwise change the last byte of an en dash, 0x93, into a double quote.
const Typographic kTypographic[] = {
    {"\xE2\x80\xA6", "..."},  // horizontal ellipsis
    {"\xE2\x80\x93", "-"},    // en dash
    {"\xE2\x80\xA2", "O"},    // bullet
    {"\xEF\x82\xA7", "\""},   // bullet of symbol fonts (private use)
    {"\xE2\x80\x9C", "\""},   // left double quotation mark
    {"\xE2\x80\x9D", "\""},   // right double quotation mark
};

// Single bytes of the Windows-1252 typography (and their look-alikes) that
// become ASCII; they are also met as continuation bytes of UTF-8.
unsigned char TypographicByte(unsigned char c) {
    switch (c) {
        case 0x93:
        case 0x94:
            return '"';
        case 0x91:
        case 0x92:
        case 0x60:
        case 0xB4:
        case 0x99:
            return '\'';
        case 0x96:
            return '-';
        default:
            return c;
    }
}

}  // namespace

// ---- Construction ----

CBrixString::CBrixString() {
    // Even an empty string owns one zero byte, so its buffer can be read as a terminated text
    // unless the allocation failed.
    AllocateBuffer(1);
}

CBrixString::CBrixString(const CBrixString& other) {
    // A copy is one allocation; the empty text only for an empty 8-bit
    // original or when the allocation fails.
    if (!(other.IsEmpty() && !other.wide_) && other.buffer_ != nullptr) {
        // Exactly size_ bytes are copied, zeros from a grown buffer included, so the copy has the
        // same length and hash as the original. Capacity left over after a Truncate is not carried
        // along.
        buffer_ = std::malloc(static_cast<size_t>(other.size_));
        if (buffer_ != nullptr) {
            std::memcpy(buffer_, other.buffer_, static_cast<size_t>(other.size_));
            size_ = other.size_;
            wide_ = other.wide_;
            return;
        }
    }
    AllocateBuffer(1);
}

CBrixString::CBrixString(const CBrixString* other) {
    AllocateBuffer(1);
    if (other != nullptr) {
        Assign(*other);
    }
}

CBrixString::CBrixString(char c) {
    AllocateBuffer(1);
    // A zero character gives an empty string, because AssignAnsi measures the text up to its first
    // zero.
    char text[2] = {c, 0};
    AssignAnsi(text);
}

CBrixString::CBrixString(const char* text) {
    AllocateBuffer(1);
    if (text != nullptr) {
        AssignAnsi(text);
    }
}

CBrixString::CBrixString(const char16_t* text) {
    AllocateBuffer(1);
    if (text != nullptr) {
        AssignWide(text);
    }
}

CBrixString::~CBrixString() {
    std::free(buffer_);
}

void CBrixString::Empty() {
    // An empty 8-bit text's one-byte buffer is what a new one would be.
    if (buffer_ != nullptr && size_ == 1) {
        *static_cast<char*>(buffer_) = 0;
        // A one-byte buffer has no room for a wide terminator, so the text must count as 8-bit
        // from here on.
        wide_ = false;
        return;
    }
    FreeBuffer();
    AllocateBuffer(1);
}

// ---- Buffer management ----

bool CBrixString::Adopt(void* buffer, int32_t bytes, bool wide) {
    // Takes ownership of a malloc'd buffer, which must not be the current one, as that is freed
    // first. The byte count includes the terminator. The result is always true, so callers can
    // return it as their own success.
    std::free(buffer_);
    buffer_ = buffer;
    size_ = bytes;
    wide_ = wide;
    return true;
}

bool CBrixString::AllocateBuffer(int32_t bytes) {
    FreeBuffer();
    if (bytes < 1) {
        return false;
    }
    // calloc makes the whole buffer zero, so a text of bytes - 1 zero characters results, with its
    // terminator already in place.
    void* p = std::calloc(static_cast<size_t>(bytes), 1);
    if (p == nullptr) {
        return false;
    }
    return Adopt(p, bytes, false);
}

bool CBrixString::FreeBuffer() {
    bool had = buffer_ != nullptr;
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    wide_ = false;
    return had;
}

bool CBrixString::AssignBytes(const void* data, int32_t bytes, bool wide) {
    // The byte count excludes the terminator. An odd count is refused for wide text, since it
    // would end in half a UTF-16 unit; null data is accepted only together with a count of 0.
    if (bytes < 0 || (bytes > 0 && data == nullptr) || (wide && bytes % 2 != 0)) {
        return false;
    }
    int32_t terminator = wide ? 2 : 1;
    // This keeps bytes + terminator, computed just below, from overflowing int32_t.
    if (bytes > INT32_MAX - terminator) {
        return false;
    }
    if (buffer_ != nullptr && size_ == bytes + terminator) {
        // The same size: the buffer is rewritten in place (`data` may lie in it).
        if (bytes > 0) {
            std::memmove(buffer_, data, static_cast<size_t>(bytes));
        }
        std::memset(static_cast<char*>(buffer_) + bytes, 0, static_cast<size_t>(terminator));
        wide_ = wide;
        return true;
    }
    void* p = std::calloc(static_cast<size_t>(bytes + terminator), 1);
    if (p == nullptr) {
        return false;
    }
    if (bytes > 0) {
        std::memcpy(p, data, static_cast<size_t>(bytes));
    }
    // The old buffer goes only now, so `data` may point into it.
    return Adopt(p, bytes + terminator, wide);
}

bool CBrixString::AssignAnsi(const char* text) {
    if (text == nullptr) {
        return false;
    }
    size_t len = std::strlen(text);
    if (len >= INT32_MAX) {
        return false;
    }
    return AssignBytes(text, static_cast<int32_t>(len), false);
}

bool CBrixString::AssignWide(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    size_t len = WideLength(text);
    // The limit makes sure that twice the length, the byte count passed on, fits into int32_t.
    if (len >= INT32_MAX / 2) {
        return false;
    }
    return AssignBytes(text, static_cast<int32_t>(2 * len), true);
}

bool CBrixString::Assign(const CBrixString& other) {
    if (&other == this) {
        return true;
    }
    // Two empty texts of one width need no work, but an empty wide text still goes on when
    // assigned to an 8-bit one, because the width is part of the value.
    if (IsEmpty() && other.IsEmpty() && wide_ == other.wide_) {
        return true;
    }
    if (other.buffer_ == nullptr) {
        Empty();
        return true;
    }
    // Equal sizes reuse the buffer, which saves an allocation and cannot fail.
    if (buffer_ != nullptr && size_ == other.size_) {
        std::memcpy(buffer_, other.buffer_, static_cast<size_t>(size_));
        wide_ = other.wide_;
        return true;
    }
    void* p = std::malloc(static_cast<size_t>(other.size_));
    if (p == nullptr) {
        // The old text is still in place at this point, so a failed assignment loses nothing.
        return false;
    }
    std::memcpy(p, other.buffer_, static_cast<size_t>(other.size_));
    return Adopt(p, other.size_, other.wide_);
}

bool CBrixString::AppendAnsi(const char* text) {
    // A null or empty argument leaves the string alone, including its width.
    if (text == nullptr || *text == 0) {
        return false;
    }
    size_t add = std::strlen(text);
    // `text` may point into this buffer, which MakeAnsi replaces.
    std::string keep;
    if (wide_) {
        try {
            keep.assign(text, add);
        } catch (...) {
            return false;
        }
        text = keep.c_str();
        // Appending 8-bit text turns a wide string into UTF-8 and blanks its control characters on
        // the way. The length is taken only afterwards, as it changes with the width.
        MakeAnsi(true);
    }
    // The new text goes behind GetLength() characters, not behind the first zero. After
    // Preallocate(10) it lands at index 10, behind the zeros, unless FreeExtra has cut them off
    // first.
    int32_t old_len = GetLength();
    // Leaves room for the terminator, so that old_len + add + 1 stays within int32_t.
    if (add > static_cast<size_t>(INT32_MAX - 1 - old_len)) {
        return false;
    }
    int32_t bytes = old_len + static_cast<int32_t>(add) + 1;
    char* p = static_cast<char*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (p == nullptr) {
        return false;
    }
    if (old_len > 0) {
        std::memcpy(p, buffer_, static_cast<size_t>(old_len));
    }
    std::memcpy(p + old_len, text, add);
    // The old buffer is freed only here, after both copies, so an 8-bit argument may be part of
    // this very string.
    return Adopt(p, bytes, false);
}

bool CBrixString::AppendWide(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    size_t add = WideLength(text);
    // A wide `text` cannot point into an 8-bit buffer, so widening first is
    // safe for the argument.
    if (!wide_) {
        MakeWide();
        if (!wide_) {
            return false;
        }
    }
    // The test comes after the widening, so appending an empty wide text reports false and yet
    // leaves the string wide.
    if (add == 0) {
        return false;
    }
    int32_t old_len = GetLength();
    if (add > static_cast<size_t>(INT32_MAX / 2 - 1 - old_len)) {
        return false;
    }
    int32_t units = old_len + static_cast<int32_t>(add) + 1;
    char16_t* p = static_cast<char16_t*>(std::calloc(static_cast<size_t>(units), 2));
    if (p == nullptr) {
        return false;
    }
    if (old_len > 0) {
        std::memcpy(p, buffer_, static_cast<size_t>(old_len) * 2);
    }
    std::memcpy(p + old_len, text, add * 2);
    return Adopt(p, units * 2, true);
}

bool CBrixString::Append(const CBrixString& other) {
    if (other.IsEmpty()) {
        return false;
    }
    if (&other == this) {
        CBrixString copy(other);
        return Append(copy);
    }
    // This string takes on the width of the argument, not the other way round: a wide string
    // becomes UTF-8 when an 8-bit text is appended.
    if (wide_ != other.wide_) {
        if (wide_) {
            MakeAnsi(true);
        } else {
            MakeWide();
        }
    }
    // The widths still differ if widening ran out of memory; reading the other buffer in the wrong
    // width must then be avoided.
    if (wide_ != other.wide_) {
        return false;
    }
    if (wide_) {
        // Only a pointer is passed on, so the appended part ends at the first zero of the other
        // text, even if its length is greater.
        return AppendWide(static_cast<const char16_t*>(other.buffer_));
    }
    return AppendAnsi(static_cast<const char*>(other.buffer_));
}

CBrixString& CBrixString::operator=(const CBrixString& other) {
    Assign(other);
    return *this;
}

CBrixString& CBrixString::operator=(const char* text) {
    AssignAnsi(text);
    return *this;
}

CBrixString& CBrixString::operator=(const char16_t* text) {
    AssignWide(text);
    return *this;
}

CBrixString& CBrixString::operator+=(const CBrixString& other) {
    Append(other);
    return *this;
}

CBrixString CBrixString::operator+(const CBrixString& other) const {
    CBrixString result(*this);
    result.Append(other);
    return result;
}

CBrixString CBrixString::operator+(const char* text) const {
    CBrixString result(*this);
    if (text != nullptr) {
        result.Append(CBrixString(text));
    }
    return result;
}

// ---- Width conversion ----

bool CBrixString::MakeWide() {
    if (wide_) {
        return false;
    }
    int32_t len = GetLength();
    // UTF-8 never decodes to more UTF-16 units than it has bytes: two bytes of "é" give one unit,
    // a four-byte character gives two. One unit per byte plus the terminator is therefore enough.
    char16_t* p = static_cast<char16_t*>(std::calloc(static_cast<size_t>(len) + 1, 2));
    if (p == nullptr) {
        return false;
    }
    const size_t units = DecodeUtf8(static_cast<const char*>(buffer_), static_cast<size_t>(len), p);
    p[units] = 0;
    // The recorded size follows the units actually decoded and may be smaller than the allocation.
    return Adopt(p, 2 * static_cast<int32_t>(units) + 2, true);
}

bool CBrixString::MakeAnsi(bool blank_controls) {
    // A false result does not mean that the text is still wide. It is also returned when the
    // string was 8-bit already, when the result is empty and when memory ran out; in each of these
    // cases wide_ is false afterwards.
    if (!wide_) {
        return false;
    }
    int32_t len = GetLength();
    const char16_t* units = static_cast<const char16_t*>(buffer_);
    char16_t* copy = static_cast<char16_t*>(std::malloc(static_cast<size_t>(len) * 2 + 2));
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units, so three per unit plus the terminator suffices.
    char* utf8 = static_cast<char*>(std::malloc(static_cast<size_t>(len) * 3 + 1));
    if (copy == nullptr || utf8 == nullptr) {
        std::free(copy);
        std::free(utf8);
        // On this path the text is given up, so the string has no buffer at all and reads as
        // empty.
        FreeBuffer();
        return false;
    }
    for (int32_t i = 0; i < len; ++i) {
        unsigned c = units[i];
        bool keep = c == '\n' || c == '\r' || c == '\t' || IsPrintable(c);
        // Zero units inside the length count as control characters and become spaces too. A wide
        // buffer that was grown should be cut with FreeExtra first if the padding is not wanted.
        copy[i] = (blank_controls && !keep) ? u' ' : units[i];
    }
    size_t count = EncodeUtf8(copy, static_cast<size_t>(len), utf8);
    std::free(copy);
    if (count == 0) {
        std::free(utf8);
        Empty();
        return false;
    }
    utf8[count] = 0;
    Adopt(utf8, static_cast<int32_t>(count) + 1, false);
    return true;
}

bool CBrixString::ReplaceTypographicChars() {
    if (wide_ || IsEmpty()) {
        return false;
    }
    bool changed = false;
    // The table replaces whole sequences, then single bytes are mapped, then whatever is still
    // outside ASCII is dropped. The right single quote E2 80 99 is not in the table: its last byte
    // becomes an apostrophe in the second step and E2 80 disappear in the third.
    for (const Typographic& t : kTypographic) {
        changed |= ReplaceAnsi(t.bytes, t.ascii);
    }
    // The pointer must be fetched after the loop above, since each successful ReplaceAnsi puts a
    // new buffer in place.
    unsigned char* bytes = static_cast<unsigned char*>(buffer_);
    int32_t len = GetLength();
    bool high = false;
    for (int32_t i = 0; i < len; ++i) {
        unsigned char c = TypographicByte(bytes[i]);
        if (c != bytes[i]) {
            bytes[i] = c;
            changed = true;
        }
        high |= c >= 0x80;
    }
    if (high) {
        int32_t kept = 0;
        for (int32_t i = 0; i < len; ++i) {
            if (bytes[i] < 0x80) {
                // kept never runs ahead of i, so compacting in place overwrites only bytes that
                // were already read.
                bytes[kept++] = bytes[i];
            }
        }
        AssignBytes(bytes, kept, false);
        changed = true;
    }
    return changed;
}

const char* CBrixString::GetAnsi() {
    // The conversion changes this string itself, not a copy. The returned pointer is owned by the
    // string and goes stale as soon as a later call replaces the buffer.
    if (wide_) {
        MakeAnsi(true);
    }
    // After a failed conversion the caller gets an empty literal, never null.
    return (buffer_ != nullptr && !wide_) ? static_cast<const char*>(buffer_) : "";
}

const char16_t* CBrixString::GetWide() {
    if (!wide_) {
        MakeWide();
    }
    return (buffer_ != nullptr && wide_) ? static_cast<const char16_t*>(buffer_) : u"";
}

// ---- Comparison and hash ----

bool CBrixString::operator==(const CBrixString& other) const {
    int32_t len = GetLength();
    // Two empty texts are equal whatever their widths; this also covers strings without a buffer,
    // which must not reach memcmp.
    if (len == 0 || other.GetLength() == 0) {
        return len == other.GetLength();
    }
    // Lengths of different widths differ for the same text (UTF-8 bytes
    // against UTF-16 units): only equal widths compare them.
    if (wide_ == other.wide_) {
        if (len != other.GetLength()) {
            return false;
        }
        // One more character than the length is compared, which takes in the terminator.
        size_t bytes = static_cast<size_t>(len + 1) * (wide_ ? 2 : 1);
        return std::memcmp(buffer_, other.buffer_, bytes) == 0;
    }
    // Only a copy of this string is converted, so both operands keep their width.
    CBrixString copy(*this);
    if (other.wide_) {
        copy.MakeWide();
    } else {
        copy.MakeAnsi(true);
    }
    return copy.size_ == other.size_ && copy.wide_ == other.wide_ &&
           std::memcmp(copy.buffer_, other.buffer_, static_cast<size_t>(copy.size_)) == 0;
}

bool CBrixString::operator!=(const CBrixString& other) const {
    return !(*this == other);
}

bool CBrixString::operator==(const char* text) const {
    // A null text becomes an empty string here, so it equals an empty one.
    return *this == CBrixString(text);
}

bool CBrixString::operator!=(const char* text) const {
    return !(*this == text);
}

int CBrixString::CompareNoCase(const CBrixString& other) const {
    // Empty texts are settled first: they sort before any other text, and the code below can rely
    // on both buffers being there.
    if (IsEmpty()) {
        return other.IsEmpty() ? 0 : -1;
    }
    if (other.IsEmpty()) {
        return 1;
    }
    if (wide_ != other.wide_) {
        CBrixString converted(other);
        if (wide_) {
            converted.MakeWide();
        } else {
            converted.MakeAnsi(true);
        }
        // If the copy could not be widened, the comparison stops with a fixed answer; calling
        // itself again with unequal widths would never end.
        if (converted.wide_ != wide_) {
            return 1;
        }
        return CompareNoCase(converted);
    }
    if (wide_) {
        return CompareFolded(static_cast<const char16_t*>(buffer_), GetLength(),
                             static_cast<const char16_t*>(other.buffer_), other.GetLength());
    }
    return CompareFolded(static_cast<const char*>(buffer_), GetLength(),
                         static_cast<const char*>(other.buffer_), other.GetLength());
}

int CBrixString::CompareNoCase(const char* text) const {
    if (text == nullptr) {
        return 0;
    }
    // MakeAnsi rewrites its object, so it is applied to a copy and this const string keeps its
    // width.
    CBrixString self(*this);
    self.MakeAnsi(true);
    return self.CompareNoCase(CBrixString(text));
}

namespace {

// The bytes of a text up to its terminator character.
struct ByteView {
    const unsigned char* bytes;
    size_t length;
};

// The length is cut at the first zero character, so the padding of a grown buffer does not take
// part in ordering.
ByteView TextBytes(const void* buffer, int32_t len, bool wide) {
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    if (wide) {
        int32_t n = TextLength(static_cast<const char16_t*>(buffer), len);
        return {bytes, static_cast<size_t>(n) * 2};
    }
    return {bytes, static_cast<size_t>(TextLength(static_cast<const char*>(buffer), len))};
}

// The common part decides first, and only if it is equal does the shorter text come first: "ab"
// and "abc" agree in two bytes, so the result is -1.
int CompareBytes(ByteView a, ByteView b) {
    size_t n = a.length < b.length ? a.length : b.length;
    int r = n > 0 ? std::memcmp(a.bytes, b.bytes, n) : 0;
    if (r != 0) {
        return r;
    }
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

}  // namespace

bool CBrixString::IsLessThan(const CBrixString& other) const {
    // An empty text is neither less nor greater than anything. IsLessThan being false both ways
    // therefore does not imply equality, which matters if this is used for sorting.
    if (IsEmpty() || other.IsEmpty()) {
        return false;
    }
    return CompareBytes(TextBytes(buffer_, GetLength(), wide_),
                        TextBytes(other.buffer_, other.GetLength(), other.wide_)) < 0;
}

bool CBrixString::IsGreaterThan(const CBrixString& other) const {
    if (IsEmpty() || other.IsEmpty()) {
        return false;
    }
    return CompareBytes(TextBytes(buffer_, GetLength(), wide_),
                        TextBytes(other.buffer_, other.GetLength(), other.wide_)) > 0;
}

bool CBrixString::IsEqualTo(const char* text) const {
    // An empty string is not equal to any argument here, not even to "", unlike with operator==.
    if (text == nullptr || IsEmpty()) {
        return false;
    }
    ByteView mine = TextBytes(buffer_, GetLength(), wide_);
    ByteView theirs = {reinterpret_cast<const unsigned char*>(text), std::strlen(text)};
    return CompareBytes(mine, theirs) == 0;
}

uint64_t CBrixString::GetHash() const {
    if (buffer_ == nullptr) {
        return 0;
    }
    // The hash covers size_ bytes, hence the terminator and any padding as well. The same visible
    // text hashes differently after GrowBuffer, so cut it with FreeExtra before using the hash as
    // a key.
    return Crc64(buffer_, static_cast<size_t>(size_), ~0ull, false);
}

// ---- Search ----

int32_t CBrixString::FindAnsiChar(char c, int32_t start) const {
    // The character searches do not convert: on a wide text this reports -1 just as for a missing
    // character.
    if (wide_ || !IsValidIndex(start)) {
        return -1;
    }
    const char* text = static_cast<const char*>(buffer_);
    for (int32_t i = start, len = GetLength(); i < len; ++i) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}

int32_t CBrixString::FindAnsiCharNoCase(char c, int32_t start) const {
    if (wide_ || !IsValidIndex(start)) {
        return -1;
    }
    const char* text = static_cast<const char*>(buffer_);
    unsigned want = FoldLower(Unit(c));
    for (int32_t i = start, len = GetLength(); i < len; ++i) {
        if (FoldLower(Unit(text[i])) == want) {
            return i;
        }
    }
    return -1;
}

int32_t CBrixString::FindWideChar(char16_t c, int32_t start) const {
    if (!wide_ || !IsValidIndex(start)) {
        return -1;
    }
    const char16_t* text = static_cast<const char16_t*>(buffer_);
    for (int32_t i = start, len = GetLength(); i < len; ++i) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}

int32_t CBrixString::FindAnsi(const char* pattern, int32_t start, bool no_case) const {
    if (wide_ || pattern == nullptr || !IsValidIndex(start)) {
        return -1;
    }
    size_t plen = std::strlen(pattern);
    if (plen == 0) {
        // An empty pattern matches at start in a case-sensitive search but is not found in a
        // case-insensitive one.
        return no_case ? -1 : start;
    }
    // The check comes before the cast, so plen is known to fit into int32_t when it is narrowed.
    if (plen > static_cast<size_t>(GetLength())) {
        return -1;
    }
    return Search(static_cast<const char*>(buffer_), GetLength(), pattern,
                  static_cast<int32_t>(plen), start, no_case);
}

int32_t CBrixString::FindAnsiNoCase(const char* pattern, int32_t start) const {
    return FindAnsi(pattern, start, true);
}

int32_t CBrixString::FindWide(const char16_t* pattern, int32_t start, bool no_case) const {
    if (!wide_ || pattern == nullptr || !IsValidIndex(start)) {
        return -1;
    }
    size_t plen = WideLength(pattern);
    if (plen == 0) {
        return no_case ? -1 : start;
    }
    if (plen > static_cast<size_t>(GetLength())) {
        return -1;
    }
    return Search(static_cast<const char16_t*>(buffer_), GetLength(), pattern,
                  static_cast<int32_t>(plen), start, no_case);
}

int32_t CBrixString::ReverseFindAnsi(const char* pattern, int32_t end, bool no_case) const {
    if (wide_ || pattern == nullptr) {
        return -1;
    }
    size_t plen = std::strlen(pattern);
    // Ensures that the pattern length fits into int32_t before the cast. An empty pattern passes
    // and is turned down in SearchBack. The end index is that of the last character a match may
    // cover.
    if (plen > static_cast<size_t>(GetLength())) {
        return -1;
    }
    return SearchBack(static_cast<const char*>(buffer_), GetLength(), pattern,
                      static_cast<int32_t>(plen), end, no_case);
}

int32_t CBrixString::ReverseFindAnsiNoCase(const char* pattern, int32_t end) const {
    return ReverseFindAnsi(pattern, end, true);
}

int32_t CBrixString::ReverseFindWide(const char16_t* pattern, int32_t end, bool no_case) const {
    if (!wide_ || pattern == nullptr) {
        return -1;
    }
    size_t plen = WideLength(pattern);
    if (plen > static_cast<size_t>(GetLength())) {
        return -1;
    }
    return SearchBack(static_cast<const char16_t*>(buffer_), GetLength(), pattern,
                      static_cast<int32_t>(plen), end, no_case);
}

namespace {

// A pattern in the width of the text it is searched in.
CBrixString InWidth(const CBrixString& pattern, bool wide) {
    // The pattern is converted, never the searched text, so the positions found count characters
    // of the text as it is stored: bytes in UTF-8, units in UTF-16.
    CBrixString copy(pattern);
    if (wide) {
        copy.MakeWide();
    } else {
        copy.MakeAnsi(true);
    }
    return copy;
}

}  // namespace

int32_t CBrixString::Find(const CBrixString& pattern, int32_t start) const {
    if (pattern.IsWide() != wide_) {
        return Find(InWidth(pattern, wide_), start);
    }
    if (wide_) {
        return FindWide(static_cast<const char16_t*>(pattern.GetBuffer()), start, false);
    }
    return FindAnsi(static_cast<const char*>(pattern.GetBuffer()), start, false);
}

int32_t CBrixString::FindNoCase(const CBrixString& pattern, int32_t start) const {
    if (pattern.IsWide() != wide_) {
        return FindNoCase(InWidth(pattern, wide_), start);
    }
    if (wide_) {
        return FindWide(static_cast<const char16_t*>(pattern.GetBuffer()), start, true);
    }
    return FindAnsi(static_cast<const char*>(pattern.GetBuffer()), start, true);
}

int32_t CBrixString::ReverseFind(const CBrixString& pattern, int32_t end) const {
    if (pattern.IsWide() != wide_) {
        return ReverseFind(InWidth(pattern, wide_), end);
    }
    if (wide_) {
        return ReverseFindWide(static_cast<const char16_t*>(pattern.GetBuffer()), end, false);
    }
    return ReverseFindAnsi(static_cast<const char*>(pattern.GetBuffer()), end, false);
}

int32_t CBrixString::ReverseFindNoCase(const CBrixString& pattern, int32_t end) const {
    if (pattern.IsWide() != wide_) {
        return ReverseFindNoCase(InWidth(pattern, wide_), end);
    }
    if (wide_) {
        return ReverseFindWide(static_cast<const char16_t*>(pattern.GetBuffer()), end, true);
    }
    return ReverseFindAnsi(static_cast<const char*>(pattern.GetBuffer()), end, true);
}

int32_t CBrixString::CountNoCase(const CBrixString& pattern) const {
    if (pattern.IsWide() != wide_) {
        return CountNoCase(InWidth(pattern, wide_));
    }
    // The pattern's text ends at its first terminator.
    int32_t plen =
        wide_ ? TextLength(static_cast<const char16_t*>(pattern.GetBuffer()), pattern.GetLength())
              : TextLength(static_cast<const char*>(pattern.GetBuffer()), pattern.GetLength());
    // An empty pattern must be excluded, as the search below would not move forward by a plen of
    // 0.
    if (plen < 1) {
        return 0;
    }
    int32_t count = 0;
    // Each search resumes behind the previous match, so overlaps are not counted: "aa" occurs
    // twice in "aaaa", at 0 and 2.
    for (int32_t at = FindNoCase(pattern, 0); at >= 0; at = FindNoCase(pattern, at + plen)) {
        ++count;
    }
    return count;
}

bool CBrixString::HasLineBreak() const {
    int32_t len = GetLength();
    for (int32_t i = 0; i < len; ++i) {
        unsigned c = wide_ ? Unit(static_cast<const char16_t*>(buffer_)[i])
                           : Unit(static_cast<const char*>(buffer_)[i]);
        if (c == '\n' || c == '\r') {
            return true;
        }
    }
    return false;
}

// ---- Editing ----

namespace {

// Reads character i of a buffer of either width.
unsigned CharAt(const void* buffer, bool wide, int32_t i) {
    return wide ? Unit(static_cast<const char16_t*>(buffer)[i])
                : Unit(static_cast<const char*>(buffer)[i]);
}

void SetCharAt(void* buffer, bool wide, int32_t i, unsigned c) {
    if (wide) {
        static_cast<char16_t*>(buffer)[i] = static_cast<char16_t>(c);
    } else {
        static_cast<char*>(buffer)[i] = static_cast<char>(c);
    }
}

}  // namespace

CBrixString CBrixString::Mid(int32_t start, int32_t end) const {
    CBrixString result;
    int32_t len = GetLength();
    if (len < 1 || !IsValidIndex(start)) {
        return result;
    }
    // The end index is inclusive and -1 means up to the last character. Mid(1, 3) of "abcdef" has
    // 3 - 1 + 1 = 3 characters, "bcd".
    if (end == -1 || end >= len) {
        end = len - 1;
    }
    if (end < start) {
        return result;
    }
    // Indexes count characters of the current width, while AssignBytes takes bytes, so offset and
    // length are both scaled.
    int32_t width = wide_ ? 2 : 1;
    result.AssignBytes(static_cast<const char*>(buffer_) + start * width, (end - start + 1) * width,
                       wide_);
    return result;
}

bool CBrixString::Truncate(int32_t index) {
    if (!IsValidIndex(index)) {
        return false;
    }
    if (!wide_) {
        // A cut never splits a character.
        index = static_cast<int32_t>(Utf8BoundaryAtOrBefore(static_cast<const char*>(buffer_),
                                                            static_cast<size_t>(GetLength()),
                                                            static_cast<size_t>(index)));
    }
    // The buffer is not reallocated; a terminator is written and size_ shrinks. Cutting the bytes
    // 61 C3 A9 at index 2 moves back to index 1, because A9 belongs to the character begun by C3,
    // and leaves "a" with a size of 2.
    SetCharAt(buffer_, wide_, index, 0);
    size_ = (index + 1) * (wide_ ? 2 : 1);
    return true;
}

bool CBrixString::PadRight(int32_t n) {
    int32_t len = GetLength();
    if (n < 0 || n == len) {
        return false;
    }
    // Despite the padding purpose, a text longer than n is cut to n, and in UTF-8 possibly to a
    // little less so that no character is split.
    if (n < len) {
        return Truncate(n);
    }
    if (!GrowBuffer(n)) {
        return false;
    }
    // GrowBuffer has already raised the length to n with zeros; they are overwritten with spaces,
    // so the text has no early terminator.
    for (int32_t i = len; i < n; ++i) {
        SetCharAt(buffer_, wide_, i, ' ');
    }
    return true;
}

bool CBrixString::TrimLeft() {
    int32_t len = GetLength();
    int32_t k = 0;
    while (k < len && IsBlank(CharAt(buffer_, wide_, k))) {
        ++k;
    }
    if (k == 0) {
        return false;
    }
    int32_t width = wide_ ? 2 : 1;
    // The source lies inside the string's own buffer, which AssignBytes allows. If everything was
    // blank, zero bytes are assigned and an empty text of the same width remains.
    return AssignBytes(static_cast<const char*>(buffer_) + k * width, (len - k) * width, wide_);
}

bool CBrixString::TrimRight() {
    int32_t len = GetLength();
    int32_t n = len;
    while (n > 0 && IsBlank(CharAt(buffer_, wide_, n - 1))) {
        --n;
    }
    if (n == len) {
        return false;
    }
    return Truncate(n);
}

bool CBrixString::RemoveLineBreaksAndTabs(bool also_spaces) {
    int32_t len = GetLength();
    int32_t kept = 0;
    for (int32_t i = 0; i < len; ++i) {
        unsigned c = CharAt(buffer_, wide_, i);
        if (c == '\r' || c == '\n' || c == '\t' || (also_spaces && c == ' ')) {
            continue;
        }
        // Writing in place is possible because kept is at most i, so no unread character is
        // overwritten.
        SetCharAt(buffer_, wide_, kept++, c);
    }
    // Leaving here when nothing was removed also covers a string without a buffer, where the
    // terminator below would be written through null.
    if (kept == len) {
        return false;
    }
    SetCharAt(buffer_, wide_, kept, 0);
    size_ = (kept + 1) * (wide_ ? 2 : 1);
    return true;
}

namespace {

// Replaces every occurrence of pattern in text[0, len) in one pass; the
// search resumes behind each match, so replacements are never searched.
// Returns a new buffer of `units` characters plus terminator, or null.
template <typename C>
C* ReplaceAll(const C* text, int32_t len, const C* pattern, int32_t plen, const C* replacement,
              int32_t rlen, bool no_case, int32_t& units) {
    // The matches are counted first so that the result can be allocated once at its exact size.
    // The second pass has to search in the same way, or it would write beyond that size.
    int64_t count = 0;
    for (int32_t at = Search(text, len, pattern, plen, 0, no_case); at >= 0;
         at = Search(text, len, pattern, plen, at + plen, no_case)) {
        ++count;
    }
    if (count == 0) {
        return nullptr;
    }
    // For "a-b-c" with "-" replaced by "--" this is 5 + 2 * (2 - 1) = 7. The 64-bit arithmetic
    // keeps the product from overflowing before the limit is checked.
    int64_t total = len + count * (static_cast<int64_t>(rlen) - plen);
    if (total < 0 || (total + 1) * static_cast<int64_t>(sizeof(C)) > INT32_MAX) {
        return nullptr;
    }
    C* out = static_cast<C*>(std::calloc(static_cast<size_t>(total) + 1, sizeof(C)));
    if (out == nullptr) {
        return nullptr;
    }
    // At the top of each round, w stands behind the finished output for text[0, from); the text
    // between from and the next match is copied unchanged.
    int32_t from = 0;
    C* w = out;
    for (int32_t at = Search(text, len, pattern, plen, 0, no_case); at >= 0;
         at = Search(text, len, pattern, plen, at + plen, no_case)) {
        std::memcpy(w, text + from, static_cast<size_t>(at - from) * sizeof(C));
        w += at - from;
        std::memcpy(w, replacement, static_cast<size_t>(rlen) * sizeof(C));
        w += rlen;
        from = at + plen;
    }
    // Copies the remainder after the last match; calloc has already supplied the terminator behind
    // it.
    std::memcpy(w, text + from, static_cast<size_t>(len - from) * sizeof(C));
    units = static_cast<int32_t>(total);
    return out;
}

}  // namespace

bool CBrixString::ReplaceAnsi(const char* pattern, const char* replacement, bool no_case) {
    if (wide_ || pattern == nullptr || replacement == nullptr || *pattern == 0) {
        return false;
    }
    size_t plen = std::strlen(pattern);
    size_t rlen = std::strlen(replacement);
    int32_t len = GetLength();
    if (plen > static_cast<size_t>(len) || rlen >= INT32_MAX) {
        return false;
    }
    int32_t units = 0;
    char* out =
        ReplaceAll(static_cast<const char*>(buffer_), len, pattern, static_cast<int32_t>(plen),
                   replacement, static_cast<int32_t>(rlen), no_case, units);
    if (out == nullptr) {
        return false;
    }
    // The result is complete before the old buffer is freed, so pattern and replacement may lie
    // inside this string.
    return Adopt(out, units + 1, false);
}

bool CBrixString::ReplaceWide(const char16_t* pattern, const char16_t* replacement, bool no_case) {
    if (!wide_ || pattern == nullptr || replacement == nullptr || *pattern == 0) {
        return false;
    }
    size_t plen = WideLength(pattern);
    size_t rlen = WideLength(replacement);
    int32_t len = GetLength();
    if (plen > static_cast<size_t>(len) || rlen >= INT32_MAX / 2) {
        return false;
    }
    int32_t units = 0;
    char16_t* out =
        ReplaceAll(static_cast<const char16_t*>(buffer_), len, pattern, static_cast<int32_t>(plen),
                   replacement, static_cast<int32_t>(rlen), no_case, units);
    if (out == nullptr) {
        return false;
    }
    return Adopt(out, (units + 1) * 2, true);
}

bool CBrixString::MakeUpper() {
    int32_t len = GetLength();
    for (int32_t i = 0; i < len; ++i) {
        SetCharAt(buffer_, wide_, i, FoldUpper(CharAt(buffer_, wide_, i)));
    }
    // True means that the text was not empty, not that a letter changed.
    return len > 0;
}

bool CBrixString::MakeLower() {
    int32_t len = GetLength();
    for (int32_t i = 0; i < len; ++i) {
        SetCharAt(buffer_, wide_, i, FoldLower(CharAt(buffer_, wide_, i)));
    }
    return len > 0;
}

bool CBrixString::AddTrailingBackslash() {
    // Paths here may already end in the system's own separator.
    const char last = GetLastChar();
    // An empty text has a last character of 0 and therefore does receive a backslash. AppendAnsi
    // leaves the result 8-bit even if the text was wide.
    if (last == '\\' || last == '/') {
        return false;
    }
    return AppendAnsi("\\");
}

bool CBrixString::GrowBuffer(int32_t n) {
    if (n < 0) {
        return false;
    }
    int32_t len = GetLength();
    if (len >= n) {
        return true;
    }
    int32_t width = wide_ ? 2 : 1;
    // With this limit (n + 1) * 2 stays within int32_t for wide text.
    if (n > INT32_MAX / 2 - 1) {
        return false;
    }
    void* p = std::calloc(static_cast<size_t>(n) + 1, static_cast<size_t>(width));
    if (p == nullptr) {
        return false;
    }
    if (len > 0) {
        std::memcpy(p, buffer_, static_cast<size_t>(len * width));
    }
    // The length is now n, because it follows the buffer size: the added zeros count as characters
    // for GetLength, Append and GetHash until FreeExtra removes them.
    return Adopt(p, (n + 1) * width, wide_);
}

bool CBrixString::Preallocate(int32_t n) {
    if (n <= 0) {
        return false;
    }
    GrowBuffer(n);
    // The index test, not the result of GrowBuffer, decides the answer, so a buffer that was
    // already large enough counts as success.
    return IsValidIndex(n - 1);
}

char* CBrixString::GetAnsiBuffer(int32_t index) {
    if (index < 0 || index >= INT32_MAX / 2 - 1) {
        return nullptr;
    }
    if (wide_) {
        // A wide text with contents is refused instead of converted, whereas GetWideBuffer does
        // convert an 8-bit text. An empty wide one is simply restarted as 8-bit.
        if (!IsEmpty()) {
            return nullptr;
        }
        Empty();
    }
    if (!GrowBuffer(index + 1) || wide_ || !IsValidIndex(index)) {
        return nullptr;
    }
    // The pointer is valid up to the terminator behind the current length, and only until the
    // buffer is next replaced.
    return static_cast<char*>(buffer_) + index;
}

char16_t* CBrixString::GetWideBuffer(int32_t index) {
    if (index < 0 || index >= INT32_MAX / 2 - 1) {
        return nullptr;
    }
    if (!wide_) {
        MakeWide();
    }
    if (!GrowBuffer(index + 1) || !wide_ || !IsValidIndex(index)) {
        return nullptr;
    }
    return static_cast<char16_t*>(buffer_) + index;
}

bool CBrixString::SetAnsiAt(int32_t index, char c) {
    // An index beyond the end grows the text and leaves zeros in the gap. Setting index 5 of "abc"
    // gives a length of 6, while a reader that stops at the first zero still sees "abc".
    char* p = GetAnsiBuffer(index);
    if (p == nullptr) {
        return false;
    }
    *p = c;
    return true;
}

bool CBrixString::SetWideAt(int32_t index, char16_t c) {
    char16_t* p = GetWideBuffer(index);
    if (p == nullptr) {
        return false;
    }
    *p = c;
    return true;
}

bool CBrixString::FreeExtra() {
    if (buffer_ == nullptr) {
        return false;
    }
    int32_t len = GetLength();
    // The counterpart to growing: the text is cut at its first zero, so length, hash and appending
    // match the visible text again. If there is no such zero, the size is unchanged and
    // AssignBytes rewrites the buffer in place.
    if (wide_) {
        int32_t n = TextLength(static_cast<const char16_t*>(buffer_), len);
        return AssignBytes(buffer_, n * 2, true);
    }
    int32_t n = TextLength(static_cast<const char*>(buffer_), len);
    return AssignBytes(buffer_, n, false);
}

void CBrixString::ZeroBuffer() {
    if (buffer_ != nullptr) {
        // Size and width stay, so GetLength still reports the old number of characters, now all
        // zero.
        std::memset(buffer_, 0, static_cast<size_t>(size_));
    }
}

bool CBrixString::CopyAnsiInPlace(const char* text) {
    if (text == nullptr || buffer_ == nullptr) {
        return false;
    }
    size_t len = std::strlen(text);
    // The text and its terminator must fit into the present size, since this method never
    // allocates; pointers to the buffer therefore stay valid.
    if (len + 1 > static_cast<size_t>(size_)) {
        return false;
    }
    std::memmove(buffer_, text, len);
    // Everything behind the new text is cleared, so no remains of a longer old text are left,
    // though size_ and thus the length do not shrink.
    std::memset(static_cast<char*>(buffer_) + len, 0, static_cast<size_t>(size_) - len);
    wide_ = false;
    return true;
}

bool CBrixString::CopyWideInPlace(const char16_t* text) {
    if (text == nullptr || buffer_ == nullptr) {
        return false;
    }
    size_t bytes = WideLength(text) * 2;
    if (bytes + 2 > static_cast<size_t>(size_)) {
        return false;
    }
    // memmove is used because the text may overlap the buffer it is copied into.
    std::memmove(buffer_, text, bytes);
    std::memset(static_cast<char*>(buffer_) + bytes, 0, static_cast<size_t>(size_) - bytes);
    wide_ = true;
    return true;
}

// ---- Inspection ----

int32_t CBrixString::GetLength() const {
    if (size_ < 1) {
        return 0;
    }
    // A wide buffer of 8 bytes holds 3 characters and the terminator. Embedded zeros are counted,
    // so this can exceed what strlen would give.
    int32_t len = wide_ ? size_ / 2 - 1 : size_ - 1;
    return len > 0 ? len : 0;
}

int32_t CBrixString::GetByteLength() const {
    return GetLength() * (wide_ ? 2 : 1);
}

int32_t CBrixString::GetBufferSize() const {
    return size_;
}

namespace {

char AsChar(unsigned c, bool wide) {
    // A wide character outside ASCII has no single-byte form and is reported as 0, the same as for
    // an empty text. In 8-bit text the raw byte is returned, which may be part of a longer
    // character.
    if (wide && c >= 0x80) {
        return 0;
    }
    return static_cast<char>(c);
}

}  // namespace

char CBrixString::GetFirstChar() const {
    return IsEmpty() ? 0 : AsChar(CharAt(buffer_, wide_, 0), wide_);
}

char CBrixString::GetLastChar() const {
    return IsEmpty() ? 0 : AsChar(CharAt(buffer_, wide_, GetLength() - 1), wide_);
}

bool CBrixString::HasNonAsciiChars() const {
    for (int32_t i = 0, len = GetLength(); i < len; ++i) {
        if (CharAt(buffer_, wide_, i) >= 0x80) {
            return true;
        }
    }
    return false;
}

bool CBrixString::IsAllDigits() const {
    int32_t len = GetLength();
    for (int32_t i = 0; i < len; ++i) {
        if (!IsDigitUnit(CharAt(buffer_, wide_, i))) {
            return false;
        }
    }
    // An empty text has no digits and so does not qualify, although the loop finds nothing against
    // it.
    return len > 0;
}

bool CBrixString::HasDigit() const {
    for (int32_t i = 0, len = GetLength(); i < len; ++i) {
        if (IsDigitUnit(CharAt(buffer_, wide_, i))) {
            return true;
        }
    }
    return false;
}

bool CBrixString::IsLineFeedAt(int32_t index) const {
    return IsValidIndex(index) && CharAt(buffer_, wide_, index) == '\n';
}

bool CBrixString::EndsWithLineFeed() const {
    // For an empty text the index is -1, so IsValidIndex has to turn it down before CharAt reads
    // the buffer.
    return IsLineFeedAt(GetLength() - 1);
}

// ---- Formatting and string tables ----

bool CBrixString::FormatAnsiV(const char* format, va_list args) {
    if (format == nullptr) {
        return false;
    }
    // The output is built in a separate string, so the arguments may point into this one. If
    // formatting fails or gives an empty result, the old text stays and false is returned.
    std::string out;
    if (!FormatAnsiText(out, format, args) || out.empty() || out.size() >= INT32_MAX) {
        return false;
    }
    return AssignBytes(out.data(), static_cast<int32_t>(out.size()), false);
}

bool CBrixString::FormatAnsiArgs(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = FormatAnsiV(format, args);
    va_end(args);
    return ok;
}

bool CBrixString::FormatV(const CBrixString& format, va_list args) {
    if (format.buffer_ == nullptr) {
        return false;
    }
    // The format's width decides the width of the result, whatever this string held before.
    if (!format.wide_) {
        return FormatAnsiV(static_cast<const char*>(format.buffer_), args);
    }
    std::u16string out;
    if (!FormatWideTextV(out, static_cast<const char16_t*>(format.buffer_), args) || out.empty() ||
        out.size() >= INT32_MAX / 2) {
        return false;
    }
    return AssignBytes(out.data(), static_cast<int32_t>(out.size() * 2), true);
}

bool CBrixString::FormatStringArgs(const CBrixString* format, ...) {
    if (format == nullptr) {
        return false;
    }
    va_list args;
    va_start(args, format);
    bool ok = FormatV(*format, args);
    va_end(args);
    return ok;
}

bool CBrixString::FormatWideArgs(const char16_t* format, ...) {
    if (format == nullptr) {
        return false;
    }
    va_list args;
    va_start(args, format);
    std::u16string out;
    bool ok = FormatWideTextV(out, format, args);
    va_end(args);
    if (!ok || out.empty() || out.size() >= INT32_MAX / 2) {
        return false;
    }
    return AssignBytes(out.data(), static_cast<int32_t>(out.size() * 2), true);
}

int FormatWideTextArgs(char16_t* buffer, size_t count, const char16_t* format, ...) {
    if (format == nullptr) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    std::u16string out;
    bool ok = FormatWideTextV(out, format, args);
    va_end(args);
    if (!ok) {
        return -1;
    }
    if (buffer != nullptr && count > 0) {
        // One unit is kept for the terminator. With a count of 4 and a six-unit result, three
        // units are stored and 6 is returned, so a result of count or more tells the caller that
        // the text was cut.
        size_t n = out.size() < count - 1 ? out.size() : count - 1;
        std::memcpy(buffer, out.data(), n * 2);
        buffer[n] = 0;
    }
    return out.size() > INT_MAX ? -1 : static_cast<int>(out.size());
}

bool CBrixString::LoadString(int32_t id, const void* module) {
    if (id <= 0) {
        return false;
    }
    std::string text;
    // An empty table text is treated like a missing one: the string keeps its contents and the
    // result is false.
    if (!LookupStringTableText(id, module, text) || text.empty() || text.size() >= INT32_MAX) {
        return false;
    }
    return AssignBytes(text.data(), static_cast<int32_t>(text.size()), false);
}

// Reads the first number in the text and puts the other characters into rest. "1,234 items" gives
// 1234 and ", items": a space, comma or dot does not end the number, the "i" does. Digits after
// that point are dropped from both results. A minus sign goes to rest and does not make the number
// negative, and a dot is no decimal point, so "3.5" gives 35.
bool CBrixString::ExtractNumber(int64_t& number, CBrixString& rest) const {
    number = 0;
    int32_t len = GetLength();
    int32_t width = wide_ ? 2 : 1;
    // Collected in place of `rest`, which may be this very string.
    void* kept = std::calloc(static_cast<size_t>(len) + 1, static_cast<size_t>(width));
    if (kept == nullptr) {
        rest.Empty();
        return false;
    }
    int32_t kept_count = 0;
    bool seen_digit = false;
    bool stopped = false;
    bool overflow = false;
    uint64_t value = 0;
    for (int32_t i = 0; i < len; ++i) {
        unsigned c = CharAt(buffer_, wide_, i);
        if (IsDigitUnit(c)) {
            if (!stopped) {
                seen_digit = true;
                unsigned digit = c - '0';
                // Tests before multiplying whether value * 10 + digit would pass INT64_MAX. At
                // 922337203685477580 a further 7 just fits, while an 8 sets the overflow flag, and
                // the number is then reported as INT64_MAX.
                if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 10) {
                    overflow = true;
                } else {
                    value = value * 10 + digit;
                }
            }
            continue;
        }
        SetCharAt(kept, wide_, kept_count++, c);
        if (seen_digit && c != ' ' && c != ',' && c != '.') {
            stopped = true;
        }
    }
    // The rest is stored even if no digit was seen, in which case it is the whole text. From here
    // on this string may have changed, as it can be the same object.
    rest.AssignBytes(kept, kept_count * width, wide_);
    std::free(kept);
    if (!seen_digit) {
        return false;
    }
    number = overflow ? INT64_MAX : static_cast<int64_t>(value);
    return true;
}
