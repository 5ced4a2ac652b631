/*
 * Checks the CFileInterface wrapper for opening, reading, writing and positioning files, and the
 * helpers that replace a file as a whole. One object holds at most one open file, along with its
 * path, its last error and running byte counts, and opening another file closes the first. To
 * replace a file, new contents go to a separate copy that then takes the place of the target, so a
 * failure leaves the old file as it was. The tests look at the results through std::filesystem and
 * plain streams as well as through the wrapper.
 */
#include "foundation/files/file_interface.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "foundation/files/file_paths.h"
#include "testing/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using FileInterface = ScratchFolder;

// Reads past the wrapper, so it shows what really reached the disk. A file that cannot be opened
// gives an empty text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FileInterface, CreateNewMakesMissingFoldersAndKeepsCounts) {
    // Backslashes and slashes are mixed on purpose; both must be taken as folder separators.
    CBrixString path = At("a\\b/c\\file.dat").c_str();
    CFileInterface file;
    ASSERT_TRUE(file.CreateNew(path));
    EXPECT_TRUE(fs::is_regular_file(root_ / "a" / "b" / "c" / "file.dat"));
    uint32_t written = 0;
    ASSERT_TRUE(file.Write("hello", 5, &written));
    ASSERT_TRUE(file.Write("!", 1, nullptr));
    EXPECT_EQ(written, 5u);
    // The out value is the size of one write, while GetBytesWritten adds up all writes since the
    // file was opened: 5 and 1 give 6.
    EXPECT_EQ(file.GetBytesWritten(), 6u);
    EXPECT_FALSE(file.Write("x", 0, &written));
    EXPECT_FALSE(file.Write(nullptr, 1, &written));

    // A second open closes the first file and starts the counts afresh.
    Touch("other", "12");
    ASSERT_TRUE(file.OpenForRead(At("other").c_str()));
    EXPECT_EQ(file.GetBytesWritten(), 0u);
    EXPECT_TRUE(file.GetPath() == At("other").c_str());
    EXPECT_EQ(ReadAll(At("a/b/c/file.dat")), "hello!");

    // CreateNew empties an existing file.
    ASSERT_TRUE(file.CreateNew(path));
    EXPECT_EQ(file.GetSize(), 0);

    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetBytesRead(), 0u);
}

TEST_F(FileInterface, WidePathsKeepEveryCharacter) {
    std::u16string wide = std::u16string(u"/d\u00eda/\u00f1.dat");
    std::string root = root_.string();
    // Copying the root byte by byte into wide characters is right only as long as that path is
    // plain ASCII.
    CBrixString path((std::u16string(root.begin(), root.end()) + wide).c_str());
    CFileInterface file;
    ASSERT_TRUE(file.CreateNew(path));
    // The file system holds these names as UTF-8 bytes. The literal is split before the letter a
    // because a is also a hex digit, and the escape would otherwise swallow it.
    EXPECT_TRUE(fs::exists(root_ /
                           "d\xc3\xad"
                           "a" /
                           "\xc3\xb1.dat"));
    EXPECT_TRUE(GetFileNamePart(path) == "\xc3\xb1.dat");
}

TEST_F(FileInterface, ShortReadsReportWhatCame) {
    Touch("ten", "0123456789");
    CFileInterface file;
    ASSERT_TRUE(file.OpenForRead(At("ten").c_str()));
    char buffer[16] = {};
    uint32_t got = 0;
    // With true as the last argument, a read must fill the whole request. Ten of 16 bytes
    // therefore count as a failure, yet they are in the buffer, reported and added to the count.
    EXPECT_FALSE(file.Read(buffer, 16, &got, true));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(file.GetBytesRead(), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");

    EXPECT_FALSE(file.Read(buffer, 16, &got, false));  // at the end: nothing came
    EXPECT_EQ(got, 0u);

    ASSERT_TRUE(file.Seek(6, true));
    // With false, a short read succeeds as long as something came. The 4 bytes after position 6
    // bring the running count from 10 to 14, since a seek does not reset it.
    EXPECT_TRUE(file.Read(buffer, 16, &got, false));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(file.GetBytesRead(), 14u);

    ASSERT_TRUE(file.SeekToStart());
    EXPECT_TRUE(file.Read(buffer, 10, &got, true));
    EXPECT_FALSE(file.Read(nullptr, 4, &got, false));
    EXPECT_FALSE(file.Read(buffer, -1, &got, false));
    EXPECT_FALSE(file.Write("x", 1, nullptr));  // opened for reading only
    EXPECT_NE(file.GetLastError(), 0u);
}

TEST_F(FileInterface, SixtyFourBitPositionsOnASparseFile) {
    // The position lies past 5 GiB, so it would be cut if any step kept it in 32 bits. Writing
    // there after a seek leaves a hole, which takes little disk space where the file system
    // supports sparse files.
    const int64_t kBeyond4GiB = (int64_t(5) << 30) + 3;
    CBrixString path = At("sparse.bin").c_str();
    CFileInterface file;
    ASSERT_TRUE(file.CreateNew(path));
    ASSERT_TRUE(file.Seek(kBeyond4GiB, true));
    EXPECT_EQ(file.GetPosition(), kBeyond4GiB);
    ASSERT_TRUE(file.Write("tail", 4, nullptr));
    EXPECT_EQ(file.GetSize(), kBeyond4GiB + 4);
    EXPECT_TRUE(file.Flush());

    ASSERT_TRUE(file.SeekToEnd());
    EXPECT_EQ(file.GetPosition(), kBeyond4GiB + 4);
    // With false, the offset counts from the current position, so moving by 0 changes nothing.
    // With true it counts from the start, where a negative offset is refused.
    ASSERT_TRUE(file.Seek(0, false));
    EXPECT_EQ(file.GetPosition(), kBeyond4GiB + 4);
    EXPECT_FALSE(file.Seek(-1, true));

    ASSERT_TRUE(file.Seek(kBeyond4GiB + 1, true));
    char buffer[8];
    uint32_t got = 0;
    // Starting at the second byte of the tail, 3 bytes are left, so the full read of 8 fails but
    // still delivers them.
    EXPECT_FALSE(file.Read(buffer, 8, &got, true));
    EXPECT_EQ(std::string(buffer, got), "ail");

    // A file opened for query can tell its size but cannot be read.
    ASSERT_TRUE(file.OpenForQuery(path));
    EXPECT_EQ(file.GetSize(), kBeyond4GiB + 4);
    EXPECT_FALSE(file.Read(buffer, 1, &got, false));
}

TEST_F(FileInterface, FailuresAndClosedFiles) {
    CFileInterface file;
    // Without an open file, the operations return false and the queries return 0.
    EXPECT_FALSE(file.Seek(0, true));
    EXPECT_FALSE(file.SeekToEnd());
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.GetSize(), 0);

    EXPECT_FALSE(file.OpenForRead(At("missing").c_str()));
    EXPECT_EQ(file.GetLastError(), uint32_t(ENOENT));
    // The path is stored even when the open fails, so a caller can still report which file was
    // meant.
    EXPECT_TRUE(file.GetPath() == At("missing").c_str());
    EXPECT_FALSE(file.OpenForRead(""));
    EXPECT_TRUE(file.GetPath() == At("missing").c_str());  // an empty path stores nothing

    // Opening for reading and writing needs an existing file; unlike CreateNew, it does not make
    // one.
    EXPECT_FALSE(file.OpenForReadWrite(At("missing").c_str()));
    EXPECT_FALSE(file.OpenForRead(root_.string().c_str()));  // a folder is no file
    // The value 99 must be refused before the file system is touched, so no empty file is left
    // behind.
    EXPECT_FALSE(file.Open(At("new").c_str(), CFileInterface::kGenericWrite, 0, 99));
    EXPECT_FALSE(fs::exists(At("new")));
}

TEST_F(FileInterface, PrivateFilesAreOwnerOnly) {
    CFileInterface file;
    // The private flag is set before the file is created, so that creation itself can apply the
    // narrower permissions.
    file.SetPrivate(true);
    ASSERT_TRUE(file.CreateNew(At("secrets/users.dat").c_str()));
    file.Close();
    // The mask keeps the nine read, write and execute bits and drops special ones such as the
    // sticky bit.
    EXPECT_EQ(fs::status(At("secrets/users.dat")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileInterface, AtomicRewriteReplacesWholeAndLeavesNoTemporaryFile) {
    std::string target = At("deep/options.dat");
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "first", 5, true));
    EXPECT_EQ(ReadAll(target), "first");
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), "second!", 7, false));
    EXPECT_EQ(ReadAll(target), "second!");
    // A null pointer with length 0 is valid here and empties the file, whereas Write refuses both.
    EXPECT_TRUE(WriteFileAtomically(target.c_str(), nullptr, 0, false));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "deep"), fs::directory_iterator()), 1);

    // When the rename cannot happen the old target stays and the copy goes.
    fs::create_directories(At("blocked/options.dat/inner"));
    // The target is a folder that is not empty, and a file cannot be renamed over it.
    EXPECT_FALSE(WriteFileAtomically(At("blocked/options.dat").c_str(), "x", 1, false));
    EXPECT_TRUE(fs::is_directory(At("blocked/options.dat/inner")));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "blocked"), fs::directory_iterator()),
              1);
}

TEST_F(FileInterface, CommitReplaceOfACopyWrittenBeside) {
    Touch("table.dat", "old");
    CFileInterface copy;
    // The copy lies in the same folder as the target, because a rename cannot cross from one file
    // system to another.
    ASSERT_TRUE(copy.CreateNew(At("table.dat_tmp").c_str()));
    ASSERT_TRUE(copy.Write("new contents", 12, nullptr));
    // CommitReplace also closes the copy, so the object holds no open file afterwards.
    ASSERT_TRUE(copy.CommitReplace(At("table.dat").c_str()));
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_FALSE(fs::exists(At("table.dat_tmp")));
    EXPECT_EQ(ReadAll(At("table.dat")), "new contents");

    CFileInterface unique;
    // The caller gives the folder, the start of the name and the extension; the full name is known
    // only from GetPath afterwards.
    ASSERT_TRUE(unique.CreateUnique(root_.string().c_str(), "KVI", ".ini"));
    CBrixString path = unique.GetPath();
    std::string name = path.GetAnsi();
    EXPECT_EQ(fs::path(name).parent_path(), root_);
    EXPECT_EQ(fs::path(name).extension(), ".ini");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with the prefix.
    EXPECT_EQ(fs::path(name).filename().string().rfind("KVI", 0), 0u);
}

}  // namespace
