/*
 * Checks how the editor fetches a stored text's pictures from the server and places them among the
 * lines. A second user's session creates an item and uploads attachments to it; the editor, owned
 * by the logged-in client's frame, then loads them by a layout string of attachment ids and lines.
 * Each picture has its own width, so a list of widths shows which ones are displayed and in what
 * order. The loads run one after another on the same editor, so each also shows what becomes of
 * the pictures from the load before.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/testing/seeded_client_fixture.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"

namespace {

// The pictures of a stored text come from the attachments of its item on
// the real server, as the client's frame fetches them.
class PictureLoadingTest : public SeededClientTest {
protected:
    // The editor goes before the window it was created in, and both go before the base class tears
    // down what they rely on, such as the frame the editor points to.
    void TearDown() override {
        editor_.reset();
        parent_.reset();
        SeededClientTest::TearDown();
    }

    void OpenEditor() {
        parent_ = std::make_unique<ui::Window>();
        ASSERT_TRUE(parent_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, 620, 440}));
        editor_ = std::make_unique<CTextEditor>();
        editor_->SetOwnerFrame(frame_.get());
        editor_->SetNoToolBar(true);
        ASSERT_TRUE(editor_->Create(parent_.get(), 100));
        editor_->MoveWindow(ui::Rect{0, 0, 600, 400});
        ProcessEvents(10);
    }

    // The bytes of a PNG picture of the given width.
    std::vector<uint8_t> PngBytes(int width) {
        // The width is the picture's identity in these tests and also names its file, so each
        // picture needs a width of its own.
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        const QString path = folder_.filePath(QStringLiteral("p%1.png").arg(width));
        EXPECT_TRUE(image.save(path, "PNG"));
        std::ifstream in(path.toStdString(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    int64_t Upload(CClientInterface& client, const std::string& name,
                   const std::vector<uint8_t>& bytes) {
        CClientDataItemExternalFileRef attachment;
        attachment.ItemID = item_id_;
        attachment.DisplayFilename = CBrixString(name.c_str());
        attachment.DisplayType = 0;
        attachment.OriginalFileSize = static_cast<int64_t>(bytes.size());
        attachment.Data = new uint8_t[bytes.size()];
        std::memcpy(attachment.Data, bytes.data(), bytes.size());
        // The id is read from the record after the call has succeeded. Any result other than 0
        // becomes -1, which the test checks for.
        return client.AddItemAttachment(attachment, true) == 0 ? attachment.ID : -1;
    }

    // The widths of the shown pictures in chain order.
    std::vector<int32_t> ShownWidths() {
        std::vector<int32_t> widths;
        CTextEditControl& control = editor_->GetEditControl();
        for (auto* entry = control.GetFirstEntry(); entry != nullptr; entry = entry->next) {
            // Image entries that are in the chain but not shown are passed over.
            if (entry->kind == CTextEditDisplayEntryBase::kImageKind &&
                static_cast<CTextEditDisplayEntryImage*>(entry)->shown) {
                widths.push_back(static_cast<CTextEditDisplayEntryImage*>(entry)->picture.GetWidth());
            }
        }
        return widths;
    }

    static CBrixString Layout(const std::vector<std::pair<int64_t, int32_t>>& records) {
        std::string text;
        for (const auto& [id, line] : records) {
            // Records are joined by "#" and their fields by "_": {7, 0} and {9, 1} become
            // "7_0_4#9_1_4". The closing 4 is the horizontal offset, which the test finds again in
            // the loaded entry.
            if (!text.empty()) text += "#";
            text += std::to_string(id) + "_" + std::to_string(line) + "_4";
        }
        return CBrixString(text.c_str());
    }

    QTemporaryDir folder_;
    int64_t item_id_ = -1;
    std::unique_ptr<ui::Window> parent_;
    std::unique_ptr<CTextEditor> editor_;
};

TEST_F(PictureLoadingTest, PicturesShowAtTheirLinesUntilOneCannotBeRead) {
    LogInAs(seeded_.a);
    // Another user's session uploads: one user holds one session.
    auto client = seeded_.LogOn(seeded_.c);
    ASSERT_TRUE(client);
    CClientDataItem item;
    item.Summary = CBrixString("Pictures in the description");
    item.ProductID = seeded_.p1;
    item.ItemTypeID = seeded_.Catalogue().item_type_ids.at(0);
    ASSERT_EQ(client->AddItem(item), 0);
    // Upload attaches to item_id_, so this has to be set before the first upload.
    item_id_ = item.ID;
    const int64_t first = Upload(*client, "first.png", PngBytes(11));
    const int64_t second = Upload(*client, "second.png", PngBytes(22));
    const int64_t third = Upload(*client, "third.png", PngBytes(33));
    const std::string not_image = "plain words, not a picture";
    // The name ends in .png although the bytes are text, so only the content can give it away.
    const int64_t words = Upload(*client, "words.png", {not_image.begin(), not_image.end()});
    ASSERT_TRUE(first != -1 && second != -1 && third != -1 && words != -1);

    OpenEditor();
    CTextEditControl& control = editor_->GetEditControl();
    control.SetText(CBrixString("one\r\ntwo\r\nthree\r\nfour"));
    ASSERT_TRUE(control.LoadImages(item_id_, -1, Layout({{first, 0}, {second, 1}, {third, 2}})));
    EXPECT_EQ(ShownWidths(), (std::vector<int32_t>{11, 22, 33}));
    CTextEditDisplayEntryImage* loaded = control.FindImageEntry(second);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->layout.horizontal_offset, 4);
    EXPECT_TRUE(CBrixString(loaded->name) == CBrixString("second.png"));
    ASSERT_EQ(loaded->previous->kind, CTextEditDisplayEntryBase::kTextKind);
    EXPECT_EQ(static_cast<CTextEditDisplayEntryText*>(loaded->previous)->line_number, 1);
    EXPECT_EQ(control.GetCaretPosition(), (TextEditPosition{0, 0}));

    // Data that is not a picture stops the loading there.
    EXPECT_FALSE(control.LoadImages(item_id_, -1, Layout({{first, 0}, {words, 1}, {third, 2}})));
    EXPECT_EQ(ShownWidths(), (std::vector<int32_t>{11}));

    // A picture gone from the server is left out; the others still show.
    ASSERT_EQ(client->DeleteItemAttachment(item_id_, -1, second), 0);
    // Unlike unreadable data, a missing attachment neither stops the loading nor makes it report
    // failure.
    EXPECT_TRUE(control.LoadImages(item_id_, -1, Layout({{first, 0}, {second, 1}, {third, 2}})));
    EXPECT_EQ(ShownWidths(), (std::vector<int32_t>{11, 33}));

    // A text without pictures takes the previous text's pictures away.
    EXPECT_FALSE(control.LoadImages(item_id_, -1, CBrixString()));
    EXPECT_TRUE(ShownWidths().empty());
    EXPECT_EQ(control.GetFirstImageEntry(), nullptr);
    // Closes the walk that GetFirstImageEntry began, even though it found no entry.
    control.EndImageWalk();
}

}  // namespace
