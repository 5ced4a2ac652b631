/*
 * Checks how the client's options divide settings between the logged-out section "Client" and one
 * section per user, and that a load makes "Client" current again. Accessors for the remembered
 * log-in go to "Client" whichever section is current, while plain options go to the current one.
 * Several tests save in one object and load in a second, so what they compare has passed through
 * the file.
 */
#include "client/shell/client_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/temp_data_folders.h"

namespace {

class ClientOptionsTest : public TempDataFolders {
protected:
    std::string FilePath() const { return At("user/KorvaneClient.cfg"); }
};

TEST_F(ClientOptionsTest, ClientIsCurrentAfterALoadEvenWhenSavedInAUserSection) {
    {
        CClientOptions options;
        // No user has been selected yet, so this goes into "Client". The second server name goes
        // into Alice's section, which is current when the file is saved.
        options.SetServerName(CBrixString("tracker:8307"));
        options.SelectUser(CBrixString("Alice"));
        options.SetServerName(CBrixString("alice-server:9000"));
        ASSERT_TRUE(options.Save());
    }
    CClientOptions options;
    EXPECT_EQ(options.LoadAndSelectClient(), COptions::kLoadOk);
    EXPECT_TRUE(options.GetCurrentUserName().CompareNoCase("Client") == 0);
    CBrixString server;
    ASSERT_TRUE(options.GetServerName(&server));
    // Alice's "alice-server:9000" here would mean that the section current at the save had been
    // restored.
    EXPECT_TRUE(server == "tracker:8307");
}

TEST_F(ClientOptionsTest, UserSectionsIgnoreCaseAndKeepTheirOwnColumnWidths) {
    {
        CClientOptions options;
        options.SelectUser(CBrixString("Alice"));
        options.SetManageItemsColumnLayout(CBrixString("120,80,200"));
        options.SelectUser(CBrixString("bob"));
        options.SetManageItemsColumnLayout(CBrixString("60,60"));
        ASSERT_TRUE(options.Save());
    }
    CClientOptions options;
    options.LoadAndSelectClient();
    // Back in "Client", where no layout was stored, neither user's widths may show through.
    EXPECT_EQ(options.GetManageItemsColumnLayout().GetLength(), 0);
    options.SelectUser(CBrixString("alice"));
    EXPECT_TRUE(options.GetManageItemsColumnLayout() == "120,80,200");
    options.SelectUser(CBrixString("ALICE"));
    EXPECT_TRUE(options.GetManageItemsColumnLayout() == "120,80,200");
    options.SelectUser(CBrixString("Bob"));
    EXPECT_TRUE(options.GetManageItemsColumnLayout() == "60,60");
    // The two spellings of Alice made one section.
    int alice_sections = 0;
    for (const auto& user : options.GetUsers()) {
        // Each section whose name matches in whatever case adds one, so a second section made for
        // another spelling would raise the count to 2.
        alice_sections += user->GetUserName().CompareNoCase("alice") == 0 ? 1 : 0;
    }
    EXPECT_EQ(alice_sections, 1);
}

TEST_F(ClientOptionsTest, AUserNamedClientKeepsASectionApartFromTheLoggedOutOne) {
    {
        CClientOptions options;
        options.SetManageItemsColumnLayout(CBrixString("10,20"));
        // Selecting a user called "Client" must not lead back to the section that was current
        // until now, or "30,40" would overwrite "10,20".
        options.SelectUser(CBrixString("Client"));
        options.SetManageItemsColumnLayout(CBrixString("30,40"));
        ASSERT_TRUE(options.Save());
    }
    CClientOptions options;
    options.LoadAndSelectClient();
    EXPECT_TRUE(options.GetManageItemsColumnLayout() == "10,20");
    options.SelectUser(CBrixString("CLIENT"));
    EXPECT_TRUE(options.GetManageItemsColumnLayout() == "30,40");
    EXPECT_TRUE(options.GetRememberedUserName().IsEmpty());
    // The name of a selected user is held in lower case, so "CLIENT" comes back as "client".
    EXPECT_TRUE(options.GetCurrentUserName() == "client");
}

TEST_F(ClientOptionsTest, RememberedLogInIsReadFromClientWhateverSectionIsCurrent) {
    CClientOptions options;
    // These four values are written while "Client" is current, and the remembered log-in must
    // later be read from there.
    options.SetOption20(CBrixString("carol"));
    options.SetOption21(CBrixString("pw-client"));
    options.SetOption19(true);
    options.SetOption22(true);

    // The user's own section holds other values; the accessors ignore them.
    options.SelectUser(CBrixString("Carol"));
    options.SetOption20(CBrixString("not-this"));
    options.SetOption21(CBrixString("pw-user"));
    options.SetOption19(false);
    options.SetOption22(false);

    EXPECT_TRUE(options.GetRememberedUserName() == "carol");
    EXPECT_TRUE(options.GetRememberedPassword() == "pw-client");
    EXPECT_TRUE(options.GetRememberLogIn());
    // The sense of option 22 is reversed: true in "Client" forbids remembering. When it is
    // missing, remembering is allowed.
    EXPECT_FALSE(options.IsRememberLogInAllowed());
    EXPECT_TRUE(options.SetRememberLogIn(false));
    EXPECT_TRUE(options.SetRememberedPassword(CBrixString("")));
    // ... and the user's section stays current.
    EXPECT_TRUE(options.GetCurrentUserName() == "carol");
    // The empty password was written to "Client", so the user's own option 21 still has its old
    // value.
    EXPECT_TRUE(options.GetOption21() == "pw-user");

    // The call also makes "Client" current, so the plain getters below read that section and show
    // what the two setters stored.
    options.GetClientSection();
    bool remember = true;
    ASSERT_TRUE(options.GetOption19(&remember));
    EXPECT_FALSE(remember);
    EXPECT_EQ(options.GetOption21().GetLength(), 0);
}

TEST_F(ClientOptionsTest, MissingPolicyAllowsRememberingAndFileIsOwnerOnly) {
    CClientOptions options;
    EXPECT_TRUE(options.IsRememberLogInAllowed());
    EXPECT_FALSE(options.GetRememberLogIn());
    // No file yet: the defaults stay, with "Client" current.
    EXPECT_NE(options.LoadAndSelectClient(), COptions::kLoadOk);
    EXPECT_TRUE(options.GetCurrentUserName() == "Client");
    EXPECT_TRUE(options.IsRememberLogInAllowed());
    options.SetOption21(CBrixString("secret"));
    ASSERT_TRUE(options.Save());
    struct stat info {};
    ASSERT_EQ(stat(FilePath().c_str(), &info), 0);
    // The mask 0777 drops the file type and leaves the permission bits; 0600 is read and write for
    // the owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
