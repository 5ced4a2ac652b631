#pragma once

#include <cstdint>
#include <string>

// The server's log events: their codes, categories and texts. Each event is
// one line of the system log carrying its category name, code and text.

enum : uint32_t {
    kServerEventStarted = 0x40020100,
    kServerEventStopped = 0x40020101,
    kServerEventUnspecifiedError = 0xC0020102,
    kServerEventConfigurationUnreadable = 0xC0020103,
    kServerEventNoSocket = 0xC0020104,
    kServerEventSocketCloseFailed = 0xC0020105,
    kServerEventConfigurationWriteFailed = 0xC0020106,
    kServerEventDatabaseUnavailable = 0xC0020107,
    kServerEventUsersFileUnreadable = 0xC0020108,
    kServerEventGroupsFileUnreadable = 0xC0020109,
    kServerEventNotificationMailFailed = 0x80020110,
    // The first start made the built-in administrator's password; the
    // event names the file that holds it, never the password.
    kServerEventFirstAdminPasswordStored = 0x40020111,
    kServerEventFirstAdminPasswordNotStored = 0xC0020112,
    // Log-on attempts from an address with too many failures were refused;
    // the event names the address.
    kServerEventLogOnsRefused = 0x80020113,
    // Another server holds the data folder of the configuration and the
    // accounts; the event names the folder and that server's process.
    kServerEventDataFolderInUse = 0xC0020114,
    // How many connections the open-file limit leaves room for, at each
    // start; too few for a useful number ends the start.
    kServerEventConnectionCap = 0x40020115,
    kServerEventTooFewDescriptors = 0xC0020116,
    // The command line names another database folder than the configuration
    // (where a restore puts the folder it wrote): the event names both, so
    // that serving the older one is never silent.
    kServerEventDatabaseFolderFromCommandLine = 0x80020117,
    // Connections were refused with every place of the cap taken; at most
    // once a minute, naming the cap and the open-file limit.
    kServerEventConnectionsRefused = 0x80020120,
    // A listener stopped listening while it served (its address is no longer
    // this computer's) and tries again; and it listens again. Each names the
    // listener, its port and address.
    kServerEventListenerLost = 0x80020121,
    kServerEventListenerResumed = 0x40020122,
    // At a clean stop: the most the connections held at once for their
    // peers (requests not answered, replies not acknowledged or still
    // queued) and the ceiling on it, so that the ceiling can be sized.
    kServerEventMostHeld = 0x40020123,
};

enum : int32_t {
    kServerCategoryStartupAndShutdown = 1,
    kServerCategoryServerOperation = 2,
};

// The event's text; the unspecified-error text for an unknown code.
const char* GetServerEventText(uint32_t event_id);
// 2 for the notification-mail failure, refused log-ons and refused
// connections, 1 for every other event.
int32_t GetServerEventCategory(uint32_t event_id);
// "Startup and Shutdown" or "Server Operation".
const char* GetServerCategoryName(int32_t category);
// Events of success or information (the code's severity bits 01) are no
// errors; warnings and errors are.
bool IsServerEventError(uint32_t event_id);

// Writes one event to the system log.
void ReportServerEvent(uint32_t event_id);
// Writes one event with a text of the caller's in place of the event's own,
// for an event whose own text fits only one of its cases.
void ReportServerEventText(uint32_t event_id, const std::string& text);
// Writes one event whose text names a file: the event's text, the path, ".".
void ReportServerEventNamingFile(uint32_t event_id, const std::string& path);
// Writes one event with what caused it: the event's text without its closing
// period, ": ", the cause ("...TCP/IP socket: client port 8307 on
// 127.0.0.1: Address already in use").
void ReportServerEventWithCause(uint32_t event_id, const std::string& cause);
// The event's text with its cause, as ReportServerEventWithCause logs it.
std::string ServerEventTextWithCause(uint32_t event_id, const std::string& cause);
