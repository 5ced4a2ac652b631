/*
 * Exercises the file layer on real files in a fresh scratch folder: name patterns, path checks,
 * listing and removing trees, and opening, writing, replacing and syncing files. All tests but the
 * pattern one run on a fixture that makes the folder before the body and deletes it afterwards, so
 * they share no files. File operations give 0 on success and an errno value such as ENOENT on
 * failure, and their effects are checked separately through std::filesystem. The sync test also
 * goes through state outside the fixture: a registered observer and the vector it fills.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix_file.h"

namespace fs = std::filesystem;

namespace {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a
        // writable string; root_ takes the name only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "korvane-fs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Touch(const fs::path& path, const std::string& text = "x") {
        // The temporary stream closes at the end of the statement, so the text is in the file when
        // Touch returns. A file already there is truncated.
        std::ofstream(path) << text;
    }

    fs::path root_;
};

TEST(FileNameMatches, WildcardsAndCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.txt", "*.txt", true}, {"A.TXT", "*.txt", true},   {"a.txt.bak", "*.txt", false},
        {"abab", "*ab", true},    {"a", "a*", true},          {"abc", "a?c", true},
        {"ac", "a?c", false},     {"noext", "*.*", true},     {"x.y.z", "*.*", true},
        {"data", "data.*", true}, {"data2", "data.*", false}, {"[a]", "[a]", true},
        {"", "*", true},          {"a", "", false},
    };
    for (const Case& c : cases) {
        // A final ".*" also accepts a name without a dot, so "data.*" takes "data" but not
        // "data2". "*ab" on "abab" needs the star to give up its first match and try the later
        // "ab". Brackets stand for themselves, unlike in fnmatch.
        EXPECT_EQ(platform::FileNameMatches(c.name, c.pattern), c.match)
            << c.name << " ~ " << c.pattern;
    }
}

TEST_F(TempFolder, BackslashesAreSeparators) {
    fs::create_directory(root_ / "sub");
    Touch(root_ / "sub" / "f");
    // A backslash is an ordinary name character on POSIX, so the checks below pass only if the
    // functions turn it into a slash themselves.
    std::string windows_form = root_.string() + "\\sub\\f";
    EXPECT_TRUE(platform::PathExists(windows_form));
    EXPECT_FALSE(platform::IsFolder(windows_form));
    EXPECT_TRUE(platform::IsFolder(root_.string() + "\\sub\\"));
}

TEST_F(TempFolder, RemoveTreeNeverFollowsLinksOutOfTheFolder) {
    // The link targets lie beside the tree and not in it, so anything missing here afterwards was
    // deleted through a link.
    fs::path outside = root_ / "outside";
    fs::create_directories(outside / "deep");
    Touch(outside / "keep.txt");
    Touch(outside / "deep" / "keep2.txt");

    fs::path tree = root_ / "tree";
    fs::create_directories(tree / "a" / "b");
    Touch(tree / "a" / "b" / "f.dat");
    Touch(tree / "top.dat");
    fs::create_directory_symlink(outside, tree / "a" / "link-to-folder");
    fs::create_symlink(outside / "keep.txt", tree / "link-to-file");
    fs::create_symlink(root_ / "missing", tree / "dangling");

    std::vector<platform::FolderEntry> entries;
    ASSERT_EQ(platform::ListFolder((tree / "a").string(), &entries), 0);
    ASSERT_EQ(entries.size(), 2u);
    // Fixed indexes work only while ListFolder gives "b" before "link-to-folder".
    EXPECT_EQ(entries[0].name, "b");
    EXPECT_TRUE(entries[1].is_symlink);
    // A link to a folder sets both flags, so code that descends on is_folder must look at
    // is_symlink first.
    EXPECT_TRUE(entries[1].is_folder);

    // A link given as the folder itself is refused rather than emptied.
    fs::create_directory_symlink(outside, root_ / "alias");
    EXPECT_EQ(platform::RemoveTree((root_ / "alias").string()), ENOTDIR);

    // A trailing slash is accepted on a real folder. Once the tree is gone, the repeated call
    // below reports ENOENT and not success.
    EXPECT_EQ(platform::RemoveTree(tree.string() + "/"), 0);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(outside / "deep" / "keep2.txt"));
    EXPECT_EQ(platform::RemoveTree(tree.string()), ENOENT);
}

TEST_F(TempFolder, PrivateFilesAreOwnerOnly) {
    fs::path path = root_ / "secret";
    Touch(path);
    // The file starts out readable by everyone because the mode given to open() applies only to
    // files it creates; truncating an existing one must tighten its mode separately.
    fs::permissions(path, fs::perms(0644));
    platform::PosixFile file;
    ASSERT_EQ(file.Open(path.string(), platform::FileAccess::kReadWrite,
                        platform::FileCreation::kCreateAlways, true),
              0);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));

    fs::path fresh = root_ / "fresh";
    ASSERT_EQ(file.Open(fresh.string(), platform::FileAccess::kWrite,
                        platform::FileCreation::kCreateNew, true),
              0);
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms(0600));
    // kCreateNew refuses a name that exists, even one this same object has just created.
    EXPECT_EQ(file.Open(fresh.string(), platform::FileAccess::kWrite,
                        platform::FileCreation::kCreateNew, false),
              EEXIST);
}

TEST_F(TempFolder, UniqueFilesAndReplacement) {
    platform::PosixFile first;
    platform::PosixFile second;
    std::string a;
    std::string b;
    ASSERT_EQ(first.CreateUnique(root_.string(), "tmp", ".ini", true, &a), 0);
    // The folder may be given with or without its trailing slash.
    ASSERT_EQ(second.CreateUnique(root_.string() + "/", "tmp", ".ini", false, &b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), root_);
    EXPECT_EQ(fs::path(a).extension(), ".ini");
    EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms(0600));

    size_t written = 0;
    ASSERT_EQ(first.Write("new", 3, &written), 0);
    // Contents are synced and the file closed before the rename, so the target name never leads to
    // data that has not been written out.
    ASSERT_EQ(first.Sync(), 0);
    first.Close();
    fs::path target = root_ / "target";
    Touch(target, "old contents");
    ASSERT_EQ(platform::ReplaceFile(a, target.string()), 0);
    EXPECT_FALSE(fs::exists(a));
    // The 3 bytes of "new" stand where the 12 of "old contents" were: the target is replaced
    // whole, not overwritten from its start.
    EXPECT_EQ(fs::file_size(target), 3u);
}

TEST_F(TempFolder, QueryAccessGivesSizeButNoBytes) {
    Touch(root_ / "f", "12345");
    platform::PosixFile file;
    ASSERT_EQ(file.Open((root_ / "f").string(), platform::FileAccess::kNone,
                        platform::FileCreation::kOpenExisting, false),
              0);
    int64_t size = 0;
    ASSERT_EQ(file.Size(&size), 0);
    EXPECT_EQ(size, 5);
    char buffer[8];
    // A starting value of 99 shows that a failed Read sets the count to 0 and does not leave it
    // alone.
    size_t got = 99;
    EXPECT_NE(file.Read(buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(got, 0u);
    // A plain read-only open() of a folder succeeds on POSIX, so Open has to detect this itself.
    // The failure also leaves the object closed, although it held a file before the call.
    EXPECT_EQ(file.Open(root_.string(), platform::FileAccess::kRead,
                        platform::FileCreation::kOpenExisting, false),
              EISDIR);
    EXPECT_FALSE(file.IsOpen());
}

}  // namespace

namespace {

std::vector<std::string> synced_paths;

void RecordSync(const std::string& path) {
    synced_paths.push_back(path);
}

}  // namespace

TEST_F(TempFolder, PositionedTransfersLeaveThePositionAndSyncsAreReported) {
    platform::PosixFile file;
    const std::string path = (root_ / "store").string();
    ASSERT_EQ(file.Open(path, platform::FileAccess::kReadWrite,
                        platform::FileCreation::kCreateAlways, false),
              0);
    // Pieces land back to back, past the end too (the gap reads as zeros).
    const platform::PosixFile::Piece pieces[] = {{"ab", 2}, {"", 0}, {"cde", 3}};
    size_t written = 0;
    // The pieces fill offsets 4 to 8, 2 + 0 + 3 = 5 bytes. The next write fills 0 to 3, giving
    // "wxyzabcde", so a read of 16 bytes at offset 2 returns only the last 7.
    ASSERT_EQ(file.WriteAt(4, pieces, 3, &written), 0);
    EXPECT_EQ(written, 5u);
    ASSERT_EQ(file.WriteAt(0, "wxyz", 4, &written), 0);
    char buffer[16] = {};
    size_t got = 0;
    ASSERT_EQ(file.ReadAt(2, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "yzabcde");  // short at the end
    // Positioned calls never moved the file position.
    ASSERT_EQ(file.Read(buffer, 4, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "wxyz");

    platform::SetFileSyncObserver(&RecordSync);
    EXPECT_EQ(file.DataSync(), 0);
    EXPECT_EQ(file.Sync(), 0);
    // The observer outlives the file object, so it is cleared here; the Sync after it adds no
    // third entry.
    platform::SetFileSyncObserver(nullptr);
    EXPECT_EQ(file.Sync(), 0);
    EXPECT_EQ(synced_paths, (std::vector<std::string>{path, path}));
}
