#pragma once

#include <cstdint>
#include <string>

// The server's event log: entries go to the system log (syslog) under the
// ident "KorvaneServer", each carrying its category, its 32-bit event code
// and its text on one line.

namespace platform {

inline constexpr char kSystemLogIdent[] = "KorvaneServer";

// "<category>: event 0x<8 hex digits>: <text>", with every line break of the
// text (CR, LF or CR LF) turned into one blank and other control characters
// into blanks, so that one event is one log line.
std::string FormatSystemLogMessage(const std::string& category, uint32_t event_id,
                                   const std::string& text);

// Also copy every entry to standard error (for a server run in the
// foreground); off until set.
void SetSystemLogEcho(bool to_stderr);

// Writes one entry: priority "error" when is_error is set, "info" otherwise.
void ReportSystemLogEvent(bool is_error, const std::string& category, uint32_t event_id,
                          const std::string& text);

}  // namespace platform
