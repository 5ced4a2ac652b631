#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"

// The numbers a program gives its message box: the dialog template, the
// three buttons, the four icon bitmaps and the string ids of the button
// captions. Both desktop programs use the one dialog with their own numbers.
struct MessageBoxResources {
    int32_t template_id;
    int32_t buttons[3];  // first, second, third from the left
    int32_t warning_icon;
    int32_t information_icon;
    int32_t question_icon;
    int32_t error_icon;
    int32_t ok_text;
    int32_t cancel_text;
    int32_t yes_text;
    int32_t no_text;
};

// The program's own message box: the text wrapped into lines beside one
// icon, with the buttons and default button that the message-box flags name.
// DoModal returns the code of the pressed button (IDOK, IDCANCEL, IDYES,
// IDNO); closing it any other way returns IDOK. With a frame set it is on
// the frame's list of open dialogs: a lost connection closes it with the
// answer that goes ahead with nothing (Cancel, or No without Cancel).
class CMessageBoxDialog : public CClientNonResizableDialog {
public:
    static constexpr int32_t kMaximumWidth = 600;

    CMessageBoxDialog(const MessageBoxResources& resources, ui::Window* owner);

    void SetMessage(const CBrixString& text) { message_ = text; }
    void SetCaption(const CBrixString& caption) { caption_ = caption; }
    void SetStyle(uint32_t style) { style_ = style; }

    // The bitmap id of the icon the style names.
    int32_t GetIconId() const;
    // The button (0, 1 or 2) that starts as the default one.
    int32_t GetDefaultButtonIndex() const;
    // The message cut into lines no wider than the usable width.
    bool WrapMessage();
    const std::vector<QString>& GetLines() const { return lines_; }
    ui::Button& GetButton(int32_t index) { return buttons_[index]; }
    const ui::Font& GetTextFont() const { return font_; }

    bool OnInitDialog() override;
    void OnCancel() override;
    bool OnConnectionLost() override;
    bool OnCommand(int32_t id, int32_t code) override;
    // A button's underlined letter answers without Alt ("Y" for "&Yes"),
    // as message boxes do: nothing in the box takes typed letters.
    bool FilterKeyMessage(const ui::KeyMessage& key) override;
    void OnPaint(ui::DC& dc) override;
    // The message as one part.
    std::vector<ui::ShownPart> GetShownParts() const override;

private:
    void SetUpButtons();
    void PlaceButtons();
    int32_t ButtonResult(int32_t index) const;

    const MessageBoxResources& resources_;
    ui::Button buttons_[3];
    QImage icon_;
    ui::Font font_;
    CBrixString message_;
    CBrixString caption_;
    std::vector<QString> lines_;
    uint32_t style_ = 0x40;
    int32_t lines_height_ = 0;
};
