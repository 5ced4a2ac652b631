/*
 * Runs the UI helper functions against a scripted desktop and checks what reaches it. Scripted()
 * records the message boxes, opened URLs and chooser requests that a helper causes, and hands back
 * answers queued beforehand, so an answer must be queued before the call that uses it; the calls
 * here without one end as refused or cancelled. Drawing helpers paint into a memory DC whose
 * pixels are read back, and file helpers work on real files in a temporary folder.
 */
#include "desktop/ui/ui_utilities.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "desktop/ui/browse_for_file.h"
#include "desktop/ui/browse_for_folder.h"
#include "desktop/ui/colour_palettes.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/text.h"

namespace {

using ui::RGB;

// Gives each test a valid temporary folder, a visible owner window and three empty palette lists.
// The folder and its files go away with the fixture, so paths from MakeFile must not be used
// beyond the test.
class UiUtilitiesTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(owner_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, 100, 100}));
    }
    // The palette entries are freed here and not in the tests, because a failed ASSERT leaves a
    // test early while TearDown still runs. Tests that never fill the lists pass through here too,
    // so freeing an empty list has to work.
    void TearDown() override {
        DeleteListValues(&first_);
        DeleteListValues(&second_);
        DeleteListValues(&third_);
        GuiTest::TearDown();
    }
    QString MakeFile(const QString& name, QFileDevice::Permissions permissions) {
        const QString path = QDir(folder_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // Permissions are set after the file is written and closed, so they hold exactly as given,
        // whatever mode the file was created with.
        QFile::setPermissions(path, permissions);
        return path;
    }

    QTemporaryDir folder_;
    ui::Window owner_;
    CBrixList first_;
    CBrixList second_;
    CBrixList third_;
};

constexpr QFileDevice::Permissions kReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST_F(UiUtilitiesTest, SpreadPaletteSkipsOptionalEntriesOrRepeatsTheMiddle) {
    ASSERT_TRUE(BuildStandardPalettes(&first_, &second_, &third_));
    EXPECT_EQ(first_.GetCount(), 21);
    EXPECT_EQ(second_.GetCount(), 21);
    EXPECT_EQ(third_.GetCount(), 21);

    ui::COLORREF colours[25] = {};
    // 17 colours from 21 entries means that four must go, and the last entry must still end the
    // result.
    ASSERT_TRUE(SpreadPalette(colours, &first_, 17));
    // The first four optional entries (5, 7, 10 and 13) are left out.
    const ui::COLORREF expected17[17] = {
        RGB(132, 172, 221), RGB(241, 247, 254), RGB(235, 244, 254), RGB(234, 243, 254),
        RGB(231, 241, 254), RGB(227, 239, 254), RGB(226, 238, 254), RGB(221, 236, 254),
        RGB(219, 235, 254), RGB(214, 232, 254), RGB(212, 231, 254), RGB(211, 230, 254),
        RGB(209, 229, 254), RGB(208, 229, 254), RGB(207, 228, 254), RGB(222, 237, 254),
        RGB(132, 172, 221)};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(colours[i], expected17[i]) << i;

    // 25 colours need four more than the palette has. The middle entry, index 10, fills places 10
    // to 14; entry 9 stays where it was, entry 11 moves to place 15 and entry 20 to place 24.
    ASSERT_TRUE(SpreadPalette(colours, &first_, 25));
    for (int i = 10; i <= 14; ++i) EXPECT_EQ(colours[i], RGB(221, 236, 254)) << i;
    EXPECT_EQ(colours[9], RGB(223, 237, 254));
    EXPECT_EQ(colours[15], RGB(219, 235, 254));
    EXPECT_EQ(colours[24], RGB(132, 172, 221));

    // No target array, a count of zero and an empty palette are each refused with false.
    EXPECT_FALSE(SpreadPalette(nullptr, &first_, 5));
    EXPECT_FALSE(SpreadPalette(colours, &first_, 0));
    CBrixList empty;
    EXPECT_FALSE(SpreadPalette(colours, &empty, 5));
}

TEST_F(UiUtilitiesTest, GradientBarHasItsFrameAndRefusesTallBars) {
    ASSERT_TRUE(BuildStandardPalettes(&first_, &second_, &third_));
    ui::MemoryDC dc(30, 1100);
    // A bar 1001 high is over the limit. The refusal has to come before the first stroke, which
    // the white pixel below confirms.
    EXPECT_FALSE(DrawGradientBar(&dc, 0, 0, 20, 1001, &first_));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));  // nothing drawn
    ASSERT_TRUE(DrawGradientBar(&dc, 2, 3, 12, 24, &third_));
    KeepImage(dc.Image().copy(0, 0, 30, 30), "gradient_bar");
    EXPECT_EQ(dc.GetPixel(2, 3), RGB(255, 255, 255));     // corner
    EXPECT_EQ(dc.GetPixel(2, 10), RGB(165, 165, 165));    // left edge column
    // With the left edge at 2 and the right edge at 11, the argument 12 is the coordinate just
    // past the bar and not its width.
    EXPECT_EQ(dc.GetPixel(11, 10), RGB(165, 165, 165));   // right edge column
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(165, 165, 165));     // the inner corner dot
    // The bar starts at y = 3, so y = 5 is row 2 counted from zero.
    EXPECT_EQ(dc.GetPixel(6, 5), RGB(242, 242, 242));     // row 2's colour
    EXPECT_FALSE(DrawGradientBar(nullptr, 0, 0, 5, 5, &first_));
}

TEST_F(UiUtilitiesTest, GradientColourRunsFromTheFirstToTheSecond) {
    double r, g, b;
    // A step is the first colour minus the second, divided by the count: red (200 - 100) / 10 =
    // 10, green (100 - 200) / 10 = -10. GradientColourAt therefore subtracts steps, and at
    // position 5 red is 200 - 50 = 150 and green 100 + 50 = 150.
    ComputeGradientSteps(10, RGB(200, 100, 0), RGB(100, 200, 0), &r, &g, &b);
    EXPECT_DOUBLE_EQ(r, 10.0);
    EXPECT_DOUBLE_EQ(g, -10.0);
    EXPECT_EQ(GradientColourAt(10, RGB(200, 100, 0), RGB(100, 200, 0), 0, r, g, b), RGB(200, 100, 0));
    // Position 10 equals the count and gives exactly the second colour, so a run that includes
    // both ends has 11 positions.
    EXPECT_EQ(GradientColourAt(10, RGB(200, 100, 0), RGB(100, 200, 0), 10, r, g, b), RGB(100, 200, 0));
    EXPECT_EQ(GradientColourAt(10, RGB(200, 100, 0), RGB(100, 200, 0), 5, r, g, b), RGB(150, 150, 0));
}

TEST_F(UiUtilitiesTest, MailGoesAsAnEncodedMailtoUrl) {
    // Without an address nothing is opened, even though subject and body are there.
    EXPECT_FALSE(SendMailTo(CBrixString(""), CBrixString("s"), CBrixString("b")));
    EXPECT_TRUE(Scripted().opened_urls.empty());

    ASSERT_TRUE(SendMailTo(CBrixString("dev@example.org"), CBrixString("a&b?c"),
                           CBrixString("line one\r\nline two ü")));
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    const QByteArray url = Scripted().opened_urls[0].toEncoded();
    // The & and ? of the subject are escaped, as they would otherwise split the query. The line
    // break becomes %0D%0A and ü goes out as its two UTF-8 bytes, %C3%BC.
    EXPECT_EQ(url, "mailto:dev@example.org?subject=a%26b%3Fc&body=line%20one%0D%0Aline%20two%20%C3%BC");
    // An address cannot smuggle in header fields.
    ASSERT_TRUE(SendMailTo(CBrixString("x@example.org?cc=evil@example.org"), CBrixString(""),
                           CBrixString("")));
    // The ? and = of the address are escaped, so the whole text stays in the address part. Empty
    // subject and body add no query at all.
    EXPECT_EQ(Scripted().opened_urls[1].toEncoded(), "mailto:x@example.org%3Fcc%3Devil@example.org");
}

TEST_F(UiUtilitiesTest, ScriptsAndProgramsOpenOnlyAfterYes) {
    const QString text = MakeFile("notes.txt", kReadWrite);
    const QString script = MakeFile("setup.sh", kReadWrite);
    // This file has the execute bit but no extension, while the script and the launcher have a
    // telling extension but no execute bit. Either sign alone must bring up the question.
    const QString program = MakeFile("tool", kReadWrite | QFileDevice::ExeOwner);
    const QString launcher = MakeFile("app.desktop", kReadWrite);

    EXPECT_TRUE(ShellOpenFile(ui::FromQStringAnsi(text), &owner_));
    EXPECT_TRUE(Scripted().message_boxes.empty());
    for (const QString& runnable : {script, program, launcher}) {
        // Both records are cleared for each file, since the checks below count what this one file
        // caused.
        Scripted().opened_urls.clear();
        Scripted().message_boxes.clear();
        // No answer is queued yet, so the question goes without a yes and the file must stay
        // closed.
        EXPECT_FALSE(ShellOpenFile(ui::FromQStringAnsi(runnable), &owner_)) << runnable.toStdString();
        ASSERT_EQ(Scripted().message_boxes.size(), 1u);
        // The mask ignores other flags, such as an icon. MB_DEFBUTTON2 makes No the default
        // button, so a stray Enter does not start the file.
        EXPECT_EQ(Scripted().message_boxes[0].flags & (ui::MB_YESNO | ui::MB_DEFBUTTON2),
                  ui::MB_YESNO | ui::MB_DEFBUTTON2);
        EXPECT_TRUE(Scripted().opened_urls.empty());
        Scripted().QueueMessageBoxAnswer(ui::IDYES);
        EXPECT_TRUE(ShellOpenFile(ui::FromQStringAnsi(runnable), &owner_));
        ASSERT_EQ(Scripted().opened_urls.size(), 1u);
        EXPECT_EQ(Scripted().opened_urls[0].toLocalFile(), runnable);
    }
}

TEST_F(UiUtilitiesTest, ShellOpenFileTakesWebAndMailUrlsOnly) {
    EXPECT_TRUE(ShellOpenFile(CBrixString("https://example.org/a?b=c"), nullptr));
    EXPECT_TRUE(ShellOpenFile(CBrixString("mailto:dev@example.org"), nullptr));
    EXPECT_FALSE(ShellOpenFile(CBrixString("ftp://example.org/x"), nullptr));
    EXPECT_FALSE(ShellOpenFile(CBrixString("/no/such/file"), nullptr));
    EXPECT_FALSE(ShellOpenFile(CBrixString(""), nullptr));
    // Only the https and mailto calls reached the desktop; the three refused ones opened nothing.
    EXPECT_EQ(Scripted().opened_urls.size(), 2u);
}

TEST_F(UiUtilitiesTest, AttachmentsAreWrittenForTheOwnerOnly) {
    const QString path = QDir(folder_.path()).filePath("report.sh");
    const uint8_t data[] = {'e', 'c', 'h', 'o'};
    ASSERT_TRUE(WriteAttachmentFile(ui::FromQStringAnsi(path), data, sizeof(data)));
    struct stat info {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
    // The mask strips the file type bits from st_mode. The exact match means no access for group
    // and others, and no execute bit even though the name ends in .sh.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 4);
    EXPECT_FALSE(WriteAttachmentFile(CBrixString(""), data, sizeof(data)));
}

TEST_F(UiUtilitiesTest, ClipboardTextIsWholeUtf16) {
    // The harness starts with an empty clipboard, and reading it then yields an empty string.
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_TRUE(GetClipboardText().IsEmpty());
    EXPECT_FALSE(CopyTextToClipboard(&owner_, CBrixString("")));
    // The four escaped bytes are one UTF-8 character that takes two UTF-16 units. Text that went
    // through a single-byte code page, or was cut between the two units, would not come back
    // equal.
    ASSERT_TRUE(CopyTextToClipboard(&owner_, CBrixString("Grüße \xF0\x9F\x98\x80")));
    EXPECT_TRUE(ClipboardHasText());
    const CBrixString text = GetClipboardText();
    EXPECT_TRUE(text.IsWide());
    EXPECT_EQ(ui::ToQString(text), QString::fromUtf8("Grüße \xF0\x9F\x98\x80"));
}

TEST_F(UiUtilitiesTest, HelpOpensTheShippedTopicPage) {
    const QString page = MakeFile("4711.html", kReadWrite);
    MakeFile("index.html", kReadWrite);
    const CBrixString help = ui::FromQStringAnsi(folder_.path());
    ASSERT_TRUE(ShowHtmlHelp(help, 4711));
    EXPECT_EQ(Scripted().opened_urls.back().toLocalFile(), page);
    ASSERT_TRUE(ShowHtmlHelp(help, 0));
    EXPECT_TRUE(Scripted().opened_urls.back().toLocalFile().endsWith("index.html"));
    // No 12.html was made, so the call fails; it does not fall back to index.html, which only
    // topic 0 asks for.
    EXPECT_FALSE(ShowHtmlHelp(help, 12));
    EXPECT_FALSE(ShowHtmlHelp(CBrixString(""), 1));
}

TEST_F(UiUtilitiesTest, FileChoosersRecordTheirChoices) {
    CBrowseForFile browse;
    EXPECT_TRUE(browse.BrowseForOpen(CBrixString("All|*.*"), false).IsEmpty());
    EXPECT_TRUE(Scripted().chooser_requests.empty());  // no owner, no chooser

    browse.owner_window = &owner_;
    Scripted().QueueOpenFiles({"/data/one.txt"});
    // A single choice comes back as its full path. With two or more files, as below, the result is
    // only their folder with a closing slash, and callers must take the files from chosen_files.
    EXPECT_EQ(ui::ToQString(browse.BrowseForOpen(CBrixString("All|*.*"), true)), "/data/one.txt");
    EXPECT_EQ(browse.chosen_files.GetCount(), 1);
    EXPECT_EQ(ui::ToQString(browse.last_chosen_path), "/data/one.txt");

    Scripted().QueueOpenFiles({"/data/a.txt", "/data/b.txt"});
    EXPECT_EQ(ui::ToQString(browse.BrowseForOpen(CBrixString("All|*.*"), true)), "/data/");
    EXPECT_EQ(browse.chosen_files.GetCount(), 2);
    EXPECT_TRUE(browse.BrowseForOpen(CBrixString("All|*.*"), true).IsEmpty());  // cancelled
    // A cancelled chooser also empties the list, so the two files of the call before cannot be
    // mistaken for a new choice.
    EXPECT_EQ(browse.chosen_files.GetCount(), 0);

    // A proposed name of 300 characters reaches the chooser cut to 255.
    browse.initial_file_name = CBrixString(std::string(300, 'n').c_str());
    Scripted().QueueSaveFile("/data/out.pdf");
    EXPECT_EQ(ui::ToQString(browse.BrowseForSave(CBrixString("PDF|*.pdf"), nullptr, true)),
              "/data/out.pdf");
    EXPECT_EQ(Scripted().chooser_requests.back().file_name.size(), 255);
    EXPECT_TRUE(Scripted().chooser_requests.back().confirm_overwrite);

    // A PDF keeps the extension it has in any letter case and gets one
    // where it has none.
    const struct {
        const char* chosen;
        const char* named;
    } pdfs[] = {
        {"/data/schema.PDF", "/data/schema.PDF"}, {"/data/report.Pdf", "/data/report.Pdf"},
        {"/data/report", "/data/report.pdf"},     {"/data/my.pdf.notes", "/data/my.pdf.notes.pdf"},
        {"/data/pdf", "/data/pdf.pdf"},           {"/data/a.pdfa", "/data/a.pdfa.pdf"},
    };
    // Only the ending after the last dot counts: my.pdf.notes and a.pdfa get .pdf added, and so
    // does the bare name pdf, which has no dot.
    for (const auto& pdf : pdfs) {
        Scripted().QueueSaveFile(QString::fromUtf8(pdf.chosen));
        EXPECT_EQ(ui::ToQString(browse.BrowseForPdfSave(CBrixString("Publish"))), pdf.named);
        EXPECT_EQ(Scripted().chooser_requests.back().title, "Publish");
    }
    EXPECT_TRUE(browse.BrowseForPdfSave(CBrixString("Publish")).IsEmpty());  // cancelled

    CBrowseForFolder folder;
    folder.owner_window = &owner_;
    folder.title_text = CBrixString("Pick");
    Scripted().QueueFolder("/data/backups");
    // The chooser gives no closing slash; Browse adds it to both its result and chosen_folder, so
    // a file name can be appended directly.
    EXPECT_EQ(ui::ToQString(folder.Browse()), "/data/backups/");
    EXPECT_EQ(ui::ToQString(folder.chosen_folder), "/data/backups/");
    EXPECT_EQ(Scripted().chooser_requests.back().title, "Pick");
}

TEST_F(UiUtilitiesTest, DatesBecomeFields) {
    SYSTEMTIME t{};
    // Whole days count from 30 December 1899 and the fraction is the time of day: 2 is 1 January
    // 1900 and .5 is noon. Weekdays count from Sunday as 0.
    ASSERT_TRUE(DateToSystemTime(2.5, &t));
    EXPECT_EQ(t.wYear, 1900);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wHour, 12);
    EXPECT_EQ(t.wDayOfWeek, 1);  // a Monday
    ASSERT_TRUE(DateToSystemTime(45000.75, &t));  // 2023-03-15 18:00, a Wednesday
    EXPECT_EQ(t.wYear, 2023);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 15);
    EXPECT_EQ(t.wHour, 18);
    EXPECT_EQ(t.wDayOfWeek, 3);
    // This day number lies beyond the year 9999 and is refused.
    EXPECT_FALSE(DateToSystemTime(3000000.0, &t));
}

TEST_F(UiUtilitiesTest, FramesAndTextMeasures) {
    ui::MemoryDC dc(20, 20);
    ASSERT_TRUE(DrawBottomLineBorder(&dc, ui::Rect{0, 0, 10, 10}, RGB(169, 177, 184)));
    // Right and bottom of a Rect lie outside it, so the last row of 0 to 10 is y = 9.
    EXPECT_EQ(dc.GetPixel(5, 9), RGB(169, 177, 184));
    EXPECT_EQ(dc.GetPixel(0, 5), RGB(255, 255, 255));
    // The fresh DC is white, and the white side columns of the next border would not show on it;
    // black ground makes them provable.
    dc.FillSolidRect(ui::Rect{0, 0, 20, 20}, RGB(0, 0, 0));
    ASSERT_TRUE(DrawWindowBorderWithHighlight(&dc, ui::Rect{0, 0, 10, 10}, RGB(9, 9, 9)));
    EXPECT_EQ(dc.GetPixel(0, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(9, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 0), RGB(9, 9, 9));
    EXPECT_EQ(dc.GetPixel(5, 9), RGB(9, 9, 9));
    ASSERT_TRUE(DrawWindowBorder(&dc, ui::Rect{0, 0, 20, 20}, RGB(1, 1, 1), 3));
    EXPECT_EQ(dc.GetPixel(2, 10), RGB(1, 1, 1));
    // A horizontal line covers exactly its length and keeps the pen.
    const ui::Pen pen = dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, RGB(7, 7, 7)});
    // Six pixels from x = 8 cover 8 to 13, so 7 and 14 must keep the black ground.
    ASSERT_TRUE(DrawHorizontalLine(&dc, 8, 12, 6, RGB(200, 10, 10)));
    EXPECT_EQ(dc.GetPixel(8, 12), RGB(200, 10, 10));
    EXPECT_EQ(dc.GetPixel(13, 12), RGB(200, 10, 10));
    EXPECT_EQ(dc.GetPixel(14, 12), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(7, 12), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPen().colour, RGB(7, 7, 7));
    dc.SelectPen(pen);
    EXPECT_FALSE(DrawHorizontalLine(nullptr, 0, 0, 5, RGB(0, 0, 0)));

    EXPECT_EQ(GetTextWidth(nullptr, "x"), 0);
    EXPECT_GT(GetTextWidth(&dc, "ü"), 0);
    // ü is two bytes in the UTF-8 string but one UTF-16 unit; equal widths show that the string is
    // measured by characters and not by bytes.
    EXPECT_EQ(GetCharWidth(&dc, u'ü'), GetTextWidth(&dc, "ü"));
    const int32_t width = GetTextWidth(&dc, "Hello");
    // The margin of 4 is taken once, not on each side: width + 4 just fits and one pixel less does
    // not. Without a DC nothing can be measured and the text counts as fitting.
    EXPECT_TRUE(TextFitsInRect(&dc, CBrixString("Hello"), ui::Rect{0, 0, width + 4, 10}, 4));
    EXPECT_FALSE(TextFitsInRect(&dc, CBrixString("Hello"), ui::Rect{0, 0, width + 3, 10}, 4));
    EXPECT_TRUE(TextFitsInRect(nullptr, CBrixString("Hello"), ui::Rect{}, 0));
}

TEST_F(UiUtilitiesTest, CursorAndDpiComeFromTheDesktopServices) {
    const ui::Rect window = owner_.GetWindowRect();
    // Cursor positions are screen coordinates, so they are built from the window rectangle and not
    // from the client area.
    Scripted().SetCursorPos(ui::Point{window.left + 5, window.top + 5});
    EXPECT_TRUE(IsCursorOverWindow(&owner_));
    Scripted().SetCursorPos(ui::Point{window.right + 5, window.top + 5});
    EXPECT_FALSE(IsCursorOverWindow(&owner_));
    EXPECT_FALSE(IsCursorOverWindow(nullptr));
    EXPECT_EQ(GetScreenDpiY(), 96);
    EXPECT_TRUE(RepaintWindowNow(&owner_));
}

}  // namespace
