#include "desktop/ui/field_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/edit.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window_styles.h"

namespace ui {
namespace {

std::string Bytes(const CBrixString& text) {
    CBrixString copy(text);
    return std::string(copy.GetAnsi(), static_cast<size_t>(copy.GetLength()));
}

class FieldTextTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 400, 300}));
        ASSERT_TRUE(edit_.CreateControl(&parent_, 11, WS_CHILD | WS_VISIBLE | ES_MULTILINE,
                                        Rect{5, 5, 300, 200}, CBrixString("")));
    }
    Window parent_;
    Edit edit_;
};

// A multi-line field filled with a stored text, then edited (or not): what
// OK sends. Untouched, and typed back to what it showed, the field gives
// the stored text whatever form its line breaks and end had; any other
// text, a deleted blank at the end too, is the typed text trimmed.
TEST_F(FieldTextTest, AFieldHoldingWhatItShowedSendsTheStoredTextAndAnyEditTheTrimmedTyping) {
    const struct {
        const char* name;
        const char* stored;
        // Applied to what the field shows; null: left alone.
        std::string (*edit)(const std::string& shown);
        const char* sent;
    } cases[] = {
        {"untouched, CRLF and a blank after the last line", "first line\r\nsecond line \r\n",
         nullptr, "first line\r\nsecond line \r\n"},
        {"a letter typed and erased", "one\r\ntwo", [](const std::string& s) { return s; },
         "one\r\ntwo"},
        {"the stored trailing blank deleted", "Spring sprint ",
         [](const std::string& s) { return s.substr(0, s.size() - 1); }, "Spring sprint"},
        {"a blank typed at the end", "Importer", [](const std::string& s) { return s + " "; },
         "Importer"},
        {"a word changed", "old text \n",
         [](const std::string&) { return std::string("new text \n"); }, "new text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownFieldText shown = ShowFieldText(&edit_, CBrixString(c.stored));
        if (c.edit != nullptr)
            edit_.SetWindowText(CBrixString(c.edit(Bytes(edit_.GetWindowText())).c_str()));
        EXPECT_EQ(Bytes(SentFieldText(&edit_, shown)), c.sent);
    }
}

}  // namespace
}  // namespace ui
