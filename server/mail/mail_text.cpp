/*
 * Prepares text for the parts of a mail: conversion to UTF-8, checks for characters that would
 * break a line, escaping for HTML, quoted-printable for bodies, and dot stuffing for the DATA
 * stream. The functions keep nothing between calls; CMailDataStuffer does, because a line break
 * can be split over two chunks.
 */
#include "server/mail/mail_text.h"

#include <cctype>
#include <cstring>

#include "foundation/text/utf8.h"

std::string MailTextToUtf8(const CBrixString& text) {
    if (text.GetLength() < 1) {
        return std::string();
    }
    const void* buffer = text.GetBuffer();
    if (!text.IsWide()) {
        return std::string(static_cast<const char*>(buffer),
                           static_cast<size_t>(text.GetByteLength()));
    }
    // Through UTF-8 in full: the text type's own narrowing keeps ASCII only.
    const size_t count = static_cast<size_t>(text.GetLength());
    // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs 4 for its two
    // units, so this room suffices; resize then cuts it to what was written.
    std::string out(count * 3, '\0');
    out.resize(EncodeUtf8(static_cast<const char16_t*>(buffer), count, out.data()));
    return out;
}

bool HasMailLineBreak(const std::string& text) {
    // The explicit length of 3 brings the NUL into the set; a plain literal would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool HasMailLineBreak(const CBrixString& text) {
    if (text.HasLineBreak()) {
        return true;
    }
    // A zero unit inside a wide text ends it early in every conversion; only
    // an 8-bit text can carry one past its length.
    return HasMailLineBreak(MailTextToUtf8(text));
}

bool IsAsciiMailText(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string EscapeHtmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string EncodeQuotedPrintable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    constexpr size_t kLineLimit = 76;
    std::string out;
    std::string line;
    // A unit is moved to the next line whole, so a soft break cannot split "=3D". With 73
    // characters on the line it would reach 76, so the line goes out first, as 74 with its "=".
    auto emit = [&](const std::string& unit) {
        // Room for the soft-break "=" at the end of a full line.
        if (line.size() + unit.size() > kLineLimit - 1) {
            out += line;
            out += "=\r\n";
            line.clear();
        }
        line += unit;
    };
    auto end_line = [&]() {
        // A blank before a line break would be dropped on the way.
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            const unsigned char blank = static_cast<unsigned char>(line.back());
            line.pop_back();
            std::string unit = "=";
            unit += kHex[blank >> 4];
            unit += kHex[blank & 15];
            // emit may break the line once more: after 74 other characters, "=20" lands on a line
            // of its own.
            emit(unit);
        }
        out += line;
        out += "\r\n";
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            end_line();
            // CR LF is one break, so its LF is skipped; otherwise it would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        // "=" starts an escape and so must be escaped itself. Bytes from 0x80 up go out one by
        // one: C3 A9 becomes "=C3=A9".
        if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            emit(std::string(1, static_cast<char>(c)));
        } else {
            std::string unit = "=";
            unit += kHex[c >> 4];
            unit += kHex[c & 15];
            emit(unit);
        }
    }
    if (!line.empty()) {
        if (line.back() == ' ' || line.back() == '\t') {
            // A soft break keeps the trailing blank visible.
            out += line;
            out += "=\r\n";
        } else {
            out += line;
        }
    }
    return out;
}

const char* GetAttachmentContentType(const std::string& name) {
    std::string lower(name);
    for (char& c : lower) {
        // tolower is undefined for negative values, which a plain char from 0x80 up can have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* extension;
        const char* type;
    };
    static const Entry kTypes[] = {{".jpg", "image/jpeg"},
                                   {".png", "image/png"},
                                   {".bmp", "image/bmp"},
                                   {".gif", "image/gif"}};
    for (const Entry& entry : kTypes) {
        // The order of the table decides, not the place in the name: "a.png.jpg" gives image/jpeg.
        if (lower.find(entry.extension) != std::string::npos) {
            return entry.type;
        }
    }
    return "application/octet-stream";
}

// A CR is held back until the next character shows whether an LF belongs to it. The chunks "a\r"
// and "\n.b" give "a" and then "\r\n..b". All chunks of one message must go through the same
// object, in order.
std::string CMailDataStuffer::Stuff(const std::string& chunk) {
    std::string out;
    out.reserve(chunk.size() + 16);
    for (char c : chunk) {
        if (pending_cr_) {
            pending_cr_ = false;
            out += "\r\n";
            line_start_ = true;
            if (c == '\n') {
                continue;
            }
        }
        if (c == '\r') {
            pending_cr_ = true;
            continue;
        }
        if (c == '\n') {
            out += "\r\n";
            line_start_ = true;
            continue;
        }
        if (line_start_ && c == '.') {
            out += '.';
        }
        out += c;
        line_start_ = false;
    }
    return out;
}

// Meant for after the last chunk: if the text went on with the LF of that CR, a second line break
// would come out.
std::string CMailDataStuffer::Flush() {
    if (!pending_cr_) {
        return std::string();
    }
    pending_cr_ = false;
    line_start_ = true;
    return "\r\n";
}
