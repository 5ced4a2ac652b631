#pragma once

#include <memory>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/testing/gui_harness.h"

// A rich text edit control without a window, laid out on a page of the
// given size.
class TextEditFixture : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        control_ = std::make_unique<CTextEditControl>();
        control_->SetPageRectangle(ui::Rect{0, 0, 400, 300});
    }
    void TearDown() override {
        control_.reset();
        GuiTest::TearDown();
    }

    CTextEditControl& control() { return *control_; }
    CTextFontManager& fonts() { return control_->GetFonts(); }
    CTextEditDisplayEntryText* Line(int32_t n) { return control_->GetLine(n); }
    static CBrixString Ascii(const char* text) { return CBrixString(text); }
    static std::string Bytes(CBrixString text) { return std::string(text.GetAnsi()); }

    std::unique_ptr<CTextEditControl> control_;
};
