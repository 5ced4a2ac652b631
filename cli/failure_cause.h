#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/brix_string.h"

struct CCommConnectFailure;

// Why a command failed, in words for standard error: the report line's
// reason ("Error Parameter 3") says where, the cause says what was wrong
// ("parameter 3: no item type named "Task" in "Alpha"").

// The text in double quotes, as UTF-8.
std::string Quoted(const CBrixString& text);

// "no <what> given" for an empty name, else "no <what> named "<name>"",
// followed by " in "<owner>"" when an owner is given.
std::string NotFoundCause(const char* what, const CBrixString& name,
                          const CBrixString& owner = CBrixString());

// Why a look-up by name found no one record (its outcome, name_match.h):
// NotFoundCause's words, else "more than one <what> named ...", else that
// the server did not answer the look-up.
std::string LookupCause(int64_t outcome, const char* what, const CBrixString& name,
                        const CBrixString& owner = CBrixString());

// "an unclosed double quote: "<the rest of the line>".
std::string UnclosedQuoteCause(const CBrixString& rest);
// ""x" "y" before the first command (a command starts with "-")".
std::string StrayTokensCause(const std::vector<CBrixString>& tokens);

// "cannot connect to <host>:<port>: <why>".
std::string ConnectFailureCause(const CBrixString& host, int32_t port,
                                const CCommConnectFailure& failure);

// "the server refused to <action>: <what the request's status means>
// (status <status>)"; without the meaning when the request gives the status
// none (request_refusals.h).
std::string RefusedCause(const char* action, int32_t request, int32_t status);
// The same for a request answered yes or no, which has no status to show.
std::string RefusedCause(const char* action, int32_t request);
// "the server refused to <action>", where no request's words apply.
std::string RefusedCause(const char* action);

// The cause of a log-on that reached the server and failed, from its answer
// (ConnectToServer's result); none_given: no parameter, variable or file
// held a password; administrator_port: the server refused it for coming to
// its administrator port. A refusal of the built-in administrator's name
// says where the administrator logs on; no cause tells whether a user
// exists.
std::string LogOnFailureCause(const CBrixString& user, int32_t answer, bool none_given,
                              bool administrator_port);
