/*
 * Turns event codes into entries of the system log. The other Report functions all end in
 * ReportServerEventText, which works out severity and category from the code and passes them on
 * with the text. The texts come from a constant table, so there is no state to set up and no order
 * of calls to keep.
 */
#include "server/app/server_events.h"

#include "platform/system_log.h"

namespace {

struct ServerEventText {
    uint32_t id;
    const char* text;
};

// A code without an entry here is logged with the unspecified-error text, so a new event needs its
// line. Texts without a closing period can take a path from ReportServerEventNamingFile, which
// adds the period itself.
constexpr ServerEventText kServerEventTexts[] = {
    {kServerEventStarted, "The Korvane Server was started successfully."},
    {kServerEventStopped, "The Korvane Server stopped successfully."},
    {kServerEventNotificationMailFailed,
     "A notification email was unable to be sent from the Korvane Server to the configured\r\n"
     "SMTP email server. Please check the E-Mail configuration in the Korvane Administrator\r\n"
     "Manage Local Server dialog to ensure SMTP user authentication and server information "
     "are\r\ncorrect."},
    {kServerEventUnspecifiedError, "The Korvane Server encountered an unspecified error."},
    {kServerEventConfigurationUnreadable,
     "The Korvane Server was unable to read KorvaneServer.cfg."},
    {kServerEventNoSocket, "The Korvane Server was unable to create a client TCP/IP socket."},
    {kServerEventSocketCloseFailed,
     "An error occurred closing the TCP/IP socket on data server shutdown."},
    {kServerEventConfigurationWriteFailed, "An error occurred writing the KorvaneServer.cfg file."},
    {kServerEventDatabaseUnavailable, "The Korvane Server was unable to connect to the database."},
    {kServerEventUsersFileUnreadable,
     "The Korvane Server was unable to read KorvaneServerUserData.cfg."},
    {kServerEventGroupsFileUnreadable,
     "The Korvane Server was unable to read KorvaneServerGroupData.cfg."},
    {kServerEventFirstAdminPasswordStored,
     "The administrator \"admin\" was created with a password made at random; it is the "
     "KORVANE_ADMIN_PASSWORD line of the site secrets file"},
    {kServerEventFirstAdminPasswordNotStored,
     "The administrator \"admin\" was not created: no password is configured and the one made "
     "could not be stored in the site secrets file"},
    {kServerEventLogOnsRefused,
     "The Korvane Server refused log-on attempts for a while: too many failed log-ons came from "
     "their address"},
    {kServerEventDataFolderInUse, "The Korvane Server was unable to take its data folder."},
    {kServerEventConnectionCap, "The Korvane Server has room for this many connections."},
    {kServerEventTooFewDescriptors, "The Korvane Server cannot open enough files to serve."},
    {kServerEventDatabaseFolderFromCommandLine,
     "The Korvane Server serves the database folder its command line names, not the configured "
     "one."},
    {kServerEventConnectionsRefused, "The Korvane Server refused connections."},
    {kServerEventListenerLost,
     "The Korvane Server stopped listening on a TCP/IP socket and listens again as soon as it "
     "can."},
    {kServerEventListenerResumed, "The Korvane Server listens on a TCP/IP socket again."},
    {kServerEventMostHeld,
     "The Korvane Server's connections held at most this many bytes for their peers at once."},
};

}  // namespace

const char* GetServerEventText(uint32_t event_id) {
    for (const ServerEventText& entry : kServerEventTexts) {
        if (entry.id == event_id) {
            return entry.text;
        }
    }
    // The recursion ends after one step because kServerEventUnspecifiedError has an entry in the
    // table; removing that entry would make an unknown code recurse without end.
    return GetServerEventText(kServerEventUnspecifiedError);
}

// Codes not listed here, unknown ones included, fall under startup and shutdown, so a new event of
// normal running has to be added to the condition.
int32_t GetServerEventCategory(uint32_t event_id) {
    return event_id == kServerEventNotificationMailFailed ||
                   event_id == kServerEventLogOnsRefused ||
                   event_id == kServerEventConnectionsRefused ||
                   event_id == kServerEventListenerLost ||
                   event_id == kServerEventListenerResumed
               ? kServerCategoryServerOperation
               : kServerCategoryStartupAndShutdown;
}

const char* GetServerCategoryName(int32_t category) {
    // Any value other than kServerCategoryServerOperation gets the startup name, so the result is
    // never null.
    return category == kServerCategoryServerOperation ? "Server Operation" : "Startup and Shutdown";
}

bool IsServerEventError(uint32_t event_id) {
    // The top two bits hold the severity: 0x40020100 gives 1 and is no error, 0x80020113 gives 2
    // and 0xC0020104 gives 3, which both are. A code with both bits clear gives 0 and counts as an
    // error too.
    return (event_id >> 30) != 1;
}

void ReportServerEvent(uint32_t event_id) {
    ReportServerEventText(event_id, GetServerEventText(event_id));
}

// Severity and category still come from event_id, whatever the text says.
void ReportServerEventText(uint32_t event_id, const std::string& text) {
    platform::ReportSystemLogEvent(IsServerEventError(event_id),
                                   GetServerCategoryName(GetServerEventCategory(event_id)),
                                   event_id, text);
}

void ReportServerEventNamingFile(uint32_t event_id, const std::string& path) {
    // The path follows after a space, so an event text that ends in a period would leave that
    // period in the middle of the sentence.
    ReportServerEventText(event_id, std::string(GetServerEventText(event_id)) + " " + path + ".");
}

void ReportServerEventWithCause(uint32_t event_id, const std::string& cause) {
    ReportServerEventText(event_id, ServerEventTextWithCause(event_id, cause));
}

std::string ServerEventTextWithCause(uint32_t event_id, const std::string& cause) {
    std::string text = GetServerEventText(event_id);
    // Only one period is removed, and a text without one is kept whole. The test for empty must
    // come first, as back() on an empty string is undefined. Nothing is added after the cause, so
    // the caller decides how the entry ends.
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text + ": " + cause;
}
