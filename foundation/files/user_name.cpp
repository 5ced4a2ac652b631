/*
 * Converts the login name reported by the platform layer into CBrixString.
 */
#include "foundation/files/user_name.h"

#include "foundation/files/path_conversion.h"
#include "platform/process.h"

CBrixString GetLoggedOnUserName() {
    return FromPathText(platform::UserName());
}
