/*
 * Asks the site's settings for the token banner, offering the built-in text as default.
 */
#include "foundation/options/site_secrets.h"
#include "transport/connection_authentication.h"

CBrixString GetConnectionBanner() {
    return GetSiteSecret(kSecretConnectionBanner, kDefaultConnectionBanner);
}
