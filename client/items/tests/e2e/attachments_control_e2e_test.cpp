// The attachments list against the seeded server: adding files, drops,
// deleting and saving into a folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "client/items/attachments_control.h"
#include "client/resources/item_detail_resource_ids.h"
#include "foundation/files/program_folders.h"
#include "item_details_fixture.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/scripted_services.h"

namespace {

namespace fs = std::filesystem;

// Runs the attachments control inside a host window, with a server behind it. Open builds the
// control for an item, or for a new one when given null, and loads its list; files then arrive
// through AddFile or a drop, and leave by the delete command or are written out by the save
// command. Names and Kind read the visible rows while ServerNames asks the server, which is how a
// change made only in the list is told from one that was sent. A login has to come before Open,
// and replies to questions and folder choices are queued before the command that needs them.
class AttachmentsControlTest : public ItemDetailsTest {
protected:
    void TearDown() override {
        // The control has a pointer to the frame and lives in the host window, so it goes before
        // the base class tears its own things down. Left to the destructor, it would go after
        // them.
        control_.reset();
        ItemDetailsTest::TearDown();
    }

    // The control for the item (none: a new item), created and loaded.
    void Open(const CClientDataItem* item) {
        // A second Open in the same test replaces the control, so rows, changes and selection
        // start afresh.
        control_ = std::make_unique<CAttachmentsControl>();
        // The frame and the item are set before Create and LoadAttachments, so the control has
        // both by the time it loads the list.
        control_->SetMainFrame(frame_.get());
        control_->SetItem(item);
        // A failure here returns from Open only, not from the test that called it.
        ASSERT_TRUE(control_->Create(Host(), 22003));
        control_->MoveWindow(ui::Rect{0, 0, 700, 400});
        control_->LoadAttachments();
        ProcessEvents(10);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // disk when the path is returned. A folder within the name must already exist.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that does not exist reads as an empty string, so a comparison with any real
        // content fails for it too.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The rows' file names, sorted (rows added within one minute tie).
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        CAttachmentsControlDisplay& list = control_->GetDisplay();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            names.push_back(list.GetEntryAt(row)->GetColumnText(CAttachmentsControlDisplay::kFileName).GetAnsi());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Kind(const std::string& name) {
        CAttachmentsControlDisplay& list = control_->GetDisplay();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            CColumnViewControlEntry* entry = list.GetEntryAt(row);
            if (entry->GetColumnText(CAttachmentsControlDisplay::kFileName) == CBrixString(name.c_str())) {
                return entry->GetColumnText(CAttachmentsControlDisplay::kFileType).GetAnsi();
            }
        }
        // A text that is no file kind, so a missing row shows in the failure message as such and
        // not as a wrong kind.
        return "<no row>";
    }

    // The attachments the server lists for the item, by name.
    std::set<std::string> ServerNames(int64_t item_id) {
        CBrixList reply;
        Client().GetItemAttachments(item_id, -1, reply);
        std::set<std::string> names;
        // The list holds untyped pointers, so each record is cast back to its type and deleted
        // here after its name is taken. The set folds equal names into one.
        while (void* value = reply.RemoveHead()) {
            auto* record = static_cast<CClientDataItemExternalFileRef*>(value);
            names.insert(record->DisplayFilename.GetAnsi());
            delete record;
        }
        return names;
    }

    QTemporaryDir folder_;
    std::unique_ptr<CAttachmentsControl> control_;
};

TEST_F(AttachmentsControlTest, AddedFilesGetUniqueNamesAndTheirKinds) {
    LogInAs(UserA());
    Open(nullptr);
    const std::string report = WriteFile("report.txt", "plain words");
    fs::create_directory(folder_.filePath("upper").toStdString());
    const std::string upper = WriteFile("upper/REPORT.TXT", "more words");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(control_->AddFile(CBrixString(report.c_str())));
    }
    ASSERT_TRUE(control_->AddFile(CBrixString(upper.c_str())));
    // The same file added three times gives report.txt, _1 and _2, with the number after the
    // extension. REPORT.TXT becomes _3, so names that differ only in case count as equal. It comes
    // first here because capitals sort before small letters.
    EXPECT_EQ(Names(), (std::vector<std::string>{"REPORT.TXT_3", "report.txt", "report.txt_1", "report.txt_2"}));

    // A leading byte order mark makes Unicode Text, while a zero byte or an early high byte makes
    // Binary. In late.txt the high byte comes after 100 plain ones and the file still counts as
    // ANSI Text, so only the beginning decides. The two strings with a zero byte need their length
    // given, or they would end there.
    const struct {
        const char* name;
        std::string bytes;
        const char* kind;
    } kinds[] = {
        {"a.txt", "A", "ANSI Text"},
        {"utf8.txt", "\xEF\xBB\xBFtext", "Unicode Text"},
        {"utf16.txt", std::string("\xFF\xFEt\0", 4), "Unicode Text"},
        {"zero.bin", std::string("ab\0cd", 5), "Binary"},
        {"accent.txt", "caf\xE9", "Binary"},
        {"late.txt", std::string(100, 'x') + "\xE9", "ANSI Text"},
    };
    for (const auto& c : kinds) {
        ASSERT_TRUE(control_->AddFile(CBrixString(WriteFile(c.name, c.bytes).c_str()))) << c.name;
        EXPECT_EQ(Kind(c.name), c.kind) << c.name;
    }
    // All files added so far are covered, the renamed ones too: each belongs to the logged-in user
    // and has display type 0, that of a plain file and not of a picture.
    for (const auto& record : control_->GetAttachments()) {
        EXPECT_EQ(record->CreationUserID, UserA().id);
        EXPECT_EQ(record->DisplayType, 0);
    }
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(AttachmentsControlTest, EmptyAndUnopenableFilesAreNamedAndLeftOut) {
    LogInAs(UserA());
    Open(nullptr);
    const std::string empty = WriteFile("empty.txt", "");
    // A file without read permission; one that privileges cannot read
    // either when the test runs with them (the kernel's write-only switches).
    std::string unreadable = WriteFile("secret.txt", "hidden");
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    // Trying to open the file is what tells whether the removed permission holds for this process;
    // it does not for root.
    if (QFile file(QString::fromStdString(unreadable)); file.open(QIODevice::ReadOnly)) {
        unreadable = "/proc/sys/vm/drop_caches";
    }

    EXPECT_FALSE(control_->AddFile(CBrixString(empty.c_str())));
    EXPECT_FALSE(control_->AddFile(CBrixString(unreadable.c_str())));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "The file '" + empty + "' is zero length and cannot be attached to the item.",
                  "The file '" + unreadable + "' cannot be opened."}));
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(control_->GetAttachments().empty());
}

TEST_F(AttachmentsControlTest, ADropAddsTheFilesItNamesOnEditableItemsOnly) {
    LogInAs(UserB());
    const std::unique_ptr<CClientDataItem> read_only = Fetch(Seed().p2_items[0]);
    Open(read_only.get());
    const size_t listed = Names().size();
    const std::string one = WriteFile("one.txt", "1");
    const std::string two = WriteFile("two.txt", "2");
    // Four paths, of which two can be added: the first is a folder, and the second names no file
    // because of the "x " at its end.
    const QStringList drop = {folder_.path(), QString::fromStdString(one + "x "),
                              QString::fromStdString(one), QString::fromStdString(two)};
    ASSERT_TRUE(DropFiles(&control_->GetDisplay(), ui::Point{50, 50}, drop));
    ProcessEvents(10);
    // Compared with the count before the drop and not with zero, so the test does not depend on
    // what the seeded item already has.
    EXPECT_EQ(Names().size(), listed) << "B may only read P2's items";
    EXPECT_FALSE(control_->IsModified());

    // The same drop on a new item, which may be edited, shows that it was the item and not the
    // paths that kept the first one out.
    Open(nullptr);
    ASSERT_TRUE(DropFiles(&control_->GetDisplay(), ui::Point{50, 50}, drop));
    ProcessEvents(10);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_TRUE(control_->IsModified());
}

// The question names the one attachment by its file name, or counts them;
// Yes takes the selected rows, and only they, out of the list and sends
// nothing: the owner's save deletes them.
TEST_F(AttachmentsControlTest, DeleteNamesOrCountsTheSelectedRowsTakesThemAwayAndSendsNothing) {
    LogInAs(UserA());
    struct Case {
        std::set<std::string> selected;
        std::string question;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"b.txt"}, "Are you sure you want to delete the file attachment 'b.txt'?", {"a.txt"}},
        {{"a.txt", "b.txt"},
         "Are you sure you want to delete the 2 selected file attachments?",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const int64_t item_id = NewItem("Delete stays local");
        ASSERT_NE(Upload(item_id, "a.txt", "a"), -1);
        ASSERT_NE(Upload(item_id, "b.txt", "b"), -1);
        const std::unique_ptr<CClientDataItem> item = Fetch(item_id);
        Open(item.get());
        ASSERT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
        CAttachmentsControlDisplay& list = control_->GetDisplay();
        // Toggling flips the state of a row, so the selection has to be empty before the wanted
        // rows are toggled.
        list.DeselectAll();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            CBrixString name =
                list.GetEntryAt(row)->GetColumnText(CAttachmentsControlDisplay::kFileName);
            if (c.selected.count(name.GetAnsi()) > 0) list.ToggleRowSelection(row);
        }
        frame_->messages.clear();
        frame_->answers.push_back(ui::IDYES);
        ASSERT_TRUE(control_->OnCommand(kCommandDeleteAttachments, 0));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.question});
        EXPECT_EQ(Names(), c.left);
        // The records behind the rows must go as well, not just the rows; the records are what
        // GetAttachments gives to its caller.
        EXPECT_EQ(control_->GetAttachments().size(), c.left.size());
        EXPECT_TRUE(control_->IsModified());
        // Both files are still on the server after Yes, in the second case too, where the list
        // itself is already empty.
        EXPECT_EQ(ServerNames(item_id), (std::set<std::string>{"a.txt", "b.txt"}));
    }
}

class SaveToLocalDriveTest : public AttachmentsControlTest {
protected:
    // An item with the three attachments, listed and all selected.
    void OpenWithAttachments(const std::vector<std::pair<std::string, std::string>>& files) {
        const int64_t item_id = NewItem("Saved attachments");
        for (const auto& [name, bytes] : files) {
            // The files go to the server before the item is opened, so the control meets them as
            // listed attachments and not as files from the local disk.
            ASSERT_NE(Upload(item_id, name, bytes), -1) << name << " of item " << item_id;
        }
        item_ = Fetch(item_id);
        Open(item_.get());
        ASSERT_TRUE(control_);
        control_->GetDisplay().SelectAll();
    }
    void Save(const std::string& folder) {
        // The folder chooser is scripted and takes its reply from this queue, so the reply must be
        // there before the command runs.
        Scripted().QueueFolder(QString::fromStdString(folder));
        ASSERT_TRUE(control_->OnCommand(kCommandSaveToLocalDrive, 0));
    }

    // Kept as a member because the control is given a plain pointer to it. TearDown drops the
    // control before the members are destroyed, so the item outlives it.
    std::unique_ptr<CClientDataItem> item_;
    QTemporaryDir target_;
};

TEST_F(SaveToLocalDriveTest, SavedFilesAreTheUploadedBytesAndNoSkipsTheExistingOne) {
    LogInAs(UserA());
    // Four bytes written as escapes and twenty characters make 24; the length is needed because
    // the first byte is zero.
    const std::string binary("\x00\x01\xFF\xFE zero and high bytes", 24);
    OpenWithAttachments({{"a.bin", binary}, {"b.txt", "second"}, {"c.txt", "third"}});
    const std::string folder = target_.path().toStdString();
    std::ofstream(folder + "/b.txt") << "mine";
    // One reply is enough, since b.txt is the only name that already exists in the folder.
    frame_->answers.push_back(ui::IDNO);
    Save(folder);
    EXPECT_EQ(ReadFile(folder + "/a.bin"), binary);
    EXPECT_EQ(ReadFile(folder + "/b.txt"), "mine");
    // The file after the refused one is still saved: No skips a single file and does not end the
    // whole save.
    EXPECT_EQ(ReadFile(folder + "/c.txt"), "third");
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "The file '" + folder + "/b.txt' already exists.\n\nDo you want to overwrite it?",
                  "The selected files were saved to '" + folder + "/'."}));
}

TEST_F(SaveToLocalDriveTest, NamesWithFoldersLandInsideTheChosenFolder) {
    LogInAs(UserA());
    OpenWithAttachments({{"first.dat", "one"}, {"second.dat", "two"}});
    // Saved once, the records hold their data; then their names become
    // what another user could have sent.
    Save(target_.path().toStdString());
    frame_->messages.clear();
    for (const auto& record : control_->GetAttachments()) {
        // Only the last part of a name is used, so "../x" is saved as x and "a/b" as b.
        record->DisplayFilename = CBrixString(record->DisplayFilename == CBrixString("first.dat") ? "../x" : "a/b");
    }
    // The folder chosen lies one level below the temporary one, so a file that followed "../x"
    // would land where the check below looks for it.
    const fs::path inner = fs::path(target_.path().toStdString()) / "inner";
    fs::create_directory(inner);
    Save(inner.string());
    EXPECT_EQ(ReadFile((inner / "x").string()), "one");
    EXPECT_EQ(ReadFile((inner / "b").string()), "two");
    EXPECT_FALSE(fs::exists(inner.parent_path() / "x"));
    EXPECT_FALSE(fs::exists(inner / "a"));

    // Nothing usable is left of these: the save stops with the failure.
    frame_->messages.clear();
    // The name ".." has no part that could serve as a file name.
    control_->GetAttachments().front()->DisplayFilename = CBrixString("..");
    Save(inner.string());
    ASSERT_FALSE(frame_->messages.empty());
    EXPECT_EQ(frame_->messages.front().text, "The file '" + inner.string() + "/..' could not be saved.");
    // The other record's file is already in the folder from the save before, so going on to it
    // would have brought a question. A single message shows that the save stopped at the first
    // record.
    EXPECT_EQ(frame_->messages.size(), 1u) << "no success after a failure";
}

TEST_F(SaveToLocalDriveTest, AFolderInTheInstallationFolderIsRefused) {
    LogInAs(UserA());
    OpenWithAttachments({{"a.txt", "one"}});
    const std::string installation = GetInstallationFolder().GetAnsi();
    // The address of the test object makes the name unlikely to meet an existing folder, as this
    // one is created outside the temporary directory.
    const std::string inside = installation + "save-here-" + std::to_string(reinterpret_cast<uintptr_t>(this));
    fs::create_directory(inside);
    Save(inside);
    EXPECT_TRUE(fs::is_empty(inside));
    // Removed before the last check, so the installation folder is left as it was whether or not
    // the message matches.
    fs::remove(inside);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"The folder '" + inside +
                                                        "/' is in the installation folder and cannot be used."}));
}

TEST_F(SaveToLocalDriveTest, F5LoadsTheSameRowsAgain) {
    LogInAs(UserA());
    OpenWithAttachments({{"a.txt", "one"}, {"b.txt", "two"}});
    const std::vector<std::string> first = Names();
    ASSERT_EQ(first, (std::vector<std::string>{"a.txt", "b.txt"}));
    // Pressed twice, as a reload must replace the rows: if it added to them, the two would become
    // four and then six.
    for (int i = 0; i < 2; ++i) {
        control_->GetDisplay().OnKeyDown(ui::VK_F5, 1, 0);
    }
    EXPECT_EQ(Names(), first);
    EXPECT_EQ(control_->GetAttachments().size(), 2u);
}

}  // namespace
