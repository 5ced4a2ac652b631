/*
 * Formats printf-style text into an 8-bit or UTF-16 string, with one template serving both.
 * FormatArgs walks the format, copies plain text and has ParseDirective fill a Directive for each
 * '%'; it then fetches the value and passes it to a Writer, which appends it. Numbers go through
 * the C library's snprintf, while strings and characters are converted to the width of the result.
 * All helpers draw on one shared argument list, so each directive must consume its arguments in
 * order and with the right type, or later ones are misread.
 */
#include "foundation/text/brix_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "foundation/text/utf8.h"

namespace {

// va_list may be an array type; keeping it in a struct lets helpers take the
// arguments by reference and consume them in order.
struct ArgList {
    va_list ap;
};

// kDefault, kLong and kInt32 have no case of their own in ReadSigned and ReadUnsigned; they take
// the default branch and read a 32-bit int.
enum class SizeKind {
    kDefault,
    kChar,      // hh
    kShort,     // h
    kLong,      // l, w: 32-bit here
    kLongLong,  // ll, I64
    kInt32,     // I32
    kPointer,   // I
    kSize,      // z
    kPtrDiff,   // t
    kIntMax,    // j
    kLongDouble,
};

struct Directive {
    // Not zero-terminated in general: searches must be limited to flag_count. Dropping repeated
    // flags keeps the array from overflowing.
    char flags[8] = {};  // at most one of each of "-+ #0"
    int flag_count = 0;
    bool has_width = false;
    int width = 0;
    bool has_precision = false;
    int precision = 0;
    SizeKind size = SizeKind::kDefault;
    // Holds a whole format unit. Cut to 8 bits, the UTF-16 unit 0x164 would pass for 'd' (0x64).
    unsigned conversion = 0;

    bool LeftAligned() const { return std::memchr(flags, '-', flag_count) != nullptr; }
};

// Unlike the C library's isdigit, this is defined for any UTF-16 unit.
bool IsDigit(unsigned c) {
    return c >= '0' && c <= '9';
}

// Builds the C printf directive for one number: "%<flags>*.*<length><conversion>".
void BuildDirective(const Directive& d, const char* length, char* directive) {
    // "%-5d" becomes "%-*.*lld", with 5 and -1 passed as width and precision.
    char* p = directive;
    *p++ = '%';
    for (int i = 0; i < d.flag_count; ++i) {
        *p++ = d.flags[i];
    }
    *p++ = '*';
    *p++ = '.';
    *p++ = '*';
    while (*length != 0) {
        *p++ = *length++;
    }
    *p++ = static_cast<char>(d.conversion);
    *p = 0;
}

// C is the unit type of the result. The writer appends to the caller's string by reference, and
// the two text methods are specialised per C because each pairing of argument and result width
// converts differently.
template <typename C>
class Writer {
public:
    explicit Writer(std::basic_string<C>& out) : out_(out) {}

    void Unit(unsigned c) { out_.push_back(static_cast<C>(c)); }

    void Pad(int count) {
        for (int i = 0; i < count; ++i) {
            Unit(' ');
        }
    }

    // Appends ASCII (or, for 8-bit results, any bytes) produced by snprintf.
    void Bytes(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            // Without the unsigned cast, a byte such as 0xE9 could be sign-extended to 0xFFE9 in a
            // UTF-16 result.
            Unit(static_cast<unsigned char>(text[i]));
        }
    }

    // One value through the C library's printf, the width and precision
    // passed as arguments.
    template <typename T>
    void Number(const Directive& d, const char* length, T value) {
        // At most 13 bytes are used: '%', five flags, "*.*", "ll", the conversion and the
        // terminator.
        char directive[32];
        BuildDirective(d, length, directive);
        int width = d.has_width ? d.width : 0;
        // A negative precision passed for '*' counts as none, and width 0 adds no padding, so one
        // directive shape covers every combination.
        int precision = d.has_precision ? d.precision : -1;
        char small[128];
        int n = std::snprintf(small, sizeof small, directive, width, precision, value);
        if (n < 0) {
            return;
        }
        // snprintf returns the full length even when it had to cut the output. The comparison is
        // strict because the terminator takes one byte.
        if (static_cast<size_t>(n) < sizeof small) {
            Bytes(small, static_cast<size_t>(n));
            return;
        }
        // For "%200d" n is 200: the buffer gets 201 bytes and 200 are appended. The value can be
        // printed twice because it was already taken from the argument list.
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), directive, width, precision, value);
        Bytes(big.data(), static_cast<size_t>(n));
    }

    // The characters of an 8-bit / UTF-16 argument, converted to the result's
    // width, padded to the directive's width.
    void NarrowText(const Directive& d, const char* text, size_t count);
    void WideText(const Directive& d, const char16_t* text, size_t count);

private:
    // Pads text that is already in the output, because a UTF-8 length is known only after
    // encoding. "start" is where the text begins and "produced" its length in result units. "%5s"
    // with "ab" inserts 3 spaces at start, or appends them with '-'. Longer text is never cut, and
    // the '0' flag has no effect here.
    void Justified(const Directive& d, size_t produced, size_t start) {
        if (!d.has_width || produced >= static_cast<size_t>(d.width)) {
            return;
        }
        size_t pad = static_cast<size_t>(d.width) - produced;
        if (d.LeftAligned()) {
            out_.append(pad, static_cast<C>(' '));
        } else {
            out_.insert(start, pad, static_cast<C>(' '));
        }
    }

    std::basic_string<C>& out_;
};

template <>
void Writer<char>::NarrowText(const Directive& d, const char* text, size_t count) {
    size_t start = out_.size();
    out_.append(text, count);
    Justified(d, count, start);
}

// Each byte becomes the unit of the same value; UTF-8 sequences are not decoded, so the bytes C3
// A9 give two characters.
template <>
void Writer<char16_t>::NarrowText(const Directive& d, const char* text, size_t count) {
    size_t start = out_.size();
    for (size_t i = 0; i < count; ++i) {
        Unit(static_cast<unsigned char>(text[i]));
    }
    Justified(d, count, start);
}

template <>
void Writer<char>::WideText(const Directive& d, const char16_t* text, size_t count) {
    size_t start = out_.size();
    // Three bytes per unit are enough: a single unit takes up to 3 in UTF-8, and a surrogate pair
    // takes 4 for its two units. The surplus is cut off after encoding.
    out_.resize(start + 3 * count);
    size_t written = EncodeUtf8(text, count, out_.data() + start);
    out_.resize(start + written);
    // The width counts UTF-8 bytes here: "é" in a field of 4 gets 2 spaces.
    Justified(d, written, start);
}

template <>
void Writer<char16_t>::WideText(const Directive& d, const char16_t* text, size_t count) {
    size_t start = out_.size();
    out_.append(text, count);
    Justified(d, count, start);
}

// Fetches exactly one argument. Short and char values arrive promoted to int, so they are read as
// int and narrowed afterwards: "%hd" with 65537 gives 1.
int64_t ReadSigned(ArgList& args, SizeKind size) {
    switch (size) {
        case SizeKind::kLongLong:
            return va_arg(args.ap, long long);
        case SizeKind::kPointer:
        case SizeKind::kPtrDiff:
            return va_arg(args.ap, ptrdiff_t);
        case SizeKind::kSize:
            return static_cast<int64_t>(va_arg(args.ap, size_t));
        case SizeKind::kIntMax:
            return va_arg(args.ap, intmax_t);
        case SizeKind::kShort:
            return static_cast<short>(va_arg(args.ap, int));
        case SizeKind::kChar:
            return static_cast<signed char>(va_arg(args.ap, int));
        default:
            return va_arg(args.ap, int);
    }
}

// Unsigned counterpart of ReadSigned, with the same narrowing after promotion: "%hhu" with 300
// gives 44.
uint64_t ReadUnsigned(ArgList& args, SizeKind size) {
    switch (size) {
        case SizeKind::kLongLong:
            return va_arg(args.ap, unsigned long long);
        case SizeKind::kPointer:
        case SizeKind::kSize:
            return va_arg(args.ap, size_t);
        case SizeKind::kPtrDiff:
            return static_cast<uint64_t>(va_arg(args.ap, ptrdiff_t));
        case SizeKind::kIntMax:
            return va_arg(args.ap, uintmax_t);
        case SizeKind::kShort:
            return static_cast<unsigned short>(va_arg(args.ap, unsigned int));
        case SizeKind::kChar:
            return static_cast<unsigned char>(va_arg(args.ap, unsigned int));
        default:
            return va_arg(args.ap, unsigned int);
    }
}

// Whether a string or character directive takes UTF-16 text. The
// unqualified lower-case form follows the format's own width, the upper-case
// form the other width; h, l and w name the width outright.
bool TakesWideArgument(const Directive& d, bool wide_format) {
    if (d.size == SizeKind::kShort) {
        return false;
    }
    if (d.size == SizeKind::kLong) {
        return true;
    }
    // "%S" thus takes UTF-16 text in an 8-bit format and 8-bit text in a UTF-16 format. Sizes
    // other than h, l and w do not affect the choice.
    bool lower = d.conversion == 's' || d.conversion == 'c';
    return lower ? wide_format : !wide_format;
}

size_t BoundedLength(const char* text, const Directive& d) {
    size_t limit = d.has_precision ? static_cast<size_t>(d.precision) : SIZE_MAX;
    size_t n = 0;
    // The limit is tested before the unit is read, so with a precision the text needs no
    // terminator: "%.3s" looks at no more than 3 units.
    while (n < limit && text[n] != 0) {
        ++n;
    }
    return n;
}

size_t BoundedLength(const char16_t* text, const Directive& d) {
    size_t limit = d.has_precision ? static_cast<size_t>(d.precision) : SIZE_MAX;
    size_t n = 0;
    while (n < limit && text[n] != 0) {
        ++n;
    }
    return n;
}

// Parses one directive after its '%'. Returns the index just behind it, or
// 0 when the format ends inside the directive.
template <typename C>
size_t ParseDirective(const C* format, size_t i, ArgList& args, Directive& d) {
    // Going through the unsigned type keeps 8-bit characters from 0x80 up from turning into huge
    // values.
    auto at = [&](size_t k) {
        return static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(format[k]));
    };
    // strchr also finds the terminator, so 0 is excluded first. The 0x80 bound matters because
    // strchr compares as char: the unit 0x12B would otherwise pass for '+' (0x2B).
    while (at(i) != 0 && at(i) < 0x80 && std::strchr("-+ #0", static_cast<int>(at(i))) != nullptr) {
        if (std::memchr(d.flags, static_cast<int>(at(i)), d.flag_count) == nullptr) {
            d.flags[d.flag_count++] = static_cast<char>(at(i));
        }
        ++i;
    }
    if (at(i) == '*') {
        // Taken from the arguments during parsing, because the width precedes the precision and
        // the value in the list.
        int w = va_arg(args.ap, int);
        d.has_width = true;
        // As in C, a negative width means left alignment within its absolute value. INT32_MIN has
        // no positive counterpart in int and becomes INT32_MAX.
        if (w < 0) {
            if (std::memchr(d.flags, '-', d.flag_count) == nullptr) {
                d.flags[d.flag_count++] = '-';
            }
            w = w == INT32_MIN ? INT32_MAX : -w;
        }
        d.width = w;
        ++i;
    } else {
        while (IsDigit(at(i))) {
            d.has_width = true;
            // Growth stops once the width reaches 100000000, so it never exceeds 999999999 and
            // cannot overflow. Further digits are still skipped.
            if (d.width < 100000000) {
                d.width = d.width * 10 + static_cast<int>(at(i) - '0');
            }
            ++i;
        }
    }
    if (at(i) == '.') {
        ++i;
        // A dot without digits leaves the precision at 0, so "%.s" prints no characters.
        d.has_precision = true;
        if (at(i) == '*') {
            int p = va_arg(args.ap, int);
            // A negative precision argument counts as if none had been given.
            if (p < 0) {
                d.has_precision = false;
            } else {
                d.precision = p;
            }
            ++i;
        } else {
            while (IsDigit(at(i))) {
                if (d.precision < 100000000) {
                    d.precision = d.precision * 10 + static_cast<int>(at(i) - '0');
                }
                ++i;
            }
        }
    }
    switch (at(i)) {
        case 'h':
            ++i;
            d.size = SizeKind::kShort;
            if (at(i) == 'h') {
                ++i;
                d.size = SizeKind::kChar;
            }
            break;
        case 'l':
            ++i;
            d.size = SizeKind::kLong;
            if (at(i) == 'l') {
                ++i;
                d.size = SizeKind::kLongLong;
            }
            break;
        case 'w':
            ++i;
            d.size = SizeKind::kLong;
            break;
        case 'L':
            ++i;
            d.size = SizeKind::kLongDouble;
            break;
        case 'z':
            ++i;
            d.size = SizeKind::kSize;
            break;
        case 't':
            ++i;
            d.size = SizeKind::kPtrDiff;
            break;
        case 'j':
            ++i;
            d.size = SizeKind::kIntMax;
            break;
        case 'I':
            ++i;
            // The second look-ahead happens only when the first character was a digit, so it never
            // reads beyond the terminator. "%I64d" is 64-bit, "%I32d" 32-bit and "%Id"
            // pointer-sized.
            if (at(i) == '6' && at(i + 1) == '4') {
                i += 2;
                d.size = SizeKind::kLongLong;
            } else if (at(i) == '3' && at(i + 1) == '2') {
                i += 2;
                d.size = SizeKind::kInt32;
            } else {
                d.size = SizeKind::kPointer;
            }
            break;
        default:
            break;
    }
    if (at(i) == 0) {
        // 0 is free to signal this because a successful return lies behind the '%' and its
        // conversion, hence is at least 2.
        return 0;
    }
    d.conversion = at(i);
    return i + 1;
}

template <typename C>
bool FormatArgs(std::basic_string<C>& out, const C* format, va_list va) {
    ArgList args;
    // Works on a copy, so the caller's list is not advanced. The va_end below pairs with it on
    // every path, since both handlers fall through to it.
    va_copy(args.ap, va);
    bool ok = true;
    try {
        // The output is cleared before the format is read, so the format must not point into the
        // same string.
        out.clear();
        Writer<C> w(out);
        const bool wide_format = sizeof(C) == 2;
        size_t i = 0;
        while (format[i] != 0) {
            if (format[i] != static_cast<C>('%')) {
                out.push_back(format[i++]);
                continue;
            }
            size_t begin = i;
            Directive d;
            size_t next = ParseDirective(format, i + 1, args, d);
            if (next == 0) {
                // The format ends inside a directive: keep it as text.
                while (format[i] != 0) {
                    out.push_back(format[i++]);
                }
                break;
            }
            i = next;
            switch (d.conversion) {
                case '%':
                    // Flags and width are ignored here: "%5%" writes a single '%'.
                    w.Unit('%');
                    break;
                case 'd':
                case 'i':
                    // ReadSigned has already applied the size, so every integer goes to snprintf
                    // as long long with "ll".
                    w.Number(d, "ll", static_cast<long long>(ReadSigned(args, d.size)));
                    break;
                case 'u':
                case 'o':
                case 'x':
                case 'X':
                    // Reading at the right size first matters for negative values: "%x" with -1
                    // gives ffffffff, not sixteen digits.
                    w.Number(d, "ll", static_cast<unsigned long long>(ReadUnsigned(args, d.size)));
                    break;
                case 'e':
                case 'E':
                case 'f':
                case 'F':
                case 'g':
                case 'G':
                case 'a':
                case 'A':
                    w.Number(d, "", va_arg(args.ap, double));
                    break;
                case 'p': {
                    // Pointers get a fixed form of 16 upper-case, zero-padded digits, whatever
                    // flags or width were written: 0x1F gives 000000000000001F.
                    Directive hex;
                    hex.conversion = 'X';
                    hex.has_width = true;
                    hex.width = 16;
                    hex.flags[hex.flag_count++] = '0';
                    auto value = reinterpret_cast<uintptr_t>(va_arg(args.ap, void*));
                    w.Number(hex, "ll", static_cast<unsigned long long>(value));
                    break;
                }
                // The pointer is consumed to keep later arguments in step, but nothing is stored
                // through it.
                case 'n':
                    (void)va_arg(args.ap, void*);
                    break;
                case 'c':
                case 'C': {
                    // Character arguments arrive promoted to int. The length of 1 is passed on
                    // explicitly, so a zero character is appended as well.
                    unsigned c = static_cast<unsigned>(va_arg(args.ap, int));
                    if (TakesWideArgument(d, wide_format)) {
                        char16_t unit = static_cast<char16_t>(c);
                        w.WideText(d, &unit, 1);
                    } else {
                        char byte = static_cast<char>(c);
                        w.NarrowText(d, &byte, 1);
                    }
                    break;
                }
                case 's':
                case 'S':
                    if (TakesWideArgument(d, wide_format)) {
                        const char16_t* text = va_arg(args.ap, const char16_t*);
                        // The replacement text obeys precision and width like any other: "%.3s"
                        // with null gives "(nu".
                        if (text == nullptr) {
                            text = u"(null)";
                        }
                        w.WideText(d, text, BoundedLength(text, d));
                    } else {
                        const char* text = va_arg(args.ap, const char*);
                        if (text == nullptr) {
                            text = "(null)";
                        }
                        w.NarrowText(d, text, BoundedLength(text, d));
                    }
                    break;
                default:
                    // An unknown conversion is copied as written and takes no value, though a '*'
                    // in it has already consumed its argument.
                    out.append(format + begin, i - begin);
                    break;
            }
        }
    } catch (const std::bad_alloc&) {
        // After a failure the output may hold the part formatted so far, so callers have to check
        // the result.
        ok = false;
    } catch (const std::length_error&) {
        ok = false;
    }
    va_end(args.ap);
    return ok;
}

}  // namespace

// False means that memory or the string's maximum length ran out. Unknown or unfinished directives
// are kept as text and still count as success.
bool FormatAnsiText(std::string& out, const char* format, va_list args) {
    return FormatArgs(out, format, args);
}

bool FormatWideTextV(std::u16string& out, const char16_t* format, va_list args) {
    return FormatArgs(out, format, args);
}
