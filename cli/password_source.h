#pragma once

#include "foundation/text/brix_string.h"

// Where the password of "login" comes from, so that it need not stand on
// the command line (where every user of the computer can see it): the
// parameter itself; else the environment variable KORVANE_PASSWORD; else the
// first line of the file that KORVANE_PASSWORD_FILE names, which must belong
// to the user and be closed to group and others; else no password.

enum class PasswordSourceResult {
    kOk,
    kFileNotPrivate,  // the file grants group or others some access
    kFileUnreadable,  // missing, not a regular file, unreadable or too large
};

constexpr const char* kPasswordVariable = "KORVANE_PASSWORD";
constexpr const char* kPasswordFileVariable = "KORVANE_PASSWORD_FILE";

PasswordSourceResult ResolveLoginPassword(const CBrixString& given, CBrixString* password);
