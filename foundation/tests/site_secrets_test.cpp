/*
 * Checks that a secret is looked up first in the environment, then in a file in the common data
 * folder, and last in the default the caller passes. The tests write through SetSiteSecret or
 * straight to the file, and reload where the answer must come from disk.
 */
#include "foundation/options/site_secrets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_data_folders.h"

namespace {

class SiteSecretsTest : public TempDataFolders {
protected:
    std::string SecretsFile() const { return At(std::string("common/") + kSiteSecretsFileName); }
    static std::string Text(const CBrixString& text) {
        CBrixString copy(text);
        return copy.GetAnsi();
    }
};

TEST_F(SiteSecretsTest, DefaultFileThenEnvironment) {
    EXPECT_EQ(Text(GetSiteSecret("KORVANE_TEST_SECRET", "built-in")), "built-in");
    EXPECT_EQ(Text(GetSiteSecretsPath()), SecretsFile());

    // The blank in front and the equals sign at the end belong to the value and must come back
    // unchanged.
    ASSERT_TRUE(SetSiteSecret("KORVANE_TEST_SECRET", " from file ="));
    EXPECT_EQ(Text(GetSiteSecret("KORVANE_TEST_SECRET", "built-in")), " from file =");

    setenv("KORVANE_TEST_SECRET", "from environment", 1);
    EXPECT_EQ(Text(GetSiteSecret("KORVANE_TEST_SECRET", "built-in")), "from environment");
    setenv("KORVANE_TEST_SECRET", "", 1);  // empty counts as not set
    EXPECT_EQ(Text(GetSiteSecret("KORVANE_TEST_SECRET", "built-in")), " from file =");
    unsetenv("KORVANE_TEST_SECRET");

    // Storing an empty value succeeds, and the caller's default applies again.
    ASSERT_TRUE(SetSiteSecret("KORVANE_TEST_SECRET", ""));
    EXPECT_EQ(Text(GetSiteSecret("KORVANE_TEST_SECRET", "built-in")), "built-in");
}

TEST_F(SiteSecretsTest, FileIsPrivateAndKeepsOtherEntries) {
    ASSERT_TRUE(SetSiteSecret("FIRST", "1"));
    EXPECT_EQ(PermissionsOf(SecretsFile()), kOwnerOnly);
    ASSERT_TRUE(SetSiteSecret("SECOND", "2"));
    // Storing FIRST again replaces its value and must leave SECOND and the owner-only permissions
    // as they were.
    ASSERT_TRUE(SetSiteSecret("FIRST", "one"));
    EXPECT_EQ(PermissionsOf(SecretsFile()), kOwnerOnly);
    ReloadSiteSecrets();
    EXPECT_EQ(Text(GetSiteSecret("FIRST", "")), "one");
    EXPECT_EQ(Text(GetSiteSecret("SECOND", "")), "2");
    // Nothing else is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(At("common"))) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(SiteSecretsTest, ReadsAHandWrittenFile) {
    // Blanks around a name are dropped but those in the value stay, while the CR before LF goes. A
    // line with no equals sign or with a hyphen in its name yields no entry, and the last line
    // needs no newline.
    const std::string kFile =
        "# comment\r\n\r\n  SPACED = value with blanks \r\nNO_EQUALS_SIGN\nbad-name=x\n"
        "EMPTY=\nLAST=last";
    WriteBytes(SecretsFile(), std::vector<unsigned char>(kFile.begin(), kFile.end()));
    ReloadSiteSecrets();
    EXPECT_EQ(Text(GetSiteSecret("SPACED", "d")), " value with blanks ");
    EXPECT_EQ(Text(GetSiteSecret("EMPTY", "d")), "d");
    EXPECT_EQ(Text(GetSiteSecret("LAST", "d")), "last");
    EXPECT_EQ(Text(GetSiteSecret("NO_EQUALS_SIGN", "d")), "d");
    EXPECT_EQ(Text(GetSiteSecret("bad-name", "d")), "d");
}

// A name holding an equals sign or a value holding a line break would not read back as the single
// line it was stored as.
TEST_F(SiteSecretsTest, RefusesNamesAndValuesThatCannotBeStored) {
    EXPECT_FALSE(SetSiteSecret("", "x"));
    EXPECT_FALSE(SetSiteSecret("A=B", "x"));
    EXPECT_FALSE(SetSiteSecret("A B", "x"));
    EXPECT_FALSE(SetSiteSecret("NAME", "two\nlines"));
    EXPECT_FALSE(SetSiteSecret("NAME", "cr\r"));
    EXPECT_FALSE(SetSiteSecret("NAME", nullptr));
    // A refused call must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(SecretsFile()));
}

}  // namespace
