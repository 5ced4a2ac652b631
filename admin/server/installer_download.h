#pragma once

#include "foundation/text/brix_string.h"

// Fetching a newer installer of the system over HTTPS. The maker's web host
// is a setting: the download base URL ("https://host[:port]/"), empty by
// default, which turns downloading off. A second setting names the
// certificate authorities to trust in place of the system's. Both are site
// settings (the environment variable of the same name, else the site
// secrets file).

inline constexpr char kDownloadBaseUrlSetting[] = "KORVANE_DOWNLOAD_BASE_URL";
inline constexpr char kDownloadCaFileSetting[] = "KORVANE_DOWNLOAD_CA_FILE";

CBrixString GetDownloadBaseUrl();

// A name the server may give for an installer: a plain file name, so that
// the local path it joins stays in the folder the user chose.
bool IsPlainInstallerName(const CBrixString& name);

// Fetches base_url + object_path ("downloads/<name>") into local_path with
// the agent "Download", the headers "Accept-Language: en" and "Connection:
// Keep-Alive", and 30 s connect and stall time-outs. True only when a 2xx
// reply with a body was written whole; otherwise an existing file at
// local_path is left as it was. False without network activity when any
// text is empty.
bool DownloadInstallerFile(const CBrixString& base_url, const CBrixString& object_path,
                           const CBrixString& local_path);
