// The item report against the seeded server, read back with poppler's tools.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "client/items/item_link_editor.h"
#include "client/items/item_report.h"
#include "client/shell/client_text_edit_frame.h"
#include "client/textedit/text_editor.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"
#include "item_details_fixture.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/services.h"

namespace {

// Loads an item into the dialog's editors, writes its report as a PDF and reads back the pages,
// size, text, fonts and pictures. Open fills sources_ with plain pointers to the item and controls
// that the fixture owns, so a test can still change an editor before the report reads it. Publish
// takes its path from a queued save dialog and opens the result, while Write is given the path
// directly.
class ItemReportTest : public ItemDetailsTest {
protected:
    void TearDown() override {
        // The controls were created on Host() and hold the frame, both from the base fixture, so
        // they go before its TearDown.
        description_.reset();
        steps_.reset();
        links_.reset();
        ItemDetailsTest::TearDown();
    }

    // The dialog's texts and links for the item, as the dialog shows them.
    void Open(int64_t item_id, bool with_links = false) {
        item_ = Fetch(item_id);
        description_ = MakeEditor(22005, item_->Description);
        steps_ = MakeEditor(22013, item_->StepsToReproduce);
        // Starting from a fresh struct leaves the links at their default unless with_links asks
        // for them.
        sources_ = ItemReportSources{};
        sources_.frame = frame_.get();
        sources_.owner = Host();
        sources_.item = item_.get();
        sources_.summary = item_->Summary;
        sources_.description = description_.get();
        sources_.steps = steps_.get();
        if (with_links) {
            links_ = std::make_unique<CItemLinkEditor>();
            links_->SetMainFrame(frame_.get());
            links_->SetItem(item_.get());
            ASSERT_TRUE(links_->Create(Host(), 22080));
            links_->LoadLinks();
            sources_.links = links_.get();
        }
    }

    std::unique_ptr<CTextEditor> MakeEditor(int32_t id, const CBrixString& text) {
        auto editor = std::make_unique<CTextEditor>();
        // Both frames are set before Create, and the text is set only once the control exists and
        // has a size.
        editor->SetOwnerFrame(frame_.get());
        editor->SetMainFrame(&text_frame_);
        EXPECT_TRUE(editor->Create(Host(), id));
        editor->MoveWindow(ui::Rect{0, 0, 500, 300});
        editor->SetText(text);
        return editor;
    }

    std::string Path(const std::string& name) { return folder_.filePath(QString::fromStdString(name)).toStdString(); }

    // The first page's width and height as pdfinfo reports them.
    static std::pair<double, double> PageSize(const std::string& pdf) {
        double width = 0;
        double height = 0;
        // Reads the two numbers from a text such as "595 x 842 pts". If nothing matches, both stay
        // 0 and the size checks fail.
        std::sscanf(pdf_readers::ReadInfo(pdf).page_size.c_str(), "%lf x %lf", &width, &height);
        return {width, height};
    }

    CClientTextEditFrame text_frame_{nullptr};
    std::unique_ptr<CClientDataItem> item_;
    std::unique_ptr<CTextEditor> description_;
    std::unique_ptr<CTextEditor> steps_;
    std::unique_ptr<CItemLinkEditor> links_;
    ItemReportSources sources_;
    QTemporaryDir folder_;
};

TEST_F(ItemReportTest, ASummaryAndADescriptionFillOneA4PageInCarlito) {
    LogInAs(UserA());
    const int64_t id = NewItem("Report one page");
    Open(id);
    // This text is never saved to the item, so finding it in the PDF shows that the report reads
    // the editor and not the stored description.
    description_->SetText("Unsaved words typed in the dialog");
    const std::string pdf = Path("one.pdf");
    Scripted().QueueSaveFile(QString::fromStdString(pdf));

    ASSERT_TRUE(CItemReport(sources_).Publish());
    EXPECT_EQ(pdf_readers::ReadInfo(pdf).pages, 1);
    const auto [width, height] = PageSize(pdf);
    EXPECT_DOUBLE_EQ(width, 595.0);
    EXPECT_NEAR(height, 842.0, 0.01);
    const std::string text = pdf_readers::ReadText(pdf);
    for (const char* expected : {"Item Definition", "Summary", "Report one page", "Description",
                                 "Unsaved words typed in the dialog", "Page 1", "P1"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
    EXPECT_EQ(text.find("Steps to Reproduce"), std::string::npos) << "no steps, no section";
    bool carlito = false;
    for (const pdf_readers::FontRow& font : pdf_readers::ReadFonts(pdf)) {
        // The name is searched, not compared, because an embedded subset font carries a prefix, as
        // in "ABCDEF+Carlito".
        carlito |= font.name.find("Carlito") != std::string::npos;
    }
    EXPECT_TRUE(carlito);
    // Success shows as one opened document and no message. The unwritable path below gives the
    // reverse.
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ItemReportTest, AWideDescriptionWidensThePageInA4Proportion) {
    LogInAs(UserA());
    Open(NewItem("Report wide"));
    CBrixImage wide;
    // 900 is wider than the 595 points of A4, so the picture cannot fit unless the page grows.
    ASSERT_TRUE(wide.Create(900, 40));
    const std::string picture = Path("wide.png");
    ASSERT_TRUE(CBrixImagePNGUtility().EncodeToFile(CBrixString(picture.c_str()), wide));
    description_->GetEditControl().PlaceCaret(0, 0);
    ASSERT_TRUE(description_->GetEditControl().InsertPictureFile(CBrixString(picture.c_str())));

    CItemReport report(sources_);
    const std::string pdf = Path("wide.pdf");
    ASSERT_TRUE(report.Write(CBrixString(pdf.c_str())));
    const auto [width, height] = PageSize(pdf);
    EXPECT_GE(width, 900.0);
    // The height grows with the width: a page 900 wide is about 1274 high, since 900 * 842 / 595 =
    // 1273.6.
    EXPECT_NEAR(height / width, 842.0 / 595.0, 0.001);
    EXPECT_EQ(pdf_readers::ReadImages(pdf).size(), 1u);
}

// A dialog as wide as a large screen lays its description out as wide: the
// report wraps the text to A4 instead of following the dialog.
TEST_F(ItemReportTest, AWideDialogLeavesThePageA4AndTheTextWrapsToIt) {
    LogInAs(UserA());
    Open(NewItem("Report from a wide dialog"));
    description_->MoveWindow(ui::Rect{0, 0, 1597, 300});
    std::string words;
    // The numbers make each word unique, so the words found on one line tell how long that line
    // is. The words looked up below are not the beginning of another one, as word12 would be of
    // word120.
    for (int i = 1; i <= 120; ++i) words += "word" + std::to_string(i) + " ";
    description_->SetText(CBrixString(words.c_str()));

    const std::string pdf = Path("wide-dialog.pdf");
    ASSERT_TRUE(CItemReport(sources_).Write(CBrixString(pdf.c_str())));
    const auto [width, height] = PageSize(pdf);
    EXPECT_DOUBLE_EQ(width, 595.0);
    EXPECT_NEAR(height, 842.0, 0.01);
    const std::string text = pdf_readers::ReadText(pdf);
    for (const char* word : {"word60", "word99", "word120"}) {
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
    }
    // An A4 line holds a dozen of the words, not the dialog's three dozen.
    const size_t last = text.find("word120");
    // Finds the line break before word120. If there were none, npos + 1 wraps to 0 and the line
    // would start with the text.
    const size_t line = text.rfind('\n', last);
    // word100 stands 20 words before word120, so a line three dozen words long would hold both and
    // a line of a dozen cannot.
    EXPECT_EQ(text.substr(line + 1, last - line).find("word100"), std::string::npos) << text;
}

TEST_F(ItemReportTest, StepsAndLinksEachStartAPage) {
    LogInAs(UserA());
    // The seeded item has steps and a link to a P2 item.
    Open(Seed().p1_items[0], true);
    // Without a link there would be no links section to look for on the third page.
    ASSERT_GT(links_->GetDisplay().GetDisplayCount(), 0);
    const std::string pdf = Path("three.pdf");

    ASSERT_TRUE(CItemReport(sources_).Write(CBrixString(pdf.c_str())));
    // One page for the summary and description, one for the steps and one for the links.
    EXPECT_EQ(pdf_readers::ReadInfo(pdf).pages, 3);
    EXPECT_NE(pdf_readers::ReadText(pdf, 2).find("Steps to Reproduce"), std::string::npos);
    EXPECT_NE(pdf_readers::ReadText(pdf, 3).find("Item Links"), std::string::npos);
    EXPECT_NE(pdf_readers::ReadText(pdf, 3).find("Page 3"), std::string::npos);
}

TEST_F(ItemReportTest, AnUnwritablePathIsReportedWithIt) {
    LogInAs(UserA());
    Open(NewItem("Report nowhere"));
    // Files cannot be created under /proc, even by root, so the write fails whoever runs the test.
    Scripted().QueueSaveFile(QStringLiteral("/proc/korvane/item.pdf"));

    EXPECT_FALSE(CItemReport(sources_).Publish());
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"The publish of the item to '/proc/korvane/item.pdf' failed."}));
    EXPECT_TRUE(Scripted().opened_urls.empty());
}

}  // namespace
