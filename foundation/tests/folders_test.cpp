/*
 * Exercises path splitting, pattern lists, and the searching, creating and deleting of files, the
 * disk tests running inside a scratch folder supplied by the fixture. Touch creates files there,
 * At gives their full paths, and std::filesystem serves as the independent witness of what really
 * happened on disk. Paths mix slashes and backslashes on purpose, since both have to work as
 * separators. Many functions return false for "nothing was done" as well as for bad input, and the
 * tests pin that down.
 */
#include "foundation/files/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/text/brix_list.h"
#include "testing/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using Folders = ScratchFolder;

// A trailing separator is ignored when the name is looked for, so "/var/lib/" splits into "lib"
// and "/var/". The folder part keeps its final separator, and a bare name has an empty folder
// part.
TEST(FilePaths, PartsOfPaths) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"C:\\a\\b\\", "b", "C:\\a\\"},
        {"C:\\a\\b.txt", "b.txt", "C:\\a\\"},
        {"/var/lib/x.dat", "x.dat", "/var/lib/"},
        {"/var/lib/", "lib", "/var/"},
        {"mixed\\a/b", "b", "mixed\\a/"},
        {"plain", "plain", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(GetFileNamePart(c.path) == c.name) << c.path;
        EXPECT_TRUE(GetFolderPart(c.path) == c.folder) << c.path;
    }
    EXPECT_TRUE(CombinePath("/data/db", "x.dat") == "/data/db/x.dat");
    EXPECT_TRUE(CombinePath("C:\\data\\", "x.dat") == "C:\\data\\x.dat");
    // An empty folder yields an empty path, not the bare file name, so the result cannot turn into
    // a path relative to the current folder.
    EXPECT_TRUE(CombinePath("", "x.dat") == "");
}

// Each call removes one item from the front of the list and leaves the remainder in it. Leading
// separators are skipped, and a list of nothing but separators ends with both strings empty. In
// "a;b c" the cut falls at the space, and the semicolon before it comes back as a space inside the
// item.
TEST(FilePaths, TakeNextTokenWalksAPatternList) {
    struct Case {
        const char* list;
        const char* item;
        const char* rest;
    } cases[] = {
        {";;*.txt *.log", "*.txt", "*.log"},
        {"*.txt;*.log", "*.txt", "*.log"},
        {"*.txt,*.log", "*.txt", "*.log"},
        {"a;b c", "a b", "c"},
        {" ,*.dat ", "*.dat", ""},
        {"*.*", "*.*", ""},
        {" ; ", "", ""},
    };
    for (const Case& c : cases) {
        CBrixString list = c.list;
        CBrixString item = TakeNextToken(list);
        EXPECT_TRUE(item == c.item) << c.list << " gave " << item.GetAnsi();
        EXPECT_TRUE(list == c.rest) << c.list << " left " << list.GetAnsi();
    }
}

TEST_F(Folders, ExistenceAndCreation) {
    Touch("file.txt");
    EXPECT_TRUE(PathExists(root_.string().c_str()));
    EXPECT_FALSE(FileExists(root_.string().c_str()));
    EXPECT_TRUE(FileExists(At("file.txt").c_str()));
    EXPECT_FALSE(PathExists(""));
    EXPECT_FALSE(FileExists(At("none").c_str()));

    EXPECT_TRUE(CreateFolderPath((At("x") + "\\y\\z").c_str()));
    EXPECT_TRUE(fs::is_directory(root_ / "x" / "y" / "z"));
    EXPECT_FALSE(CreateFolderPath(At("x/y").c_str()));  // nothing left to create
    // The result tells whether something was created, not whether the folder is there: x/y already
    // exists, so this is false, while x/q below is new.
    EXPECT_FALSE(CFileInterface::EnsureFolderFor(At("x/y/f.dat").c_str()));
    EXPECT_TRUE(CFileInterface::EnsureFolderFor(At("x/q/f.dat").c_str()));
}

// Empties the list as it reads it. The texts are copied out before the keys are removed, and
// callers choose string keys again before the next search.
std::vector<std::string> Texts(CBrixList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        CBrixString text = *static_cast<CBrixString*>(list.GetAt(i));
        texts.push_back(text.GetAnsi());
    }
    list.RemoveAllKeys();
    return texts;
}

TEST_F(Folders, FindFilesWithSeveralPatterns) {
    Touch("b.txt");
    Touch("A.TXT");
    Touch("c.log");
    Touch("d.dat");
    Touch("noext");
    Touch("sub/e.txt");
    fs::create_directory(root_ / "folder.txt");
    // The link is matched by its own name, so it counts as a .log file although its target is
    // d.dat.
    fs::create_symlink(root_ / "d.dat", root_ / "link.log");

    CBrixList list;
    list.UseStringKeys();
    ASSERT_TRUE(FindFiles(root_.string().c_str(), ";;*.txt *.log", list, true));
    // Matching ignores case, does not descend into sub, and skips folder.txt because it is a
    // folder. The final true asks for bare names; false, as in the next search, gives full paths.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A.TXT", "b.txt", "c.log", "link.log"}));

    list.UseStringKeys();
    ASSERT_TRUE(FindFiles(root_.string().c_str(), "*.dat,sub\\*.txt", list, false));
    // A pattern may carry a folder of its own, and the resulting path keeps the backslash written
    // in the pattern.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{At("d.dat"), At("sub") + "\\e.txt"}));

    list.UseStringKeys();
    ASSERT_TRUE(FindFiles((root_.string() + "/").c_str(), "*.*", list, true));
    // "*.*" also matches noext, which has no dot. The six are the five files made directly in the
    // root and link.log.
    EXPECT_EQ(Texts(list).size(), 6u);  // every file, the folder not

    list.UseStringKeys();
    EXPECT_FALSE(FindFiles(root_.string().c_str(), "*.none", list, true));
    EXPECT_FALSE(FindFiles(At("missing").c_str(), "*.*", list, true));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(Folders, Emptiness) {
    CBrixString folder = root_.string().c_str();
    EXPECT_TRUE(IsFolderEmpty(folder));
    // An empty path is not an empty folder.
    EXPECT_FALSE(IsFolderEmpty(""));
    fs::create_directory(root_ / "sub");
    EXPECT_TRUE(FolderHasSubfolders(folder));
    EXPECT_FALSE(FolderHasFiles(folder));
    EXPECT_FALSE(IsFolderEmpty(folder));
    // A file whose name starts with a dot still makes the folder non-empty.
    Touch("sub/.hidden");
    EXPECT_FALSE(IsFolderEmpty(At("sub").c_str()));
    EXPECT_TRUE(FolderHasFiles(At("sub").c_str()));
    EXPECT_FALSE(FolderHasSubfolders(At("sub").c_str()));
}

TEST_F(Folders, DeleteMatchingFilesKeepsTheRest) {
    Touch("a.tmp");
    Touch("B.TMP");
    Touch("c.dat");
    Touch("d.log");
    fs::create_directory(root_ / "keep.tmp");
    // Without write permission the file must still be deleted.
    fs::permissions(At("a.tmp"), fs::perms::owner_read);
    EXPECT_TRUE(DeleteMatchingFiles(root_.string().c_str(), "*.tmp;*.log"));
    EXPECT_FALSE(fs::exists(At("a.tmp")));
    EXPECT_FALSE(fs::exists(At("B.TMP")));
    EXPECT_FALSE(fs::exists(At("d.log")));
    EXPECT_TRUE(fs::exists(At("c.dat")));
    EXPECT_TRUE(fs::is_directory(At("keep.tmp")));
    // keep.tmp still matches the pattern, but as a folder it does not count, so nothing is deleted
    // and the result is false.
    EXPECT_FALSE(DeleteMatchingFiles(root_.string().c_str(), "*.tmp"));
    EXPECT_FALSE(DeleteMatchingFiles("", "*.*"));

    EXPECT_TRUE(DeleteAllFiles(root_.string().c_str()));
    EXPECT_FALSE(fs::exists(At("c.dat")));
    EXPECT_TRUE(fs::is_directory(At("keep.tmp")));
}

TEST_F(Folders, DeleteFolderTreeStaysInsideItsFolder) {
    Touch("outside/precious.dat");
    Touch("tree/a/b/c.dat");
    Touch("tree/readonly.dat");
    fs::permissions(At("tree/readonly.dat"), fs::perms::owner_read);
    // The link sits one level down, where the recursion meets it. Following it instead of removing
    // it would destroy precious.dat, which is checked after each deletion.
    fs::create_directory_symlink(root_ / "outside", root_ / "tree" / "a" / "to-outside");
    fs::create_symlink(root_ / "outside" / "precious.dat", root_ / "tree" / "precious-link.dat");

    // Deleting the files of the tree deletes a link to a file, not its target.
    EXPECT_TRUE(DeleteAllFiles(At("tree").c_str()));
    EXPECT_TRUE(fs::exists(At("outside/precious.dat")));

    EXPECT_TRUE(DeleteFolderTree((At("tree") + "\\").c_str()));
    EXPECT_FALSE(fs::exists(At("tree")));
    EXPECT_TRUE(fs::exists(At("outside/precious.dat")));
    EXPECT_FALSE(DeleteFolderTree(At("tree").c_str()));  // already gone
    EXPECT_FALSE(DeleteFolderTree(""));
}

TEST_F(Folders, DeleteAndReplaceFiles) {
    Touch("old", "old");
    Touch("new", "new");
    // The first file takes the place of the second, and its old name disappears.
    EXPECT_TRUE(ReplaceFile(At("new").c_str(), At("old").c_str()));
    EXPECT_FALSE(fs::exists(At("new")));
    EXPECT_EQ(fs::file_size(At("old")), 3u);
    EXPECT_TRUE(DeleteFile(At("old").c_str()));
    EXPECT_FALSE(DeleteFile(At("old").c_str()));
}

}  // namespace
