#pragma once

#include "foundation/text/brix_string.h"

// Site secrets: keys, key texts and passwords that are built into the
// programs but that a site may replace. Each has a name; its value is the
// environment variable of that name when set and not empty, else the entry of
// the secrets file in the common data folder, else the built-in default the
// caller passes. Values are never logged or shown.
//
// The secrets file holds one "NAME=value" line per secret; lines starting
// with '#' and blank lines are ignored. It is written with mode 0600.

inline constexpr char kSiteSecretsFileName[] = "KorvaneSecrets.cfg";

// Names of the cipher's settings (other parts add their own names).
inline constexpr char kSecretCipherBaseText[] = "KORVANE_CIPHER_BASE_TEXT";
inline constexpr char kSecretCipherFillByte[] = "KORVANE_CIPHER_FILL_BYTE";
inline constexpr char kSecretFileKeyText[] = "KORVANE_FILE_KEY_TEXT";

// The value of the secret, or default_value when neither the environment nor
// the file sets it. The file is read once and kept; ReloadSiteSecrets forgets it.
CBrixString GetSiteSecret(const char* name, const char* default_value);

// Forgets what was read from the secrets file, so the next GetSiteSecret reads
// it again (the file or the common data folder changed).
void ReloadSiteSecrets();

// Path of the secrets file; empty when the common data folder is not known.
CBrixString GetSiteSecretsPath();

// Sets one entry of the secrets file and rewrites it (mode 0600, through a
// temporary file and a rename). An empty value removes the entry. False when
// the name is not a plain NAME, the value holds a line break, or writing fails.
bool SetSiteSecret(const char* name, const char* value);
