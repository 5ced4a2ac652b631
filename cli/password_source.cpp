/*
 * Hands the caller one password string and a result that reports just a file it could not use:
 * finding no password at all still gives kOk, with an empty string. The sources are tried in turn
 * and the first that is not empty ends the search, so the later ones are not read. The strings
 * that held the password are overwritten once its bytes are handed on.
 */
#include "cli/password_source.h"

#include <string>

#include "platform/private_file.h"
#include "platform/process.h"

namespace {

// Enough for any password; a larger file is not a password file.
constexpr size_t kMaxPasswordFileBytes = 4096;

// Overwrites a copy of a secret before it is released.
void Wipe(std::string& secret) {
    // Writing through a volatile pointer keeps the compiler from dropping these stores as dead,
    // since nothing reads the bytes again.
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) {
        p[i] = '\0';
    }
    secret.clear();
}

}  // namespace

PasswordSourceResult ResolveLoginPassword(const CBrixString& given, CBrixString* password) {
    if (!given.IsEmpty()) {
        *password = given;
        return PasswordSourceResult::kOk;
    }
    // Emptied up front, so that a file failure or the lack of any source leaves no earlier value
    // with the caller.
    password->Empty();
    std::string value = platform::EnvironmentValue(kPasswordVariable);
    if (!value.empty()) {
        password->AssignBytes(value.data(), static_cast<int32_t>(value.size()), false);
        Wipe(value);
        return PasswordSourceResult::kOk;
    }
    std::string path = platform::EnvironmentValue(kPasswordFileVariable);
    if (path.empty()) {
        return PasswordSourceResult::kOk;
    }
    std::string contents;
    switch (platform::ReadPrivateFile(path, kMaxPasswordFileBytes, &contents)) {
        case platform::PrivateFileResult::kNotPrivate:
            return PasswordSourceResult::kFileNotPrivate;
        case platform::PrivateFileResult::kCannotRead:
            return PasswordSourceResult::kFileUnreadable;
        case platform::PrivateFileResult::kOk:
            break;
    }
    // The first line, without its line end.
    size_t end = contents.find_first_of("\r\n");
    // "abc\r\nx" gives 3 and "abc" without a line end gives 3 as well; "\nabc" gives 0, and the
    // password stays empty.
    size_t length = end == std::string::npos ? contents.size() : end;
    if (length > 0) {
        password->AssignBytes(contents.data(), static_cast<int32_t>(length), false);
    }
    Wipe(contents);
    return PasswordSourceResult::kOk;
}
