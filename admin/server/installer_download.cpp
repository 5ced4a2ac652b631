/*
 * Builds the address of an installer from a base URL and an object path, and fetches it over HTTPS
 * into a local file. The base URL and the certificate authority file come from site settings.
 * IsPlainInstallerName is a separate check which the download does not repeat, so it belongs
 * before a server's name becomes part of a local path.
 */
#include "admin/server/installer_download.h"

#include <string>

#include "foundation/options/site_secrets.h"
#include "platform/https/https_download.h"

namespace {

std::string Utf8(const CBrixString& text) {
    CBrixString copy(text);
    return copy.GetAnsi();
}

// Percent-encodes every byte but the unreserved characters and '/', so a
// name with blanks or letters outside ASCII still makes a valid URL.
std::string EncodePath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The unsigned type keeps bytes from 0x80 up positive, so both halves index kHex within 0 to
    // 15. A blank, 0x20, becomes %20.
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

}  // namespace

CBrixString GetDownloadBaseUrl() { return GetSiteSecret(kDownloadBaseUrlSetting, ""); }

bool IsPlainInstallerName(const CBrixString& name) {
    const std::string text = Utf8(name);
    // Both dot names stand for folders, not files.
    if (text.empty() || text == "." || text == "..") {
        return false;
    }
    for (const unsigned char c : text) {
        // Both separators are refused on every platform, along with control characters.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

bool DownloadInstallerFile(const CBrixString& base_url, const CBrixString& object_path,
                           const CBrixString& local_path) {
    if (base_url.IsEmpty() || object_path.IsEmpty() || local_path.IsEmpty()) {
        return false;
    }
    std::string url = Utf8(base_url);
    if (url.back() != '/') {
        url += '/';
    }
    std::string path = Utf8(object_path);
    while (!path.empty() && path.front() == '/') {
        path.erase(0, 1);
    }
    platform::HttpsDownload download;
    download.url = url + EncodePath(path);
    download.target_path = Utf8(local_path);
    download.ca_file = Utf8(GetSiteSecret(kDownloadCaFileSetting, ""));
    download.user_agent = "Download";
    download.headers = {"Accept-Language: en", "Connection: Keep-Alive", "Pragma: no-cache",
                        "Cache-Control: no-cache"};
    return platform::DownloadOverHttps(download, nullptr) == platform::HttpsDownloadResult::kDone;
}
