/*
 * Writes one-line events to syslog, with an optional echo to standard error. A report formats its
 * text before taking the mutex, then opens the log or reopens it if the echo setting has changed.
 */
#include "platform/system_log.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Guards the flags below and stays held during syslog, so no thread reopens the log meanwhile.
std::mutex g_log_mutex;
bool g_echo = false;
bool g_opened_with_echo = false;
bool g_open = false;

// Under g_log_mutex. openlog keeps the ident pointer, so it is a constant.
void EnsureOpen() {
    // The echo is fixed when the log is opened, so a change needs a reopening.
    if (g_open && g_opened_with_echo == g_echo) {
        return;
    }
    if (g_open) {
        closelog();
    }
    openlog(kSystemLogIdent, LOG_PID | (g_echo ? LOG_PERROR : 0), LOG_DAEMON);
    g_open = true;
    g_opened_with_echo = g_echo;
}

}  // namespace

std::string FormatSystemLogMessage(const std::string& category, uint32_t event_id,
                                   const std::string& text) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", event_id);
    std::string message = category + ": event " + code + ": ";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // the LF of the pair becomes the blank
        }
        // Control characters become blanks to keep one line: "a\r\nb" gives "a b". Bytes from 0x80
        // up pass, so UTF-8 survives.
        message += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    return message;
}

void SetSystemLogEcho(bool to_stderr) {
    std::lock_guard<std::mutex> guard(g_log_mutex);
    g_echo = to_stderr;
}

void ReportSystemLogEvent(bool is_error, const std::string& category, uint32_t event_id,
                          const std::string& text) {
    std::string message = FormatSystemLogMessage(category, event_id, text);
    std::lock_guard<std::mutex> guard(g_log_mutex);
    EnsureOpen();
    // The text is data, never a format.
    syslog(is_error ? LOG_ERR : LOG_INFO, "%s", message.c_str());
}

}  // namespace platform
