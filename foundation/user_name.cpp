/*
 * Converts the platform layer's user name text to a CBrixString.
 */
#include "foundation/user_name.h"

#include "foundation/path_conversion.h"
#include "platform/process.h"

CBrixString GetLoggedOnUserName() {
    return FromPathText(platform::UserName());
}
