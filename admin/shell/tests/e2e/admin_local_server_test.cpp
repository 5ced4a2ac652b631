/*
 * Checks what the Manage Local Server dialog shows, accepts, refuses and writes, on a real
 * configuration file but with a fake service control, so no server runs. The fixture makes a
 * temporary root with a data folder and a program folder and starts with the server not in
 * service; tests that need another state replace the control before they open the dialog. A test
 * types into fields, sends button commands, and then compares messages, enabled controls and the
 * file. SetUp leaves the configuration file absent, so its absence after a refused apply shows
 * that nothing was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "admin/resources/server_dialog_resource_ids.h"
#include "admin/shell/tests/e2e/server_dialog_test.h"
#include "admin/shell/tests/service_control_fakes.h"
#include "admin/shell/ui/manage_local_server_dialog.h"
#include "admin_protocol/server_options.h"
#include "platform/ui/messages.h"

namespace {

// The fields expected to be locked while the server runs. A field added to the dialog is covered
// only once it is listed here.
constexpr int32_t kEdits[] = {
    IDC_LOCAL_ADDRESS,     IDC_LOCAL_ADMIN_PORT,  IDC_LOCAL_CLIENT_PORT,
    IDC_LOCAL_FOLDER,      IDC_LOCAL_SMTP_SERVER, IDC_LOCAL_SMTP_USER,
    IDC_LOCAL_SMTP_PASSWORD, IDC_LOCAL_SMTP_DOMAIN, IDC_LOCAL_SEND_USER,
};

// Works on a copy because MakeAnsi changes the object it is called on. The returned string owns
// its characters, so it stays valid after the copy is gone.
std::string Ansi(const CBrixString& text) {
    CBrixString copy(text);
    copy.MakeAnsi();
    return copy.GetAnsi();
}

// The dialog on the real configuration file of a temporary all-users data
// folder, with a server program "installed" in a temporary folder.
class AdminLocalServerTest : public ServerDialogTest {
protected:
    // The folders come first, since opening a file for writing does not create its parent folder.
    // The variable is set before the frame is made, and the frame before the admin interface is
    // used.
    void SetUp() override {
        ServerDialogTest::SetUp();
        root_ = user_folder_ + "local-server/";
        std::filesystem::create_directories(root_ + "common");
        std::filesystem::create_directories(root_ + "bin");
        // Plain text under the server's file name: it is there to be found, not to be run.
        std::ofstream(root_ + "bin/KorvaneServer") << "program";
        setenv("KORVANE_COMMON_DATA_DIR", (root_ + "common/").c_str(), 1);
        CreateFrame(false);
        frame_->GetAdminInterface().SetInstallationFolder(CBrixString((root_ + "bin/").c_str()));
        SetControl(false, false);
    }
    // Unsets the variable so that later tests in the same process do not inherit a folder that
    // belonged to this one.
    void TearDown() override {
        unsetenv("KORVANE_COMMON_DATA_DIR");
        AdminFrameTest::TearDown();
    }

    // Replaces the control, and the admin interface owns the new one. Call it before opening the
    // dialog whose state it should decide.
    void SetControl(bool installed, bool running) {
        frame_->GetAdminInterface().SetServiceControl(
            std::make_unique<FakeServiceControl>(installed, running));
    }
    // Must name the same folder as the variable set in SetUp, or the checks for a missing file
    // would pass by looking in the wrong place.
    std::string ConfigPath() const { return root_ + "common/" + kServerOptionsFileName; }

    void WithDialog(const std::function<void(CManageLocalServerDialog&)>& act) {
        ServerDialogTest::WithDialog<CManageLocalServerDialog>(act);
    }
    // The id must belong to a control of the dialog, as the result of the lookup is used directly.
    static bool Enabled(CManageLocalServerDialog& dialog, int32_t id) {
        return dialog.GetDlgItem(id)->IsWindowEnabled();
    }
    // Setting the text counts as an edit: tests rely on Update and Place following it at once.
    static void Type(CManageLocalServerDialog& dialog, int32_t id, const std::string& text) {
        dialog.SetDlgItemText(id, CBrixString(text.c_str()));
    }
    // Sends the command straight to the dialog and does not look at whether the button is enabled;
    // tests check that separately with Enabled.
    static void Click(CManageLocalServerDialog& dialog, int32_t id) {
        dialog.OnCommand(id, ui::BN_CLICKED);
    }

    // Ends with a slash; the subfolders common/ and bin/ are appended to it directly.
    std::string root_;
};

TEST_F(AdminLocalServerTest, ARunningServerLeavesNothingToEdit) {
    SetControl(true, true);
    WithDialog([&](CManageLocalServerDialog& dialog) {
        for (int32_t id : kEdits) {
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        }
        // Text can be set from code even in a disabled field, so this checks that Update stays
        // disabled all the same.
        Type(dialog, IDC_LOCAL_SMTP_SERVER, "mail.example.org");
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_UPDATE));
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_GROUP)), "Local Korvane Server (Running)");
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_START));
        EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_STOP));
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_PLACE));
        EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_REMOVE));
    });
    // Opening the dialog only reads: it must not create a configuration file where there was none.
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

// A value the server could not use is refused with the reason before
// anything is written; what is written shows again at the next opening.
TEST_F(AdminLocalServerTest, UnusablePortsAndAnEmptyFolderAreRefusedAndWhatWasSavedShowsNextTime) {
    // The port cases are a negative number, one too large for 32 bits, the first value above the
    // limit, a letter and nothing at all, spread over both port fields. A folder of two spaces
    // counts as empty.
    const struct {
        int32_t field;
        const char* typed;
        std::string message;
    } refused[] = {
        {IDC_LOCAL_ADMIN_PORT, "-5", "The port number '-5' is not valid. Enter a number from 2 to 65534."},
        {IDC_LOCAL_CLIENT_PORT, "99999999999",
         "The port number '99999999999' is not valid. Enter a number from 2 to 65534."},
        {IDC_LOCAL_ADMIN_PORT, "65535", "The port number '65535' is not valid. Enter a number from 2 to 65534."},
        {IDC_LOCAL_CLIENT_PORT, "x", "The port number 'x' is not valid. Enter a number from 2 to 65534."},
        {IDC_LOCAL_ADMIN_PORT, "", "The port number '' is not valid. Enter a number from 2 to 65534."},
        {IDC_LOCAL_FOLDER, "", "Enter the folder of the Korvane database."},
        {IDC_LOCAL_FOLDER, "  ", "Enter the folder of the Korvane database."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.field) + " \"" + c.typed + "\"");
        frame_->messages.clear();
        WithDialog([&](CManageLocalServerDialog& dialog) {
            // A usable edit next to the bad one. The file must still be missing afterwards, so one
            // refused field holds back the whole apply.
            Type(dialog, IDC_LOCAL_SMTP_SERVER, "mail.example.org");
            Type(dialog, c.field, c.typed);
            Click(dialog, IDC_LOCAL_UPDATE);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text, c.message);
            EXPECT_EQ(frame_->messages[0].flags, 16u);
            // The refused text stays in the field for the user to correct, and Update stays
            // available for another try.
            EXPECT_EQ(Ansi(dialog.GetDlgItemText(c.field)), c.typed);
            EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_UPDATE));
        });
        EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
    }

    frame_->messages.clear();
    WithDialog([&](CManageLocalServerDialog& dialog) {
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_GROUP)),
                  "Local Korvane Server (Not In Service)");
        // With no file yet, the dialog shows its defaults, which also proves that none of the
        // refused values above was kept.
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_ADMIN_PORT)), "8306");
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_FOLDER)), root_ + "common/KorvaneDatabase/");
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_UPDATE));
        Type(dialog, IDC_LOCAL_ADDRESS, "127.0.0.1");
        Type(dialog, IDC_LOCAL_ADMIN_PORT, "9306");
        Type(dialog, IDC_LOCAL_CLIENT_PORT, "9123");
        Type(dialog, IDC_LOCAL_FOLDER, "/srv/korvane-db/");
        Click(dialog, IDC_LOCAL_UPDATE);
        // Once applied there is nothing left to save, so the button goes back to disabled.
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_UPDATE));
    });
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(ReadServerConfigPort(kServerOptionAdministratorPort), 9306);
    // A new dialog has only the file to go by, so these values made the round trip through the
    // disk.
    WithDialog([&](CManageLocalServerDialog& dialog) {
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_ADDRESS)), "127.0.0.1");
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_ADMIN_PORT)), "9306");
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_CLIENT_PORT)), "9123");
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_FOLDER)), "/srv/korvane-db/");
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_UPDATE));
        // Loopback is this computer, so it may be placed into service.
        EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_PLACE));
    });
}

// A port is all of the typed text or none of it: "80ab" is refused, never
// stored as 80.
TEST_F(AdminLocalServerTest, AClientPortIsStoredOnlyWhenTheWholeTextIsAUsablePort) {
    // " 8306" is stored as 8306, so a leading space is allowed, while "80ab" is refused although
    // it begins with a number. 65534 is the highest port accepted; 1 and 65535 lie just outside
    // the range. Since 0 is itself refused, it can mark the refused cases.
    const struct {
        const char* typed;
        int32_t stored;  // 0: refused
    } cases[] = {
        {"8306", 8306}, {" 8306", 8306}, {"80ab", 0},  {"19761x", 0},      {"0", 0},
        {"1", 0},       {"65534", 65534}, {"65535", 0}, {"-5", 0}, {"99999999999", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        // Each case starts without a file. Otherwise the one written for " 8306" would still exist
        // when "80ab" checks that nothing was written.
        std::filesystem::remove(ConfigPath());
        frame_->messages.clear();
        WithDialog([&](CManageLocalServerDialog& dialog) {
            Type(dialog, IDC_LOCAL_CLIENT_PORT, c.typed);
            Click(dialog, IDC_LOCAL_UPDATE);
        });
        if (c.stored != 0) {
            EXPECT_TRUE(frame_->messages.empty());
            EXPECT_EQ(ReadServerConfigPort(kServerOptionClientPort), c.stored);
        } else {
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text, std::string("The port number '") + c.typed +
                                                    "' is not valid. Enter a number from 2 to 65534.");
            EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
        }
    }
}

// Starting with edits that cannot be applied starts nothing: the server
// would run on values the user meant to change.
TEST_F(AdminLocalServerTest, AStartAfterARefusedApplyStartsNothing) {
    ServiceProbe probe;
    frame_->GetAdminInterface().SetServiceControl(MakeFakeServiceControl(&probe));
    WithDialog([&](CManageLocalServerDialog& dialog) {
        Type(dialog, IDC_LOCAL_ADMIN_PORT, "-5");
        // Placing with a pending edit asks first. Yes starts the apply, which is refused, so
        // message 0 is the question and message 1 the reason.
        frame_->answers = {ui::IDYES};
        Click(dialog, IDC_LOCAL_PLACE);
        ASSERT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(frame_->messages[1].text,
                  "The port number '-5' is not valid. Enter a number from 2 to 65534.");
    });
    // Reaching the end of the list means the install was never requested from the control.
    EXPECT_EQ(std::find(probe.local_calls.begin(), probe.local_calls.end(), "install+start"),
              probe.local_calls.end());
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

// An empty address (every interface) stays empty when only the port is
// edited: other computers can still reach the server.
TEST_F(AdminLocalServerTest, EditingOnlyThePortLeavesAnEmptyAddressEmpty) {
    // The element type is spelt out because an empty literal and nullptr have no common type to
    // deduce.
    for (const char* stored : std::initializer_list<const char*>{"", nullptr}) {  // written empty, never written
        SCOPED_TRACE(stored == nullptr ? "no file" : "empty address");
        // The first round leaves a file holding port 9124; without this the "no file" round would
        // start from it.
        std::filesystem::remove(ConfigPath());
        if (stored != nullptr) {
            ASSERT_TRUE(WriteServerConfigText(kServerOptionAddress, CBrixString(stored)));
        }
        WithDialog([&](CManageLocalServerDialog& dialog) {
            EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_ADDRESS)), "");
            EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_PLACE)) << "every interface is this computer's";
            Type(dialog, IDC_LOCAL_CLIENT_PORT, "9124");
            Click(dialog, IDC_LOCAL_UPDATE);
            // Applying must not fill in an address: a loopback address here would shut out other
            // computers.
            EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_ADDRESS)), "");
        });
        EXPECT_TRUE(frame_->messages.empty());
        EXPECT_EQ(ReadServerConfigPort(kServerOptionClientPort), 9124);
        // Read back from the file as well, since an empty field alone would not show what was
        // stored.
        EXPECT_EQ(Ansi(ReadServerConfigText(kServerOptionAddress)), "");
    }
}

TEST_F(AdminLocalServerTest, AnotherComputersAddressIsRefusedAndCannotBePlacedIntoService) {
    WithDialog([&](CManageLocalServerDialog& dialog) {
        EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_PLACE));
        Type(dialog, IDC_LOCAL_ADDRESS, "192.0.2.1");
        // Place is disabled by the typing alone, before anything is applied.
        EXPECT_FALSE(Enabled(dialog, IDC_LOCAL_PLACE));
        Click(dialog, IDC_LOCAL_UPDATE);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "The server address '192.0.2.1' is not valid.");
        EXPECT_EQ(frame_->messages[0].flags, 16u);
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_ADDRESS)), "192.0.2.1");
    });
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

TEST_F(AdminLocalServerTest, ApplyingTheFolderKeepsTheServersOwnOptions) {
    {
        // Writes two options that the dialog has no field for. The scope ends this object before
        // the dialog opens, so the check below has to load the file again.
        CKorvaneServerOptions configuration;
        configuration.CEncryptedFile::SetFileName(CBrixString(ConfigPath().c_str()));
        ASSERT_TRUE(configuration.SetStringMapValue(kServerOptionAdministrators, "admin", 0, 0,
                                                    "admin-record"));
        ASSERT_TRUE(configuration.SetBoolean(kServerOptionTimeSynchronization, false));
        ASSERT_TRUE(configuration.SaveServerOptions());
    }
    WithDialog([&](CManageLocalServerDialog& dialog) {
        Type(dialog, IDC_LOCAL_FOLDER, "/srv/korvane-db/");
        Click(dialog, IDC_LOCAL_UPDATE);
    });
    EXPECT_TRUE(frame_->messages.empty());
    CKorvaneServerOptions configuration;
    configuration.CEncryptedFile::SetFileName(CBrixString(ConfigPath().c_str()));
    // Checked before the values, which mean something only if the file was read.
    ASSERT_EQ(configuration.LoadServerOptions(), COptions::kLoadOk);
    CBrixString text;
    ASSERT_TRUE(configuration.GetString(kServerOptionDatabaseFolder, &text));
    EXPECT_EQ(Ansi(text), "/srv/korvane-db/");
    // An apply that wrote a new file from the dialog's fields alone would lose this record.
    ASSERT_TRUE(configuration.GetStringMapValue(kServerOptionAdministrators, "admin", 0, 0, &text));
    EXPECT_EQ(Ansi(text), "admin-record");
    // Starts as true, the opposite of the stored value, so the false checked below must come from
    // the file.
    bool clock = true;
    ASSERT_TRUE(configuration.GetBoolean(kServerOptionTimeSynchronization, &clock));
    EXPECT_FALSE(clock);
}

TEST_F(AdminLocalServerTest, AFileThatCannotBeWrittenIsReportedAndTheEditsStay) {
    // A file that does not parse is kept as it is, never replaced.
    const std::string garbage = "not a configuration file \x01\x02";
    // Binary mode keeps the bytes exactly as given, for the comparison at the end of the test.
    std::ofstream(ConfigPath(), std::ios::binary) << garbage;
    WithDialog([&](CManageLocalServerDialog& dialog) {
        Type(dialog, IDC_LOCAL_SMTP_SERVER, "mail.example.org");
        Click(dialog, IDC_LOCAL_UPDATE);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "The Korvane Server configuration file '" +
                                                ConfigPath() +
                                                "' could not be written. The changes were not "
                                                "applied.");
        EXPECT_EQ(frame_->messages[0].flags, 16u);
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_SMTP_SERVER)), "mail.example.org");
        EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_UPDATE));

        // Closing asks to apply; a failed apply keeps the dialog open.
        frame_->answers = {ui::IDYES};
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        // -1 means the dialog has no result yet, so it is still open.
        EXPECT_EQ(dialog.GetResult(), -1);
        // Three in all: the failed Update, the question on closing, and the failure of the apply
        // that Yes started.
        EXPECT_EQ(frame_->messages.size(), 3u);
    });
    std::ifstream in(ConfigPath(), std::ios::binary);
    // The whole file is compared; the empty braces make the iterator that marks its end.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

// Walks the service through running, stopped and removed, each step relying on the state the last
// one left. No edits are pending and nobody is logged in, so no answers are set and no message may
// appear.
TEST_F(AdminLocalServerTest, ServiceButtonsRunTheServiceOperations) {
    ServiceProbe probe;
    frame_->GetAdminInterface().SetServiceControl(MakeFakeServiceControl(&probe));
    WithDialog([&](CManageLocalServerDialog& dialog) {
        Click(dialog, IDC_LOCAL_PLACE);
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_GROUP)), "Local Korvane Server (Running)");
        Click(dialog, IDC_LOCAL_STOP);
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_GROUP)),
                  "Local Korvane Server (Not Running)");
        // Start is available only in this middle state, in service but stopped.
        EXPECT_TRUE(Enabled(dialog, IDC_LOCAL_START));
        Click(dialog, IDC_LOCAL_REMOVE);
        EXPECT_EQ(Ansi(dialog.GetDlgItemText(IDC_LOCAL_GROUP)),
                  "Local Korvane Server (Not In Service)");
    });
    EXPECT_TRUE(frame_->messages.empty());
    // Placing is recorded as one entry: the button both installs and starts.
    EXPECT_NE(std::find(probe.local_calls.begin(), probe.local_calls.end(), "install+start"),
              probe.local_calls.end());
    EXPECT_NE(std::find(probe.local_calls.begin(), probe.local_calls.end(), "remove"),
              probe.local_calls.end());
    // The dialog must act through the local control alone, so no call may go to another computer's
    // service.
    EXPECT_TRUE(probe.remote_calls.empty());
}

}  // namespace
