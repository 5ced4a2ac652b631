/*
 * Tests the about dialog's update line and its installer download. The first test runs on the
 * ServerWindowsTest fixture, where no update is offered; the others script the server's answer
 * with OfferUpdate and, where a file is to be served, start a local HTTPS server first. Download
 * then opens the dialog and presses the button, and the download tests judge the outcome by the
 * frame's messages and the files on disk.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/about_dialog.h"
#include "admin/server/installer_download.h"
#include "admin/server/server_window_commands.h"
#include "admin/server/tests/server_windows_fixture.h"
#include "admin_protocol/admin_transactions.h"
#include "foundation/files/version_info.h"
#include "platform/child_process.h"
#include "platform/command_runner.h"
#include "platform/program_launch.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

namespace fs = std::filesystem;

// Has to equal the table's ID_APP_ABOUT, as RunServerWindowCommand opens nothing for a number it
// does not know.
constexpr int32_t kAboutCommand = 57664;

// GetAnsi is called on a local copy, and its text is copied into the std::string before that copy
// goes away.
std::string Text(const CBrixString& text) {
    CBrixString copy(text);
    return copy.GetAnsi();
}

// A path that cannot be opened gives an empty string, so this can also be used for a log that may
// not exist.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this line, so the file is
    // complete for whoever reads it next.
    std::ofstream(path, std::ios::binary) << text;
}

using AboutRealServerTest = ServerWindowsTest;

TEST_F(AboutRealServerTest, OurServerOffersNoUpdateSoDownloadStaysDisabled) {
    // The command blocks while the dialog is open, so the checks run in the second function, whose
    // last step closes the dialog with OK and lets the first one return.
    WhileShown<CAboutDialog>(
        [&] { EXPECT_TRUE(RunServerWindowCommand(frame_.get(), kAboutCommand)); },
        [&](CAboutDialog& dialog) {
            const std::string version = Text(CVersionInfo().GetProductVersion());
            EXPECT_FALSE(version.empty());
            EXPECT_EQ(Text(dialog.GetDlgItemText(IDC_ABOUT_VERSION)), version);
            EXPECT_EQ(Text(dialog.GetUpdateText().GetText()),
                      "The currently installed version " + version + " is the latest available");
            EXPECT_FALSE(dialog.IsUpdateAvailable());
            EXPECT_FALSE(dialog.GetDlgItem(IDC_ABOUT_DOWNLOAD)->IsWindowEnabled());
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    EXPECT_TRUE(frame_->messages.empty());
}

// A scripted server that offers an update, and a loopback HTTPS server
// with a throwaway certificate that serves the installers.
class AboutDownloadTest : public ScriptedWindowsTest {
protected:
    void SetUp() override {
        ScriptedWindowsTest::SetUp();
        root_ = fs::path(user_folder_) / "https";
        fs::create_directories(root_);
        target_ = fs::path(user_folder_) / "target";
        fs::create_directories(target_);
    }
    void TearDown() override {
        if (https_pid_ > 0) {
            platform::SendStopSignal(https_pid_);
            if (!platform::WaitForProcessWithin(https_pid_, 5000, nullptr, nullptr)) {
                platform::KillProcess(https_pid_);
            }
        }
        // The environment belongs to the whole process. Left set, these would give a later test a
        // download address, which WithoutADownloadAddressNothingIsFetched must not have.
        unsetenv(kDownloadBaseUrlSetting);
        unsetenv(kDownloadCaFileSetting);
        ScriptedWindowsTest::TearDown();
    }

    // The version goes before the installer name in the reply. Calling this again within a test
    // changes what the next dialog is offered, as the step from 2.0 to 2.1 does below.
    void OfferUpdate(const char* version, const char* installer) {
        ScriptedBody reply;
        reply.I32(0).U8(1).Zero(1);
        AdminTextsOf(reply, {version, installer});
        scripted_.SetReply(COMM_TRANSACTION_25_GET_SERVER_INFO,
                           {COMM_TRANSACTION_26_GET_SERVER_INFO_RESULT, reply});
    }

    // Starts the HTTPS server and points the download settings at it.
    bool StartHttpsServer() {
        // The dots are resolved on the text alone: https/../cert.pem under the user folder becomes
        // cert.pem beside https. That keeps the certificate and its key out of the served folder.
        const std::string cert = (root_ / "../cert.pem").lexically_normal().string();
        const std::string key = (root_ / "../key.pem").lexically_normal().string();
        platform::SystemCommandRunner runner;
        // The certificate is self-signed, so it can serve as its own CA file below. The address is
        // listed as an IP alternative name because clients match an IP address against that entry,
        // and -nodes leaves the key without a passphrase so that the server can start unattended.
        const platform::CommandResult made = runner.Run(
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
             cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
             "subjectAltName=IP:127.0.0.1"},
            60000);
        if (!made.Succeeded()) {
            ADD_FAILURE() << "openssl could not make a certificate";
            return false;
        }
        const std::string port_file = (fs::path(user_folder_) / "https.port").string();
        platform::ProgramLaunch launch;
        launch.path = "/usr/bin/python3";
        launch.arguments = {std::string(KORVANE_TEST_DATA_DIR) + "/https_file_server.py", cert,
                            key, root_.string(), port_file};
        launch.output_path = (fs::path(user_folder_) / "https.log").string();
        https_pid_ = platform::LaunchProgram(launch);
        // The port is known only from the file the server writes, so the wait for that file comes
        // before the URL is built.
        if (https_pid_ <= 0 || !WaitUntil([&] { return fs::exists(port_file); }, 30000)) {
            ADD_FAILURE() << "the HTTPS server did not start: " << ReadFile(launch.output_path);
            return false;
        }
        const std::string url = "https://127.0.0.1:" + ReadFile(port_file) + "/";
        setenv(kDownloadBaseUrlSetting, url.c_str(), 1);
        setenv(kDownloadCaFileSetting, cert.c_str(), 1);
        return true;
    }

    // Opens the about dialog and presses Download Update, the folder
    // chooser answering with the target folder.
    void Download() {
        // The folder answer is queued before the dialog opens, so it is ready when the button asks
        // for a folder.
        ui::testing::GuiTest::Scripted().QueueFolder(QString::fromStdString(target_.string()));
        WhileShown<CAboutDialog>(
            [&] { RunServerWindowCommand(frame_.get(), kAboutCommand); },
            [&](CAboutDialog& dialog) {
                EXPECT_TRUE(dialog.GetDlgItem(IDC_ABOUT_DOWNLOAD)->IsWindowEnabled());
                dialog.OnCommand(IDC_ABOUT_DOWNLOAD, ui::BN_CLICKED);
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
    }
    // Whatever the download left in the target folder.
    std::vector<std::string> TargetFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(target_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    fs::path target_;
    // Stays -1 when no server was started; TearDown then has nothing to stop.
    int https_pid_ = -1;
};

TEST_F(AboutDownloadTest, AnOfferedUpdateShowsInGreenWithDownloadEnabled) {
    OfferUpdate("2.0", "korvane-2.0.tar.gz");
    WhileShown<CAboutDialog>(
        [&] { RunServerWindowCommand(frame_.get(), kAboutCommand); },
        [&](CAboutDialog& dialog) {
            EXPECT_TRUE(dialog.IsUpdateAvailable());
            EXPECT_EQ(Text(dialog.GetInstallerName()), "korvane-2.0.tar.gz");
            CAboutUpdateText& line = dialog.GetUpdateText();
            EXPECT_EQ(Text(line.GetText()), "The new Korvane update 2.0 is available for download");
            EXPECT_EQ(line.GetTextColour(), ui::RGB(53, 106, 0));
            EXPECT_TRUE(dialog.GetDlgItem(IDC_ABOUT_DOWNLOAD)->IsWindowEnabled());
            const QImage image = Grab(&line);
            KeepImage(image, "update_text");
            int green = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    green += PixelAt(image, x, y) == ui::RGB(53, 106, 0) ? 1 : 0;
                }
            }
            // One pixel of the exact colour is enough, since smoothed glyph edges can have other
            // shades.
            EXPECT_GT(green, 0);
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
}

TEST_F(AboutDownloadTest, WithoutADownloadAddressNothingIsFetched) {
    OfferUpdate("2.0", "korvane-2.0.tar.gz");
    Download();
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred downloading the Korvane installation executable.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    EXPECT_TRUE(TargetFiles().empty());
}

TEST_F(AboutDownloadTest, TheServedInstallerIsWrittenAndAnErrorReplyKeepsTheOldFile) {
    ASSERT_TRUE(StartHttpsServer());
    // The installer is looked for in downloads/ below the base address, under the name the server
    // offered.
    WriteFile(root_ / "downloads" / "korvane-2.0.tar.gz", "the new installer");
    OfferUpdate("2.0", "korvane-2.0.tar.gz");
    Download();
    const fs::path written = target_ / "korvane-2.0.tar.gz";
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The Korvane installation executable was successfully downloaded to '" +
                  written.string() + "'.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    EXPECT_EQ(ReadFile(written), "the new installer");

    // Not on the server: 404, and the file of that name stays as it was.
    frame_->messages.clear();
    // This name exists only in the target folder and not on the server, so the request fails while
    // there is an older file to lose.
    WriteFile(target_ / "korvane-2.1.tar.gz", "the installer from before");
    OfferUpdate("2.1", "korvane-2.1.tar.gz");
    Download();
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred downloading the Korvane installation executable.");
    EXPECT_EQ(ReadFile(target_ / "korvane-2.1.tar.gz"), "the installer from before");
    EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"korvane-2.0.tar.gz", "korvane-2.1.tar.gz"}))
        << "no partial file is left";
}

TEST_F(AboutDownloadTest, ANameThatLeavesTheFolderWritesNothing) {
    ASSERT_TRUE(StartHttpsServer());
    // Read from downloads/, the name ../x leads to x in the root, which exists too. The failure
    // expected below thus cannot come from a file the server lacks.
    WriteFile(root_ / "x", "outside");
    WriteFile(root_ / "downloads" / "x", "inside");
    OfferUpdate("2.0", "../x");
    Download();
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred downloading the Korvane installation executable.");
    EXPECT_TRUE(TargetFiles().empty());
    // Joined to the target folder, ../x would land here.
    EXPECT_FALSE(fs::exists(target_.parent_path() / "x"));
}

}  // namespace
