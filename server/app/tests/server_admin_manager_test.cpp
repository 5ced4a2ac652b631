/*
 * Runs the administrator store through server starts on real files in a test folder and checks
 * which accounts exist, who may log on and what reaches the disk. Start builds new options and a
 * new manager each time, so within a test only the files, the environment and the loaded site
 * secrets carry over from one start to the next. FirstPassword and StoredTexts read the files
 * again rather than ask the manager, which lets a test compare its memory with the disk. The tests
 * cover the first start, damaged and older configurations, the entry format, and changes to
 * accounts.
 */
#include "server/app/server_admin_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "admin_protocol/server_options.h"
#include "foundation/options/site_secrets.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "testing/temp_data_folders.h"

namespace {

class AdminManagerTest : public TempDataFolders {
protected:
    void TearDown() override {
        // The environment belongs to the whole process: a password left set here would become the
        // first password of the next test.
        unsetenv(kSecretDefaultAdminPassword);
        TempDataFolders::TearDown();
    }

    std::string ConfigPath() const { return At("common/KorvaneServer.cfg"); }

    // The first password as the site-secrets file holds it; empty when the
    // file has none.
    std::string FirstPassword() const {
        std::ifstream in(At("common/KorvaneSecrets.cfg"));
        const std::string prefix = std::string(kSecretDefaultAdminPassword) + "=";
        for (std::string line; std::getline(in, line);) {
            // With a start position of 0, rfind matches only at the beginning of the line, so the
            // name inside another value does not count.
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
        }
        return std::string();
    }

    // Loads the configuration as the server does at start and runs the
    // manager's start-up on it.
    int32_t Start() {
        options_ = std::make_unique<CKorvaneServerOptions>();
        options_->SetFileName(CBrixString(kServerOptionsFileName));
        int loaded = options_->LoadServerOptions();
        admins_ = std::make_unique<CKorvaneServerAdminManager>();
        admins_->SetServerOptions(options_.get());
        // Has to come before StartUp, which already hashes the password of an account it creates.
        // The low count keeps the tests quick and shows up as $16$ in the stored text.
        admins_->GetPasswordHasher().SetIterations(16);
        // The load result goes along because the manager must tell a configuration it may fill
        // from one that is there but cannot be read.
        return admins_->StartUp(loaded);
    }

    // What the administrator's texts in the file say, entry by entry.
    std::vector<std::string> StoredTexts() {
        CKorvaneServerOptions options;
        options.SetFileName(CBrixString(kServerOptionsFileName));
        options.LoadServerOptions();
        std::vector<std::string> texts;
        CBrixString text;
        // Entries are numbered from 0 without gaps; the first index without a value ends the list.
        // With no file the result is empty.
        for (int32_t i = 0; options.GetStringMapValue(
                 kServerOptionAdministrators, CBrixString(kServerOptionsSection), i, 0, &text);
             ++i) {
            texts.push_back(text.GetAnsi());
        }
        return texts;
    }

    // Declared before admins_, so the fixture destroys the manager first and the options it points
    // to afterwards.
    std::unique_ptr<CKorvaneServerOptions> options_;
    std::unique_ptr<CKorvaneServerAdminManager> admins_;
};

TEST_F(AdminManagerTest, BuiltInAccountOnlyWithoutAConfigurationFile) {
    EXPECT_EQ(Start(), kAdminStoreCreatedWithNewPassword);
    const std::string password = FirstPassword();
    ASSERT_EQ(password.size(), static_cast<size_t>(kFirstAdminPasswordLength));
    EXPECT_EQ(PermissionsOf(At("common/KorvaneSecrets.cfg")), kOwnerOnly);
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("ADMIN"), CBrixString(password.c_str())));
    EXPECT_FALSE(admins_->CheckPassword(CBrixString("admin"), CBrixString("kelpo")));
    EXPECT_EQ(PermissionsOf(ConfigPath()), kOwnerOnly);
    std::vector<std::string> texts = StoredTexts();
    ASSERT_EQ(texts.size(), 1u);
    // An entry reads name, password hash, full rights and creation date, with ::: between them.
    EXPECT_EQ(texts[0].rfind("admin:::pbkdf2-sha256$16$", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find(":::true:::"), std::string::npos);
    EXPECT_EQ(texts[0].find(password), std::string::npos);

    // The next start reads it back and creates nothing.
    EXPECT_EQ(Start(), kAdminStoreLoaded);
    EXPECT_EQ(admins_->GetCount(), 1);
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("admin"), CBrixString(password.c_str())));
    EXPECT_EQ(FirstPassword(), password);
}

TEST_F(AdminManagerTest, AConfiguredFirstPasswordWins) {
    struct Case {
        const char* name;
        bool in_environment;
    } cases[] = {{"environment", true}, {"site-secrets file", false}};
    // The order matters: the environment case expects no password in the secrets file, and the
    // second case writes one there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would load the first one's account instead of creating its
        // own.
        std::filesystem::remove(ConfigPath());
        if (c.in_environment) {
            setenv(kSecretDefaultAdminPassword, "S1te-chosen", 1);
        } else {
            unsetenv(kSecretDefaultAdminPassword);
            ASSERT_TRUE(SetSiteSecret(kSecretDefaultAdminPassword, "S1te-chosen"));
        }
        // The secrets may have been read already; reloading makes the change above count.
        ReloadSiteSecrets();
        ASSERT_EQ(Start(), kAdminStoreCreatedDefault);
        EXPECT_TRUE(admins_->CheckPassword(CBrixString("admin"), CBrixString("S1te-chosen")));
        // A password given by the environment is used but not copied into the secrets file.
        EXPECT_EQ(FirstPassword(), c.in_environment ? "" : "S1te-chosen");
    }
}

TEST_F(AdminManagerTest, AFirstPasswordThatCannotBeStoredMakesNoAccount) {
    // A folder where the secrets file belongs: not even root writes it.
    std::filesystem::create_directories(At("common/KorvaneSecrets.cfg"));
    // An account whose password was recorded nowhere could not be used by anyone, so none is made
    // and none is stored. The next start can then try again from the beginning.
    EXPECT_EQ(Start(), kAdminStoreNewPasswordNotStored);
    EXPECT_EQ(admins_->GetCount(), 0);
    EXPECT_TRUE(StoredTexts().empty());

    std::filesystem::remove(At("common/KorvaneSecrets.cfg"));
    ReloadSiteSecrets();
    EXPECT_EQ(Start(), kAdminStoreCreatedWithNewPassword);
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("admin"), CBrixString(FirstPassword().c_str())));
}

TEST(RandomPasswordTest, LettersAndDigitsWithoutLookAlikes) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        CBrixString made = MakeRandomPassword(kFirstAdminPasswordLength);
        const std::string text = made.GetAnsi();
        ASSERT_EQ(text.size(), static_cast<size_t>(kFirstAdminPasswordLength));
        // The set leaves out l, I, O, 0 and 1, which are easily mistaken for one another when a
        // password is typed from the file.
        EXPECT_EQ(text.find_first_not_of(
                      "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"),
                  std::string::npos)
            << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(MakeRandomPassword(0).GetLength(), 0);
}

TEST_F(AdminManagerTest, UnreadableConfigurationRefusesLogOnAndIsKept) {
    ASSERT_EQ(Start(), kAdminStoreCreatedWithNewPassword);
    ASSERT_TRUE(admins_->AddAdministrator(CBrixString("ops"), CBrixString("pw"), false));
    std::vector<unsigned char> damaged = ReadBytes(ConfigPath());
    // One flipped bit in the middle keeps the file's size, so the damage has to be found from the
    // content.
    damaged[damaged.size() / 2] ^= 0x01;
    WriteBytes(ConfigPath(), damaged);

    EXPECT_EQ(Start(), kAdminStoreUnreadable);
    EXPECT_TRUE(admins_->IsStoreUnreadable());
    EXPECT_EQ(admins_->GetCount(), 0);
    // The password is the right one, still held in the secrets file; it is refused because no
    // account was loaded.
    EXPECT_FALSE(admins_->CheckPassword(CBrixString("admin"), CBrixString(FirstPassword().c_str())));
    EXPECT_FALSE(admins_->CheckPassword(CBrixString("ops"), CBrixString("pw")));
    // Adding would save the list and so replace the damaged file, and with it what might still be
    // recovered, such as the ops account.
    EXPECT_FALSE(admins_->AddAdministrator(CBrixString("new"), CBrixString("pw"), true));
    EXPECT_EQ(ReadBytes(ConfigPath()), damaged);
}

TEST_F(AdminManagerTest, ConfigurationWrittenBeforeTheServerEverRan) {
    // The administrator program stored the database folder first.
    ASSERT_TRUE(WriteServerConfigText(kServerOptionDatabaseFolder, CBrixString("/srv/db/")));
    // The file exists but holds no administrators, which counts as a first start. Saving the new
    // account must leave the other options in place.
    EXPECT_EQ(Start(), kAdminStoreCreatedWithNewPassword);
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("admin"), CBrixString(FirstPassword().c_str())));
    EXPECT_EQ(ReadServerConfigText(kServerOptionDatabaseFolder), CBrixString("/srv/db/"));
}

TEST_F(AdminManagerTest, StoredTextsAreRead) {
    int64_t stamp = ParseDateToFileTime(CBrixString("2024-01-02 03:04:05"));
    struct Case {
        const char* text;
        const char* name;
        const char* password;
        bool full_rights;
        bool now;
    } cases[] = {
        {"Bob:::pw:::FALSE:::2024-01-02 03:04:05", "Bob", "pw", false, false},
        {"Bob:::pw:::true:::2024-01-02 03:04:05:::extra", "Bob", "pw", true, false},
        {"Bob:::pw", "Bob", "pw", true, true},
        {"Bob:::pw:::", "Bob", "pw", true, true},
        {"Bob", "Bob", "", true, true},
        {":::pw:::f", "", "pw", false, true},
    };
    for (const Case& c : cases) {
        CBrixString name;
        CBrixString password;
        bool full_rights = false;
        // Neither the stamp nor a current time, so a date the parser left unset would fail both
        // checks below.
        int64_t created = -1;
        int64_t before = GetCurrentFileTime();
        ASSERT_TRUE(CKorvaneServerAdminManager::ParseEntryText(CBrixString(c.text), &name,
                                                               &password, &full_rights, &created))
            << c.text;
        EXPECT_EQ(name, CBrixString(c.name)) << c.text;
        EXPECT_EQ(password, CBrixString(c.password)) << c.text;
        EXPECT_EQ(full_rights, c.full_rights) << c.text;
        if (c.now) {
            EXPECT_GE(created, before) << c.text;
        } else {
            EXPECT_EQ(created, stamp) << c.text;
        }
    }
    CBrixString name, password;
    bool full_rights = true;
    int64_t created = 0;
    // Only the empty text is refused; the last case above shows that an empty name still parses.
    EXPECT_FALSE(CKorvaneServerAdminManager::ParseEntryText(CBrixString(""), &name, &password,
                                                            &full_rights, &created));
}

TEST_F(AdminManagerTest, TextsOfAnOlderProgramLoadAndGetHashed) {
    {
        CKorvaneServerOptions options;
        options.SetFileName(CBrixString(kServerOptionsFileName));
        const CBrixString key(kServerOptionsSection);
        // The password stands here in plain text, and it must work for log-on before anything is
        // saved again.
        options.SetStringMapValue(kServerOptionAdministrators, key, 0, 0,
                                  CBrixString("root:::Plain1:::FALSE:::2024-01-02 03:04:05"));
        options.SetStringMapValue(kServerOptionAdministrators, key, 1, 0,
                                  CBrixString("helper:::h"));
        ASSERT_TRUE(options.Save());
    }
    ASSERT_EQ(Start(), kAdminStoreLoaded);
    EXPECT_EQ(admins_->GetCount(), 2);
    CKorvaneServerAdminEntry* root = admins_->FindAdministrator(CBrixString("ROOT"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->full_rights, 0);
    EXPECT_EQ(root->creation_time, ParseDateToFileTime(CBrixString("2024-01-02 03:04:05")));
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("root"), CBrixString("Plain1")));
    EXPECT_FALSE(admins_->CheckPassword(CBrixString("root"), CBrixString("plain1")));
    // Its text ends after the password, so the default of full rights applies.
    EXPECT_EQ(admins_->FindAdministrator(CBrixString("helper"))->full_rights, 1);

    ASSERT_TRUE(admins_->SaveAdministrators());
    std::vector<std::string> texts = StoredTexts();
    ASSERT_EQ(texts.size(), 2u);
    // Saving replaces the plain password by a hash, while the rights, now in lower case, and the
    // creation date stay as they were.
    EXPECT_EQ(texts[0].find("Plain1"), std::string::npos);
    EXPECT_NE(texts[0].find(":::false:::2024-01-02 03:04:05"), std::string::npos) << texts[0];
}

TEST_F(AdminManagerTest, AccountsByNameIgnoringCase) {
    ASSERT_EQ(Start(), kAdminStoreCreatedWithNewPassword);
    EXPECT_FALSE(admins_->AddAdministrator(CBrixString("ADMIN"), CBrixString("x"), true));
    // Stored as it is, this name would be read back as account "a" with password "b".
    EXPECT_FALSE(admins_->AddAdministrator(CBrixString("a:::b"), CBrixString("x"), true));
    ASSERT_TRUE(admins_->AddAdministrator(CBrixString("Ops"), CBrixString("pw"), false));

    // An update with an empty password keeps the old one.
    ASSERT_TRUE(admins_->UpdateAdministrator(CBrixString("ops"), CBrixString("Ops2"),
                                             CBrixString(""), true));
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("ops2"), CBrixString("pw")));
    EXPECT_EQ(admins_->FindAdministrator(CBrixString("OPS2"))->full_rights, 1);
    // The new name is the account's own, which must not be refused as already taken.
    ASSERT_TRUE(admins_->UpdateAdministrator(CBrixString("ops2"), CBrixString("Ops2"),
                                             CBrixString("new"), false));
    EXPECT_FALSE(admins_->CheckPassword(CBrixString("ops2"), CBrixString("pw")));
    EXPECT_TRUE(admins_->CheckPassword(CBrixString("ops2"), CBrixString("new")));
    EXPECT_FALSE(
        admins_->UpdateAdministrator(CBrixString("ops2"), CBrixString(""), CBrixString(""), false));
    EXPECT_FALSE(admins_->UpdateAdministrator(CBrixString("nobody"), CBrixString("x"),
                                              CBrixString(""), false));

    // Bound to a connection, an account cannot be deleted.
    ASSERT_TRUE(admins_->SetConnection(CBrixString("OPS2"), 31));
    EXPECT_TRUE(admins_->IsLoggedOn(CBrixString("ops2")));
    EXPECT_EQ(admins_->FindAdministratorByConnection(31)->name, CBrixString("Ops2"));
    // The admin account has no connection at this point, and -1 must not find it.
    EXPECT_EQ(admins_->FindAdministratorByConnection(-1), nullptr);
    EXPECT_FALSE(admins_->DeleteAdministrator(CBrixString("ops2")));
    // Logging off ends the binding but keeps the account, which can then be deleted.
    admins_->LogOffConnection(31);
    EXPECT_FALSE(admins_->IsLoggedOn(CBrixString("ops2")));
    EXPECT_TRUE(admins_->DeleteAdministrator(CBrixString("ops2")));
    EXPECT_FALSE(admins_->DeleteAdministrator(CBrixString("ops2")));

    CBrixList listed;
    EXPECT_TRUE(admins_->ForEachAdministrator(listed));
    // Only the built-in account is left, in the manager's list as well as in the file.
    EXPECT_EQ(listed.GetCount(), 1);
    EXPECT_EQ(StoredTexts().size(), 1u);
}

}  // namespace
