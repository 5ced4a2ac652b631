#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting with the conventions of the system's format texts,
// the same on every platform. Supported, for 8-bit and UTF-16 formats alike:
//   flags - + space # 0, width and precision as numbers or '*';
//   %d %i          int (32-bit);      %u %o %x %X   unsigned int (32-bit)
//   h, hh          short, char        l, w          32-bit (not long)
//   ll, I64        64-bit             I32           32-bit
//   I, z, t, j     pointer-size / size_t / ptrdiff_t / intmax_t
//   %e %E %f %F %g %G %a %A  double (l and L are accepted and also read a
//                  double: long double is double in the system's code)
//   %p             pointer, as 16 upper-case hexadecimal digits
//   %%             a percent sign
//   strings and characters, by the format's width:
//                  8-bit format   UTF-16 format   argument
//     %s %c        8-bit          UTF-16          (char* / char16_t*)
//     %S %C        UTF-16         8-bit
//     %hs %hc      8-bit          8-bit
//     %ls %lc %ws %wc  UTF-16     UTF-16
//   A null string prints "(null)". Precision counts the argument's own
//   characters, width the result's. UTF-16 text in an 8-bit result is
//   written as UTF-8; 8-bit text in a UTF-16 result is widened byte by byte.
// %n writes nothing (its argument is skipped). A directive that is not
// recognised is copied to the result as it stands, without taking an
// argument. The result has no length limit.
// Characters (%c, %C ...) are read as int, as the default promotions pass
// them. Objects such as CBrixString cannot be passed: pass their buffers.
//
// Both return false only when memory runs out.
bool FormatAnsiText(std::string& out, const char* format, va_list args);
bool FormatWideTextV(std::u16string& out, const char16_t* format, va_list args);
