/*
 * Checks how server settings are read from and written to one configuration file, both through the
 * free functions for a single option and through an options object. Each test works in temporary
 * folders, usually writes a configuration first, then opens it again and compares. The cases cover
 * a file that does not exist, one that is damaged, and stored ports that cannot be used. The two
 * listen ports differ in one point: a replaced client port is saved, a replaced administrator port
 * is not.
 */
#include "admin_protocol/server_options.h"

#include <gtest/gtest.h>

#include "testing/temp_data_folders.h"

namespace {

class ServerOptionsTest : public TempDataFolders {
protected:
    std::string ConfigPath() const { return At("common/KorvaneServer.cfg"); }

    // A configuration the server has written: accounts, clock flag, ports.
    void WriteServerConfig(int32_t client_port, int32_t admin_port) {
        // This object saves without loading the file first, so it does not build on earlier
        // content. A port of 0 leaves that option unset. A failing ASSERT ends this helper but not
        // the test that called it.
        CKorvaneServerOptions options;
        ASSERT_TRUE(options.SetFileName(CBrixString(kServerOptionsFileName)));
        options.SetStringMapValue(kServerOptionAdministrators, CBrixString(kServerOptionsSection),
                                  0, 0, CBrixString("admin:::x:::true:::2024-01-02 03:04:05"));
        options.SetBoolean(kServerOptionTimeSynchronization, true);
        if (client_port != 0) {
            options.SetClientPort(client_port);
        }
        if (admin_port != 0) {
            options.SetAdministratorPort(admin_port);
        }
        ASSERT_TRUE(options.Save());
    }

    // Results are not checked here, because the test with the damaged file opens it the same way
    // and looks at the state afterwards.
    static void Open(CKorvaneServerOptions& options) {
        options.SetFileName(CBrixString(kServerOptionsFileName));
        options.LoadServerOptions();
    }
};

TEST_F(ServerOptionsTest, NoFileGivesDefaultsAndFirstSetterCreatesIt) {
    EXPECT_EQ(ReadServerConfigText(kServerOptionAddress), CBrixString(""));
    EXPECT_EQ(ReadServerConfigPort(kServerOptionClientPort), 8307);
    EXPECT_EQ(ReadServerConfigPort(kServerOptionAdministratorPort), 8306);

    ASSERT_TRUE(WriteServerConfigText(kServerOptionDatabaseFolder, CBrixString("/srv/db/")));
    // The file holds accounts and passwords, so the first write must already create it with access
    // for its owner alone.
    EXPECT_EQ(PermissionsOf(ConfigPath()), kOwnerOnly);
    EXPECT_EQ(ReadServerConfigText(kServerOptionDatabaseFolder), CBrixString("/srv/db/"));
    // A readable file without the option gives 0, which callers take as not set.
    EXPECT_EQ(ReadServerConfigPort(kServerOptionAdministratorPort), 0);

    CKorvaneServerOptions options;
    Open(options);
    // ASSERT stops the test here if there is no user, before the current user is dereferenced
    // below.
    ASSERT_EQ(options.GetUsers().size(), 1u);
    EXPECT_EQ(options.GetCurrentUserName(), CBrixString("korvaneserver"));
    EXPECT_EQ(options.GetCurrentUser()->GetEntities().size(), 1u);
}

TEST_F(ServerOptionsTest, SavingOneOptionKeepsTheOthers) {
    WriteServerConfig(9000, 9001);
    ASSERT_TRUE(WriteServerConfigText(kServerOptionDatabaseFolder, CBrixString("/srv/db/")));
    ASSERT_TRUE(WriteServerConfigText(kServerOptionSmtpPassword, CBrixString("secret")));
    ASSERT_TRUE(WriteServerConfigPort(kServerOptionClientPort, 9100));

    CKorvaneServerOptions options;
    Open(options);
    CBrixString text;
    EXPECT_TRUE(options.GetStringMapValue(kServerOptionAdministrators,
                                          CBrixString(kServerOptionsSection), 0, 0, &text));
    EXPECT_EQ(text, CBrixString("admin:::x:::true:::2024-01-02 03:04:05"));
    EXPECT_TRUE(options.GetBooleanValue(kServerOptionTimeSynchronization));
    EXPECT_EQ(options.GetClientPort(), 9100);
    EXPECT_EQ(options.GetAdministratorPort(), 9001);
    ASSERT_TRUE(options.GetDatabaseFolder(&text));
    EXPECT_EQ(text, CBrixString("/srv/db/"));
    ASSERT_TRUE(options.GetSmtpPassword(&text));
    EXPECT_EQ(text, CBrixString("secret"));
    // A getter for an option that is not set returns false and leaves the caller's text as it was,
    // so a default put there beforehand survives.
    text = "untouched";
    EXPECT_FALSE(options.GetSmtpServer(&text));
    EXPECT_EQ(text, CBrixString("untouched"));
}

TEST_F(ServerOptionsTest, UnreadableFileGivesDefaultsAndIsNeverOverwritten) {
    WriteServerConfig(9000, 9001);
    std::vector<unsigned char> damaged = ReadBytes(ConfigPath());
    // Flipping one bit is certain to change the byte, and the middle of the file is hit whatever
    // its size.
    damaged[damaged.size() / 2] ^= 0x40;
    WriteBytes(ConfigPath(), damaged);

    EXPECT_EQ(ReadServerConfigPort(kServerOptionClientPort), 8307);
    EXPECT_EQ(ReadServerConfigPort(kServerOptionAdministratorPort), 8306);
    EXPECT_EQ(ReadServerConfigText(kServerOptionAddress), CBrixString(""));
    // Saving would replace the accounts it could not read.
    EXPECT_FALSE(WriteServerConfigText(kServerOptionDatabaseFolder, CBrixString("/srv/db/")));
    EXPECT_FALSE(WriteServerConfigPort(kServerOptionClientPort, 9100));

    CKorvaneServerOptions options;
    Open(options);
    EXPECT_TRUE(options.IsSaveRefused());
    EXPECT_EQ(options.GetClientListenPort(), 8307);
    // Asking for the listen port gave the default 8307, yet the bytes are unchanged: the
    // write-back that normally follows a replaced client port must not happen when saving is
    // refused.
    EXPECT_EQ(ReadBytes(ConfigPath()), damaged);
}

TEST_F(ServerOptionsTest, UnusableClientPortBecomes8307AndIsWrittenBack) {
    // 0 reaches the helper as "leave unset". The others are stored as given: 1 and 65535 are
    // refused although they fit into 16 bits.
    for (int32_t stored : {0, 1, 65535, -3}) {
        WriteServerConfig(stored, 9001);
        CKorvaneServerOptions options;
        Open(options);
        EXPECT_EQ(options.GetClientListenPort(), 8307) << stored;
        // This reads the file afresh rather than the object, so it sees 8307 only if the
        // replacement was saved. The administrator port beside it must survive that save.
        EXPECT_EQ(ReadServerConfigPort(kServerOptionClientPort), 8307) << stored;
        EXPECT_EQ(ReadServerConfigPort(kServerOptionAdministratorPort), 9001) << stored;
    }
    WriteServerConfig(9000, 9001);
    CKorvaneServerOptions options;
    Open(options);
    EXPECT_EQ(options.GetClientListenPort(), 9000);
}

TEST_F(ServerOptionsTest, UnusableAdministratorPortIs8306ForThisStartOnly) {
    for (int32_t stored : {1, 65535, 70000}) {
        WriteServerConfig(9000, stored);
        CKorvaneServerOptions options;
        Open(options);
        EXPECT_EQ(options.GetAdministratorListenPort(), 8306) << stored;
        // The file still holds the unusable value, for example 70000, so the next start replaces
        // it again.
        EXPECT_EQ(ReadServerConfigPort(kServerOptionAdministratorPort), stored) << stored;
    }
    WriteServerConfig(9000, 0);
    CKorvaneServerOptions options;
    Open(options);
    EXPECT_EQ(options.GetAdministratorListenPort(), 8306);
    WriteServerConfig(9000, 9001);
    // Loading again into the same object must bring in the new port rather than keep the result of
    // the earlier load.
    Open(options);
    EXPECT_EQ(options.GetAdministratorListenPort(), 9001);
}

}  // namespace
