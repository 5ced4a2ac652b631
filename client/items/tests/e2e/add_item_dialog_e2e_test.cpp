// The Add and Copy Item dialogs against the seeded server.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/shell/client_options.h"
#include "client_protocol/client_catalogue_records.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format.h"
#include "foundation/text/brix_list.h"
#include "foundation/time/local_calendar.h"
#include "item_dialog_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {

// Drives the Add Item dialog, and the Copy Item form of it, in a running client against a server.
// Each test logs in first, then hands RunAdd a function that works on the open dialog's controls;
// once the dialog has ended with OK, added_ holds the new item, and Fetch or Attachments reads
// back what the server stored. Message boxes go through the shared frame_: their texts collect in
// messages and their replies are taken from answers. A reply must therefore be queued before the
// call that asks, and messages cleared before a count that matters.
constexpr char kCloseQuestion[] =
    "Data has been entered and not saved.\n\nAre you sure you want to close the dialog without adding the item?";

int64_t LocalTimeToFileTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    // SYSTEMTIME has the day of the week between month and day. It is left 0 here, and the day of
    // the month must stay fourth or it would be taken for a weekday.
    SYSTEMTIME local{static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0, static_cast<uint16_t>(day),
                     static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), static_cast<uint16_t>(second),
                     static_cast<uint16_t>(ms)};
    int64_t t = 0;
    EXPECT_TRUE(LocalSystemTimeToFileTime(local, &t));
    return t;
}

class AddItemDialogTest : public ItemDialogTest {
protected:
    // A second release of P1, in the frame's cache too.
    int64_t AddP1Release(const char* version) {
        // A failed call is reported but does not stop the test, so the caller may get -1 back.
        int64_t id = -1;
        EXPECT_EQ(Client().AddProductRelease(Server().p1, CBrixString(version), CBrixString(), &id), 0);
        // The dialog fills its release lists from the frame's cache, so the reload has to come
        // before the dialog is opened.
        frame_->ReloadProductReleaseCache();
        return id;
    }
};

TEST_F(AddItemDialogTest, OkNeedsSummaryDescriptionAndAProductWithReleases) {
    LogInAs(UserA());
    RunAdd([&](CAddItemDialog& dialog) {
        EXPECT_FALSE(OkEnabled(dialog)) << "nothing typed";
        TypeSummary(dialog, "Crash on start");
        EXPECT_FALSE(OkEnabled(dialog)) << "no description";
        TypeDescription(dialog, "It stops.");
        // No product was chosen by hand, so this also shows that the dialog opens with one
        // selected that has releases.
        EXPECT_TRUE(OkEnabled(dialog));

        // A product whose releases are gone from the cache is announced once
        // and blocks OK until another product is chosen.
        CClientDataProductRelease* p2_release = frame_->FindProductRelease(Seed().releases[1]);
        ASSERT_NE(p2_release, nullptr);
        // The pointer leads into the frame's cache, so this one write takes P2's release away from
        // it without touching the server.
        p2_release->ProductID = -7;
        // Cleared so that the count below covers the choice of P2 alone.
        frame_->messages.clear();
        Choose(dialog, dialog.GetProductList(), "P2");
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_NE(frame_->messages[0].text.find("There are no product releases defined for 'P2'."), std::string::npos);
        EXPECT_FALSE(OkEnabled(dialog));
        // The releases of the product chosen before must not stay in the list, or OK could pair
        // them with P2.
        EXPECT_EQ(dialog.GetReleaseList().GetCount(), 0);
        Choose(dialog, dialog.GetProductList(), "P1");
        EXPECT_TRUE(OkEnabled(dialog));
        // The record belongs to the frame, not to the dialog, so its real product is put back
        // before the dialog is done.
        p2_release->ProductID = Server().p2;
    });
}

TEST_F(AddItemDialogTest, SummaryTakesACapitalOnlyForALowerCaseLetter) {
    LogInAs(UserA());
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"bug", "Bug"}, {"1st", "1st"}, {" x", " x"}};
    // Each text goes into a newly opened dialog, so its first character is the first one of an
    // empty summary. In " x" that character is the space, and the letter behind it stays small.
    for (const auto& c : cases) {
        RunAdd([&](CAddItemDialog& dialog) {
            TypeSummary(dialog, c.typed);
            EXPECT_EQ(Ansi(dialog.GetSummaryField().GetText()), c.shown) << c.typed;
        });
    }
}

TEST_F(AddItemDialogTest, AddsTheItemDueAtTheEndOfTheChosenLocalDay) {
    LogInAs(UserA());
    // A time in the middle of the day, so the stored value can only match if the dialog replaces
    // the hour and does not just keep the date given.
    const int64_t chosen = LocalTimeToFileTime(2031, 5, 14, 10, 30, 0, 0);
    ASSERT_EQ(RunAdd([&](CAddItemDialog& dialog) {
                  dialog.GetDueDateField().SetTime(chosen);
                  dialog.GetHoursField().SetValue(3.5);
                  TypeAndAdd(dialog, "due date item");
              }),
              ui::IDOK);
    ASSERT_NE(added_.ID, -1);
    const std::unique_ptr<CClientDataItem> stored = Fetch(added_.ID);
    // Typed with a small d, stored with a capital one: the correction made while typing reaches
    // the server.
    EXPECT_EQ(Ansi(stored->Summary), "Due date item");
    // The expected moment is written out in full here and compared with EndOfDay on the next line,
    // so a mistake shared by the dialog and that helper would still show.
    EXPECT_EQ(stored->DueDate, LocalTimeToFileTime(2031, 5, 14, 23, 59, 59, 999));
    EXPECT_EQ(stored->DueDate, EndOfDay(chosen));
    EXPECT_DOUBLE_EQ(stored->EstimatedHours, 3.5);
    EXPECT_EQ(stored->ProductID, Server().p1);
    EXPECT_EQ(stored->CreationUserID, UserA().id);
    // No category was chosen, and -1 is how an item says so.
    EXPECT_EQ(stored->ItemCategoryID, -1);
    EXPECT_EQ(added_.ItemNumber, stored->ItemNumber) << "the dialog's item is the stored one";
}

TEST_F(AddItemDialogTest, RestoresTheRememberedChoicesAndSavesThemOnOk) {
    LogInAs(UserA());
    const int64_t second = AddP1Release("2.0");
    CClientOptions& options = *frame_->GetClientOptions();
    // The last type in the catalogue, not the first, so that a dialog falling back to the top of
    // its list does not pass when there are several.
    const int64_t type = Server().Catalogue().item_type_ids.back();
    // Going by what the dialog shows for them below, 73 is the product, 74 the release, 169 the
    // target release, 70 the item type and 72 the category, where -1 means none. They have to be
    // set before RunAdd, because the dialog takes them up as it opens.
    options.SetAddItemLastValue73(Server().p1);
    options.SetAddItemLastValue74(Seed().releases[0]);
    options.SetAddItemLastValue169(second);
    options.SetAddItemLastValue70(type);
    options.SetAddItemLastValue71(Server().Catalogue().priority_id);
    options.SetAddItemLastValue72(-1);
    RunAdd([&](CAddItemDialog& dialog) {
        EXPECT_EQ(dialog.GetSelectedProduct()->ID, Server().p1);
        EXPECT_EQ(dialog.GetSelectedRelease()->ID, Seed().releases[0]);
        EXPECT_EQ(dialog.GetSelectedTargetRelease()->ID, second) << "a target unlike the release";
        EXPECT_EQ(dialog.GetSelectedItemType()->ID, type);
        EXPECT_EQ(dialog.GetSelectedCategory(), nullptr);
        // Having no category is a row of its own, shown as a single space, so the list still has a
        // current text while the selected category is null.
        EXPECT_EQ(Current(dialog.GetCategoryList()), " ");

        // These two choices differ from the remembered values, so the checks after the dialog can
        // tell a saved choice from one that was merely left alone.
        Choose(dialog, dialog.GetCategoryList(), "Interface");
        Choose(dialog, dialog.GetTargetReleaseList(), "1.0");
        TypeAndAdd(dialog, "remembered");
    });
    EXPECT_EQ(options.GetAddItemLastValue72(), Seed().category);
    EXPECT_EQ(options.GetAddItemLastValue169(), Seed().releases[0]);
    // The type was not touched in the dialog, and OK must keep it as it was.
    EXPECT_EQ(options.GetAddItemLastValue70(), type);
    EXPECT_EQ(Fetch(added_.ID)->TargetProductReleaseID, Seed().releases[0]);
}

TEST_F(AddItemDialogTest, CancelAsksOnlyAfterTyping) {
    LogInAs(UserA());
    // Nothing changed, and the due date alone: closes at once.
    for (bool change_date : {false, true}) {
        frame_->messages.clear();
        EXPECT_EQ(RunAdd([&](CAddItemDialog& dialog) {
                      if (change_date) {
                          dialog.GetDueDateField().SetTime(LocalTimeToFileTime(2030, 1, 2, 0, 0, 0, 0));
                          // SetTime puts in the value; the handler is then called directly, as
                          // after a pick from the calendar, so the dialog has every chance to
                          // count the date as a change.
                          dialog.GetDueDateField().OnTimeSelected();
                      }
                      dialog.OnCancel();
                  }),
                  ui::IDCANCEL);
        EXPECT_TRUE(frame_->messages.empty()) << change_date;
    }
    // One typed character: the question, and No keeps the dialog open.
    frame_->messages.clear();
    RunAdd([&](CAddItemDialog& dialog) {
        TypeSummary(dialog, "a");
        // Queued before OnCancel, which asks its question and takes the reply within the same
        // call.
        frame_->answers.push_back(ui::IDNO);
        dialog.OnCancel();
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, kCloseQuestion);
        EXPECT_EQ(frame_->messages[0].style, 0x114u);
        // The result stays -1 until the dialog ends; a Cancel that went through would have set
        // IDCANCEL.
        EXPECT_EQ(dialog.GetResult(), -1) << "No keeps the dialog open";
    });
}

// Deleting files from the new item's list asks about the selected ones, one
// by its name or their count, and takes those and no other; with none
// selected it asks nothing.
TEST_F(AddItemDialogTest, DeletingFilesNamesOrCountsTheSelectedOnesAndTakesOnlyThose) {
    LogInAs(UserA());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<std::string> files = {"a.txt", "b.txt", "c.txt"};
    for (const std::string& name : files) {
        // Each file holds its own name, so none is empty; the attachments list refuses files of
        // zero length.
        std::ofstream(folder.filePath(QString::fromStdString(name)).toStdString()) << name;
    }
    struct Case {
        std::set<std::string> selected;
        std::string question;  // empty: none asked
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{}, "", {"a.txt", "b.txt", "c.txt"}},
        {{"b.txt"}, "Are you sure you want to delete the attachment 'b.txt'?", {"a.txt", "c.txt"}},
        {{"a.txt", "c.txt"},
         "Are you sure you want to delete the 2 selected attachments?",
         {"b.txt"}},
    };
    RunAdd([&](CAddItemDialog& dialog) {
        CAttachmentsControlDisplay& list = dialog.GetAttachments().GetDisplay();
        const auto name_at = [&list](int32_t row) {
            // The string is kept in a variable because GetAnsi hands out a pointer into it, which
            // must stay valid until the std::string has copied the text.
            CBrixString name =
                list.GetEntryAt(row)->GetColumnText(CAttachmentsControlDisplay::kFileName);
            return std::string(name.GetAnsi());
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.question);
            // The entries are gathered before the first is removed, so that no removal can shift
            // the row numbers still to be visited.
            std::vector<CAttachmentsControlDisplayEntry*> rows;
            for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
                auto* entry = dynamic_cast<CAttachmentsControlDisplayEntry*>(list.GetEntryAt(row));
                rows.push_back(entry);
            }
            for (CAttachmentsControlDisplayEntry* row : rows) {
                ASSERT_TRUE(dialog.GetAttachments().RemoveAttachment(row));
            }
            list.RebuildDisplayList();
            ASSERT_TRUE(dialog.GetAttachments().GetAttachments().empty());
            for (const std::string& name : files) {
                const std::string path =
                    folder.filePath(QString::fromStdString(name)).toStdString();
                ASSERT_TRUE(dialog.GetAttachments().AddFile(CBrixString(path.c_str())));
            }
            // ToggleRowSelection flips a row's state, so it selects the wanted rows only if none
            // is selected beforehand.
            list.DeselectAll();
            for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
                if (c.selected.count(name_at(row)) > 0) list.ToggleRowSelection(row);
            }
            frame_->messages.clear();
            // Queued in the first case too, where no question is expected. The clear after the
            // check drops the unused reply, so it cannot answer a question of the next case.
            frame_->answers.push_back(ui::IDYES);
            dialog.RemoveSelectedAttachments();
            EXPECT_EQ(MessageTexts(), c.question.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.question});
            frame_->answers.clear();
            std::vector<std::string> left;
            for (int32_t row = 0; row < list.GetDisplayCount(); ++row) left.push_back(name_at(row));
            // Sorted because the order of the rows is not what is tested here.
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, c.left);
        }
    });
}

TEST_F(AddItemDialogTest, CopyTakesTextsAndPicturesButNotResolutionFilesOrLinks) {
    LogInAs(UserA());
    // A source with a picture in its description, a resolution, a file and
    // a link.
    const int64_t source_id = NewItem("Copy source");
    const int64_t picture = UploadPicture(source_id);
    ASSERT_NE(picture, -1);
    ASSERT_NE(Upload(source_id, "log.txt", "a file"), -1);
    ASSERT_TRUE(Client().LinkItems(source_id, Seed().p1_items[1]));
    std::unique_ptr<CClientDataItem> source = Fetch(source_id);
    source->Description = CBrixString("Line one\r\nLine two");
    // The picture is named by its attachment ID at the front: ID 57 would give "57_1_0".
    source->DescriptionIL = CBrixString((std::to_string(picture) + "_1_0").c_str());
    source->StepsToReproduce = CBrixString("Press the key.");
    source->Resolution = CBrixString("Fixed it.");
    source->EstimatedHours = 4;
    ASSERT_EQ(Client().UpdateItem(*source, false), 0);
    // Read again after the update, so the dialog and the comparisons below work with the texts as
    // the server stored them.
    source = Fetch(source_id);

    // The item passed as RunAdd's second argument is what turns the dialog into Copy Item.
    ASSERT_EQ(RunAdd(
                  [&](CAddItemDialog& dialog) {
                      EXPECT_EQ(Ansi(dialog.GetWindowText()), "Copy Item");
                      EXPECT_EQ(dialog.GetHelpTopic(), kHelpCopyItem);
                      EXPECT_EQ(Ansi(dialog.GetSummaryField().GetText()), Ansi(source->Summary));
                      // A search from the end limited to position 0 finds the text only at the
                      // very start, so this is a prefix test and leaves room for whatever follows
                      // the two lines.
                      EXPECT_EQ(Ansi(dialog.GetDescriptionEditor().GetText()).rfind("Line one\r\nLine two", 0), 0u);
                      EXPECT_TRUE(dialog.GetAttachments().GetAttachments().empty());
                      // Texts filled in from the source do not count as typed.
                      // CancelAsksOnlyAfterTyping shows the question that typed text brings.
                      EXPECT_FALSE(dialog.IsModified());
                      // The summary must differ: the server refuses a repeated one.
                      dialog.GetSummaryField().SetText(CBrixString("Copied item"));
                      // The summary was set directly and not typed, so the state of the button is
                      // brought up to date by hand.
                      dialog.UpdateOKButton();
                      ASSERT_TRUE(OkEnabled(dialog));
                      dialog.OnOK();
                  },
                  source.get()),
              ui::IDOK);
    const std::unique_ptr<CClientDataItem> copy = Fetch(added_.ID);
    EXPECT_EQ(Ansi(copy->Description).rfind("Line one\r\nLine two", 0), 0u);
    EXPECT_EQ(Ansi(copy->StepsToReproduce).rfind("Press the key.", 0), 0u);
    EXPECT_TRUE(copy->Resolution.IsEmpty());
    // The copied due date goes through the same move to the end of its local day as a chosen one.
    EXPECT_EQ(copy->DueDate, EndOfDay(source->DueDate));
    EXPECT_EQ(copy->EstimatedHours, source->EstimatedHours);
    EXPECT_EQ(copy->ItemTypeID, source->ItemTypeID);
    // The copy's picture is its own attachment; the source's file is not
    // copied, nor are its links.
    int pictures = 0, files = 0;
    for (const auto& record : Attachments(copy->ID)) {
        (record->DisplayType == 0 ? files : pictures)++;
        // The underscore belongs to the search: without it, ID 5 would be found in "57_1_0". The
        // source's ID in the copy's list would fail here, since only the copy's own attachments
        // are looped over.
        EXPECT_NE(Ansi(copy->DescriptionIL).find(std::to_string(record->ID) + "_"), std::string::npos);
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(files, 0);
    CBrixOptimizedMap links;
    Client().GetItemLinks(copy->ID, links);
    EXPECT_EQ(links.GetCount(), 0);
    // The map holds pointers that the caller has to free. It is emptied even though no link is
    // expected, because the check above lets the test go on when there are some.
    links.ResetCursor();
    links.RemoveAllAndFreeValues();
}

TEST_F(AddItemDialogTest, StoresTheFileAsItWasAndThePictureOpaque) {
    LogInAs(UserA());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A file whose bytes compress well, and a half-transparent picture.
    const std::string file_path = folder.filePath("notes.txt").toStdString();
    std::string bytes;
    // Seven bytes a line, 14000 in all, repeating every seven lines; the three added below make
    // 14003.
    for (int i = 0; i < 2000; ++i) bytes += "line " + std::to_string(i % 7) + "\n";
    // The length is given because the first byte is zero and would otherwise end the string at
    // once. Zero and high bytes show that the file is not treated as text on its way.
    bytes += std::string("\0\xff\x80", 3);
    std::ofstream(file_path, std::ios::binary) << bytes;
    const QString picture_path = folder.filePath("see-through.png");
    QImage picture(24, 16, QImage::Format_ARGB32);
    // Every pixel gets alpha 90 of 255, so a picture stored unchanged would have all its pixels
    // counted as translucent below.
    picture.fill(qRgba(10, 200, 30, 90));
    ASSERT_TRUE(picture.save(picture_path));

    ASSERT_EQ(RunAdd([&](CAddItemDialog& dialog) {
                  // The file goes into the attachments list and the picture into the description.
                  // Both end up as attachments of the item, told apart below by DisplayType, which
                  // is 0 for the file.
                  ASSERT_TRUE(dialog.GetAttachments().AddFile(CBrixString(file_path.c_str())));
                  ASSERT_TRUE(dialog.GetDescriptionEditor().GetEditControl().InsertPictureFile(
                      ui::FromQString(picture_path)));
                  TypeAndAdd(dialog, "with file and picture");
              }),
              ui::IDOK);
    const std::unique_ptr<CClientDataItem> stored = Fetch(added_.ID);
    int64_t file_id = -1, picture_id = -1;
    for (const auto& record : Attachments(stored->ID)) {
        (record->DisplayType == 0 ? file_id : picture_id) = record->ID;
    }
    ASSERT_NE(file_id, -1);
    ASSERT_NE(picture_id, -1);

    CClientDataItemExternalFileRef file;
    ASSERT_TRUE(Client().GetItemAttachmentData(stored->ID, -1, file_id, file));
    // The size must be settled before the next line reads that many bytes from Data; hence an
    // assertion that ends the test.
    ASSERT_EQ(file.OriginalFileSize, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data), bytes.size()), bytes);

    CClientDataItemExternalFileRef stored_picture;
    ASSERT_TRUE(Client().GetItemAttachmentData(stored->ID, -1, picture_id, stored_picture));
    CBrixImage decoded;
    ASSERT_TRUE(LoadImageFromMemory(decoded, stored_picture.Data,
                                    static_cast<size_t>(stored_picture.OriginalFileSize)));
    ASSERT_EQ(decoded.GetWidth(), 24);
    int translucent = 0;
    // The pixels are addressed by one running index, so width times height visits the whole
    // picture.
    for (int32_t i = 0; i < decoded.GetWidth() * decoded.GetHeight(); ++i) {
        CBrixImagePixel pixel;
        ASSERT_TRUE(decoded.GetPixel(i, pixel));
        translucent += pixel.alpha != 255;
    }
    EXPECT_EQ(translucent, 0);
    EXPECT_EQ(Ansi(stored->DescriptionIL).rfind(std::to_string(picture_id) + "_", 0), 0u)
        << Ansi(stored->DescriptionIL);
}

// Tab walks the fields as they are laid out, the due date made at opening
// among them, and from the summary goes by the tab strip into the
// description, where Tab is text: Ctrl+Tab and Ctrl+Shift+Tab leave it.
TEST_F(AddItemDialogTest, TabFollowsTheLayoutAndCtrlTabLeavesTheDescription) {
    LogInAs(UserA());
    RunAdd([&](CAddItemDialog& dialog) {
        // Keyboard focus can only be followed in the active window, so nothing is sent before the
        // dialog has become that.
        ASSERT_TRUE(WaitForActive(&dialog));
        Choose(dialog, dialog.GetProductList(), "P1");
        CTextEditor& description = dialog.GetDescriptionEditor();
        const std::vector<ui::Window*> fields{
            &dialog.GetItemTypeList(), &dialog.GetPriorityList(),    &dialog.GetCategoryList(),
            &dialog.GetProductList(),  &dialog.GetReleaseList(),     &dialog.GetTargetReleaseList(),
            &dialog.GetDueDateField(), &dialog.GetHoursField(),      &dialog.GetSummaryField(),
            &dialog.GetTabs(),         &description};
        std::vector<ui::Window*> windows = fields;
        // The buttons are watched as well, so a Tab that leaves the fields too early shows up in
        // the trail under the button's ID.
        for (int32_t id : {ui::IDOK, ui::IDCANCEL, ui::ID_HELP}) windows.push_back(dialog.GetDlgItem(id));
        std::vector<ui::Window*> expected;
        // The first field is left out because it has the focus to begin with and the trail holds
        // only where each Tab leads. With all eleven enabled, ten presses end in the description;
        // disabled fields are passed over.
        for (size_t i = 1; i < fields.size(); ++i) {
            if (fields[i]->IsWindowEnabled()) expected.push_back(fields[i]);
        }
        fields.front()->SetFocus();
        ProcessEvents();
        EXPECT_EQ(Ids(FocusTrail(windows, static_cast<int>(expected.size()))), Ids(expected));

        // In the description Tab is text.
        const auto after = [&](int key, Qt::KeyboardModifiers modifiers) {
            return Ids(FocusTrail(windows, 1, key, modifiers)).front();
        };
        Type("Steps");
        EXPECT_EQ(after(Qt::Key_Tab, Qt::NoModifier), kItemDescription);
        // The Tab went in as three spaces, which take the five letters to column eight.
        EXPECT_EQ(Ansi(description.GetText()), "Steps   ");
        // A disabled OK button cannot take the focus, and then Cancel is the first stop after the
        // description.
        const int32_t first_button = dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled() ? ui::IDOK : ui::IDCANCEL;
        EXPECT_EQ(after(Qt::Key_Tab, Qt::ControlModifier), first_button);
        // Qt reports Shift+Tab as Key_Backtab. This step only brings the focus back from the
        // button for the next check.
        EXPECT_EQ(after(Qt::Key_Backtab, Qt::ShiftModifier), kItemDescription);
        EXPECT_EQ(after(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier),
                  dialog.GetTabs().GetDlgCtrlID());
        // The text is the same as after the plain Tab, so none of the three keys that moved the
        // focus also typed something.
        EXPECT_EQ(Ansi(description.GetText()), "Steps   ");
    });
}

TEST_F(AddItemDialogTest, HeaderAndButtonsFollowTheWidth) {
    LogInAs(UserA());
    RunAdd([&](CAddItemDialog& dialog) {
        for (int32_t width : {700, 1000}) {
            dialog.MoveWindow(10, 10, width, 560);
            // The new size has to be worked through before the rectangles are read.
            ProcessEvents(10);
            const ui::Rect client = dialog.GetClientRect();
            const int32_t content = client.Width() - 24;
            CItemDialogHeaderPanel& header = dialog.GetHeaderPanel();
            EXPECT_EQ(header.GetClientRect().Height(), 125);
            ASSERT_EQ(header.GetGroupCount(), 3);
            // The groups share the header evenly, side by side, the last one
            // not cut off.
            const ui::Rect groups = header.GetGroupsRect();
            for (int32_t g = 0; g < 3; ++g) {
                EXPECT_EQ(header.GetGroupAt(g)->GetWidth(), header.GetEvenGroupWidth()) << width;
                if (g > 0) {
                    EXPECT_GT(header.GetGroupAt(g)->GetRect().left, header.GetGroupAt(g - 1)->GetRect().right) << width;
                }
            }
            EXPECT_LE(header.GetGroupAt(2)->GetRect().right, groups.right) << width;
            // Dividing a width evenly by three can leave at most two pixels over, so the last
            // group may end that far short of the edge but no further.
            EXPECT_GT(header.GetGroupAt(2)->GetRect().right, groups.right - 3) << width;
            // With a client width of 1000 the content is 976, and each group must be wider than
            // (976 - 60) / 3 = 305.
            EXPECT_GT(header.GetEvenGroupWidth(), (content - 60) / 3) << width;
            // Window rectangles are in screen coordinates and have to be converted before they can
            // be compared with the client area.
            auto rect_of = [&](int32_t id) {
                ui::Rect rect = dialog.GetDlgItem(id)->GetWindowRect();
                dialog.ScreenToClient(rect);
                return rect;
            };
            const ui::Rect help = rect_of(ui::ID_HELP), cancel = rect_of(ui::IDCANCEL), ok = rect_of(ui::IDOK);
            // The buttons are checked from the right edge inwards, each against its neighbour, so
            // the check does not depend on how wide they are.
            EXPECT_EQ(help.right, client.right - 24);
            EXPECT_EQ(cancel.right, help.left - 12);
            EXPECT_EQ(ok.right, cancel.left - 12);
        }
    });
}

}  // namespace
