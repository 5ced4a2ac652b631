/*
 * Builds the sentences that say why a command failed; nothing here prints or asks the server.
 * Callers pass in what they already know, such as a look-up's outcome, a connection's failed step
 * or a request's status, and get a finished text back. The look-up causes share the quoting and
 * the "not found" words, and the three RefusedCause forms share one opening, so a change of
 * wording there shows in several messages.
 */
#include "cli/failure_cause.h"

#include "cli/name_match.h"
#include "cli/password_source.h"
#include "cli/request_refusals.h"
#include "platform/tcp_socket.h"
#include "transport/comm_socket.h"

std::string Quoted(const CBrixString& text) {
    CBrixString copy = text;
    return std::string("\"") + copy.GetAnsi() + "\"";
}

// "item type", "Task" and "Alpha" give: no item type named "Task" in "Alpha". With an empty name
// the owner is dropped as well, leaving "no item type given".
std::string NotFoundCause(const char* what, const CBrixString& name, const CBrixString& owner) {
    if (name.IsEmpty()) {
        return std::string("no ") + what + " given";
    }
    std::string cause = std::string("no ") + what + " named " + Quoted(name);
    if (!owner.IsEmpty()) {
        cause += " in " + Quoted(owner);
    }
    return cause;
}

std::string LookupCause(int64_t outcome, const char* what, const CBrixString& name,
                        const CBrixString& owner) {
    // Carries its own leading space, so it is appended as it stands and adds nothing when there is
    // no owner.
    const std::string in = owner.IsEmpty() ? std::string() : " in " + Quoted(owner);
    switch (outcome) {
        case kNameMatchesSeveral:
            return std::string("more than one ") + what + " named " + Quoted(name) + in +
                   " (the console cannot tell them apart)";
        case kNameUnanswered:
            return std::string("the server did not answer the look-up of the ") + what + " " +
                   Quoted(name) + in;
        // Takes kNameNotFound and also an outcome that has no case above.
        default:
            return NotFoundCause(what, name, owner);
    }
}

std::string UnclosedQuoteCause(const CBrixString& rest) {
    CBrixString copy = rest;
    return std::string("an unclosed double quote: ") + copy.GetAnsi();
}

std::string StrayTokensCause(const std::vector<CBrixString>& tokens) {
    std::string words;
    for (const CBrixString& token : tokens) {
        // A quoted token has at least its two quotes, so words is empty only before the first
        // token, even when that token is empty text.
        if (!words.empty()) {
            words += ' ';
        }
        words += Quoted(token);
    }
    return words + " before the first command (a command starts with \"-\")";
}

std::string ConnectFailureCause(const CBrixString& host, int32_t port,
                                const CCommConnectFailure& failure) {
    CBrixString name = host;
    std::string cause =
        std::string("cannot connect to ") + name.GetAnsi() + ":" + std::to_string(port) + ": ";
    switch (failure.step) {
        case CCommConnectFailure::kPort:
            return cause + "no such port";
        case CCommConnectFailure::kAddress:
            return cause + "no address found for the host";
        case CCommConnectFailure::kConnect:
            return cause + PlatformSocketErrorText(failure.error);
        case CCommConnectFailure::kHandshake:
            return cause + "the connection was not taken (is a Korvane Server listening there?)";
        // kNone, or a step without a case, gets the general ending below, so the text never stops
        // at the colon.
        case CCommConnectFailure::kNone:
            break;
    }
    return cause + "the connection failed";
}

std::string RefusedCause(const char* action, int32_t request, int32_t status) {
    // A null answer means the status has no words for this request. It must be tested before
    // joining, since a std::string cannot be built from null; the status number is shown either
    // way.
    const char* words = RequestRefusalWords(request, status);
    return RefusedCause(action) + (words == nullptr ? "" : std::string(": ") + words) +
           " (status " + std::to_string(status) + ")";
}

std::string RefusedCause(const char* action, int32_t request) {
    // With no status to go by, kAnsweredNo picks the words, which follow in brackets instead of
    // after a colon.
    const char* words = RequestRefusalWords(request, kAnsweredNo);
    return RefusedCause(action) + (words == nullptr ? "" : std::string(" (") + words + ")");
}

std::string RefusedCause(const char* action) {
    return std::string("the server refused to ") + action;
}

namespace {

// The name of the administrator account every server starts with.
constexpr char kBuiltInAdministratorName[] = "admin";

}  // namespace

std::string LogOnFailureCause(const CBrixString& user, int32_t answer, bool none_given,
                              bool administrator_port) {
    CBrixString name = user;
    // The order of the tests for answer 2 matters. The port comes first, because a password would
    // not help a user there; then comes the case of no password given, and only then the texts
    // that name the user.
    if (administrator_port && answer == 2) {
        return std::string("log-on refused for ") + name.GetAnsi() +
               ": the port is the server's administrator port, where only "
               "KorvaneAdministrator logs on; users log on at its client port (8307 unless the "
               "server was given another)";
    }
    if (none_given && answer == 2) {
        return std::string("no password: set ") + kPasswordVariable + " or " +
               kPasswordFileVariable;
    }
    switch (answer) {
        case 1:
            return std::string(name.GetAnsi()) + " is logged on already";
        case 2:
            // Said for the name typed, whatever the server holds.
            if (name.CompareNoCase(CBrixString(kBuiltInAdministratorName)) == 0) {
                return std::string("log-on refused for ") + name.GetAnsi() +
                       " (the administrator logs on with KorvaneAdministrator, where the users "
                       "that log on here are made)";
            }
            return std::string("log-on refused for ") + name.GetAnsi();
        case 4:
            return "no answer to the log-on";
        default:
            // Keeps the number visible: an answer of 3 reads "log-on failed (status 3)".
            return "log-on failed (status " + std::to_string(answer) + ")";
    }
}
