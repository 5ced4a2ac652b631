#pragma once

#include <string>

#include "foundation/text/brix_string.h"

// Text as it goes into a mail: 8-bit (UTF-8) bytes, HTML escaping, the
// quoted-printable encoding, and the transparency of the DATA stream.

std::string MailTextToUtf8(const CBrixString& text);

// True when the text holds a byte that must not appear inside one command or
// header line: CR, LF or NUL.
bool HasMailLineBreak(const std::string& text);
bool HasMailLineBreak(const CBrixString& text);

bool IsAsciiMailText(const std::string& text);

// &, <, > and " as entities, so that names show as text in an HTML part.
std::string EscapeHtmlText(const std::string& text);

// Quoted-printable (lines of at most 76 characters, soft breaks "=\r\n").
// CR LF, a lone CR and a lone LF are all line breaks and come out as CR LF.
std::string EncodeQuotedPrintable(const std::string& text);

// The content type of an attachment by its name, case-insensitively: the
// first of ".jpg", ".png", ".bmp", ".gif" that the name contains, else
// "application/octet-stream".
const char* GetAttachmentContentType(const std::string& name);

// Makes the message text transparent for the DATA stream, chunk by chunk:
// every line break becomes CR LF (a lone CR or LF could otherwise be read as
// a line end by one server and not by another) and a line that starts with
// "." gets a second one, so that no line of the message can end the data.
class CMailDataStuffer {
public:
    std::string Stuff(const std::string& chunk);
    // What a pending CR still owes; afterwards a line starts.
    std::string Flush();
    bool IsAtLineStart() const { return line_start_ && !pending_cr_; }

private:
    bool line_start_ = true;
    bool pending_cr_ = false;
};
