/*
 * Downloads an https URL into a file through libcurl, writing the body to disk as it arrives.
 * DownloadOverHttps checks the request, opens a temporary file beside the target and sets up the
 * transfer. libcurl then hands each piece to OnBody, which writes it through the TemporaryFile
 * that Transfer points to. When the transfer and its result pass the checks, Commit renames the
 * file over the target; otherwise the TemporaryFile destructor removes it.
 */
#include "platform/https/https_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

// curl_global_init is not thread-safe: once per process.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithHttps(const std::string& url) {
    static constexpr char kScheme[] = "https://";
    if (url.size() <= sizeof(kScheme) - 1) {
        return false;
    }
    for (size_t i = 0; i < sizeof(kScheme) - 1; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kScheme[i]) {
            return false;
        }
    }
    return true;
}

// The temporary file the body goes to, removed unless it was renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : path_(target + ".partXXXXXX") {
        // mkstemp replaces the six X's in place, so path_ then holds the real name. Being in the
        // target's folder lets rename replace the target in one step.
        fd_ = mkstemp(path_.data());
        // Kept apart from fd_, which Close resets, so the destructor still knows that there is a
        // file to remove.
        created_ = fd_ >= 0;
        if (created_) {
            // An installer is no secret: readable like any downloaded file.
            fchmod(fd_, 0644);
        }
    }
    ~TemporaryFile() {
        Close();
        if (created_ && !kept_) {
            unlink(path_.c_str());
        }
    }
    bool IsOpen() const { return fd_ >= 0; }

    bool Write(const char* data, size_t size) {
        // write may take only part of the data or be interrupted by a signal, so it repeats until
        // nothing is left.
        while (size > 0) {
            const ssize_t written = write(fd_, data, size);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
            written_ += static_cast<uint64_t>(written);
        }
        return true;
    }
    uint64_t BytesWritten() const { return written_; }

    // Brings the bytes to the disk and puts the file in the target's place.
    bool Commit(const std::string& target) {
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (fd_ < 0 || fsync(fd_) != 0) {
            return false;
        }
        // close can report a delayed write error, so its result counts before the old target is
        // replaced.
        if (!Close() || rename(path_.c_str(), target.c_str()) != 0) {
            return false;
        }
        kept_ = true;
        return true;
    }

private:
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        // fd_ is cleared even when close fails, so the destructor cannot close the same number
        // again.
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
    uint64_t written_ = 0;
};

struct Transfer {
    TemporaryFile* file;
    bool write_failed = false;
};

// Returning fewer bytes than offered makes libcurl stop with an error. write_failed records that
// the disk, not the network, was the cause.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!transfer->file->Write(data, bytes)) {
        transfer->write_failed = true;
        return 0;  // ends the transfer
    }
    return bytes;
}

}  // namespace

HttpsDownloadResult DownloadOverHttps(const HttpsDownload& download, int32_t* http_status) {
    if (http_status != nullptr) {
        *http_status = 0;
    }
    if (download.url.empty() || download.target_path.empty() || !StartsWithHttps(download.url)) {
        return HttpsDownloadResult::kBadRequest;
    }
    InitialiseCurl();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return HttpsDownloadResult::kTransferFailed;
    }
    // A failure here is not reported by itself; it shows when the temporary file cannot be
    // created.
    std::error_code ignored;
    const std::filesystem::path target(download.target_path);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    TemporaryFile file(download.target_path);
    if (!file.IsOpen()) {
        curl_easy_cleanup(curl);
        return HttpsDownloadResult::kWriteFailed;
    }
    Transfer transfer{&file};
    curl_slist* headers = nullptr;
    for (const std::string& line : download.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }

    curl_easy_setopt(curl, CURLOPT_URL, download.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are followed, but a redirect to plain http ends the transfer.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!download.ca_file.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, download.ca_file.c_str());
    }
    if (!download.user_agent.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERAGENT, download.user_agent.c_str());
    }
    // libcurl keeps a pointer to this list, not a copy, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(download.connect_timeout_ms));
    // A transfer that stops moving is cut; a slow but steady one may go on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The option takes whole seconds, so the value is rounded up: 1500 ms gives 2, and 1 ms gives
    // 1 rather than 0, which would turn the limit off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>((download.stall_timeout_ms + 999) / 1000));
    // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (http_status != nullptr) {
        *http_status = static_cast<int32_t>(status);
    }

    // Checked first, because a failed write also sets code and would otherwise be reported as
    // kTransferFailed.
    if (transfer.write_failed) {
        return HttpsDownloadResult::kWriteFailed;
    }
    if (code != CURLE_OK) {
        return HttpsDownloadResult::kTransferFailed;
    }
    // libcurl counts an error page as a successful transfer, so a 404 gets this far with its body
    // in the temporary file.
    if (status < 200 || status > 299) {
        return HttpsDownloadResult::kHttpError;
    }
    if (file.BytesWritten() == 0) {
        return HttpsDownloadResult::kEmptyBody;
    }
    return file.Commit(download.target_path) ? HttpsDownloadResult::kDone
                                             : HttpsDownloadResult::kWriteFailed;
}

}  // namespace platform
