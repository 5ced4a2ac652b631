/*
 * Tests how DownloadOverHttps refuses bad requests and handles a failed connection, with no server
 * needed. Each test works in a fresh temporary folder, made in SetUp and deleted in TearDown, so
 * the files left behind can be counted. One test covers requests refused at the start, the other a
 * transfer that fails when an older target exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/https/https_download.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class HttpsDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-https-XXXXXX").string();
        // mkdtemp writes the final name into pattern, so folder_ is set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder_;
};

TEST_F(HttpsDownloadTest, OnlyAnHttpsUrlAndATargetAreTried) {
    const std::string target = (folder_ / "x").string();
    const struct {
        const char* url;
        std::string target;
    } cases[] = {
        {"", target},
        {"https://127.0.0.1/x", ""},
        {"http://127.0.0.1/x", target},
        {"file:///etc/passwd", target},
        {"https://", target},
    };
    for (const auto& c : cases) {
        HttpsDownload download;
        download.url = c.url;
        download.target_path = c.target;
        // Starts at -1 so that the 0 expected below proves the call reset it.
        int32_t status = -1;
        EXPECT_EQ(DownloadOverHttps(download, &status), HttpsDownloadResult::kBadRequest) << c.url;
        EXPECT_EQ(status, 0);
    }
    // An empty folder shows that the refusal came before a temporary file was made.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(HttpsDownloadTest, NoServerKeepsTheOldFileAndLeavesNoPartialOne) {
    const fs::path target = folder_ / "setup.tar.gz";
    // The unnamed stream closes at the end of this statement, so "old" is written before the
    // download starts.
    std::ofstream(target) << "old";
    HttpsDownload download;
    // Nothing listens on port 1 of the loopback address.
    download.url = "https://127.0.0.1:1/downloads/setup.tar.gz";
    download.target_path = target.string();
    EXPECT_EQ(DownloadOverHttps(download, nullptr), HttpsDownloadResult::kTransferFailed);
    EXPECT_EQ(Read(target), "old");
    // The one file is the target; a leftover temporary file would make it 2.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace platform
