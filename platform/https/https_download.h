#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Fetching one file over HTTPS (libcurl) into a local file. Certificates are
// always verified. The body is written to a temporary file beside the
// target and renamed over the target only when the whole transfer succeeded
// with a 2xx status and at least one byte, so a failed download leaves an
// existing file of that name as it was.

namespace platform {

struct HttpsDownload {
    // An https:// URL; other schemes are refused.
    std::string url;
    std::string target_path;
    // The certificate authorities to trust; empty: the system's.
    std::string ca_file;
    std::string user_agent;
    // Complete header lines without line ends ("Accept-Language: en").
    std::vector<std::string> headers;
    // Connecting may take this long; after it, a transfer that moves no
    // byte for this long is given up.
    int32_t connect_timeout_ms = 30000;
    int32_t stall_timeout_ms = 30000;
};

enum class HttpsDownloadResult {
    kDone,
    kBadRequest,       // empty URL or target, or not an https:// URL
    kTransferFailed,   // no connection, certificate refused, time-out, cut
    kHttpError,        // a status outside 200-299
    kEmptyBody,
    kWriteFailed,      // the temporary file or the rename failed
};

// *http_status, when given, receives the reply's status (0 when none came).
HttpsDownloadResult DownloadOverHttps(const HttpsDownload& download, int32_t* http_status);

}  // namespace platform
