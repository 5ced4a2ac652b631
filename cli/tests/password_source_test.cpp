/*
 * Checks where the log-in password comes from: the given parameter first, then the password
 * variable, then the first line of the file named by the file variable. The fixture gives each
 * test a folder of its own and clears both variables before and after it. The cases share one
 * process environment, so each starts by clearing it again.
 */
#include "cli/password_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PasswordSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-password-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        unsetenv(kPasswordVariable);
        unsetenv(kPasswordFileVariable);
    }
    void TearDown() override {
        unsetenv(kPasswordVariable);
        unsetenv(kPasswordFileVariable);
        fs::remove_all(root_);
    }

    std::string WriteFile(const char* name, const std::string& text, fs::perms mode) {
        fs::path path = root_ / name;
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the mode changes. Setting the mode explicitly makes it independent of the umask.
        std::ofstream(path) << text;
        fs::permissions(path, mode);
        return path.string();
    }

    fs::path root_;
};

TEST_F(PasswordSourceTest, SourcesInOrder) {
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    struct Case {
        const char* name;
        const char* given;
        const char* variable;   // null: unset
        const char* file_text;  // null: no file variable
        fs::perms mode;
        PasswordSourceResult result;
        const char* password;
    } cases[] = {
        {"parameter wins", "given", "env", "file\n", owner, PasswordSourceResult::kOk, "given"},
        {"variable", "", "env", "file\n", owner, PasswordSourceResult::kOk, "env"},
        {"file first line", "", nullptr, "pw one\r\nsecond\n", owner, PasswordSourceResult::kOk,
         "pw one"},
        {"file without line end", "", nullptr, "pw", owner, PasswordSourceResult::kOk, "pw"},
        {"empty file", "", nullptr, "", owner, PasswordSourceResult::kOk, ""},
        {"group may read", "", nullptr, "pw\n", owner | fs::perms::group_read,
         PasswordSourceResult::kFileNotPrivate, ""},
        {"others may read", "", nullptr, "pw\n", owner | fs::perms::others_read,
         PasswordSourceResult::kFileNotPrivate, ""},
        {"nothing set", "", nullptr, nullptr, owner, PasswordSourceResult::kOk, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsetenv(kPasswordVariable);
        unsetenv(kPasswordFileVariable);
        if (c.variable != nullptr) {
            setenv(kPasswordVariable, c.variable, 1);
        }
        if (c.file_text != nullptr) {
            // The case's name serves as the file name, which gives each case a new file with its
            // own mode.
            setenv(kPasswordFileVariable, WriteFile(c.name, c.file_text, c.mode).c_str(), 1);
        }
        // The old value must be replaced in every case, including the refused files, where an
        // empty password is expected. For "pw one\r\nsecond\n" the result is "pw one": the inner
        // blank stays, the line end and second line go.
        CBrixString password = "stale";
        EXPECT_EQ(ResolveLoginPassword(c.given, &password), c.result);
        EXPECT_STREQ(password.GetAnsi(), c.password);
    }
}

TEST_F(PasswordSourceTest, MissingFileIsReported) {
    setenv(kPasswordFileVariable, (root_ / "none").string().c_str(), 1);
    CBrixString password;
    EXPECT_EQ(ResolveLoginPassword("", &password), PasswordSourceResult::kFileUnreadable);
    EXPECT_TRUE(password.IsEmpty());
}

}  // namespace
