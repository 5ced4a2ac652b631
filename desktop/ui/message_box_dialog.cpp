/*
 * Shows a message with an icon and one to three buttons, all chosen from the bits of style_.
 * OnInitDialog does the layout in a fixed order: font, buttons, wrapped lines, window size, button
 * places, then default button and focus. The wrapped lines_ are shared by the sizing, OnPaint and
 * GetShownParts. A button's enabled state marks it as part of this box, and clicks and mnemonic
 * keys both test it before ButtonResult turns the button's index into the dialog's result.
 */
#include "desktop/ui/message_box_dialog.h"

#include <algorithm>

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"
#include "platform/ui/title_bar.h"

namespace {

constexpr int32_t kUsableWidthMargin = 104;
constexpr int32_t kIconSpot = 12;
constexpr int32_t kIconSize = 32;
// The icon ends at 12 + 32 = 44, which leaves 24 pixels before the text.
constexpr int32_t kMessageLeft = 68;
constexpr int32_t kButtonGap = 12;
// The sizes below count the title bar and frame, which the window manager
// puts around the client area here: that much less is the client's.
constexpr int32_t kCaptionAndFrameHeight = 30;

// True as soon as one UTF-16 unit lies outside ASCII: "é" is 233, above 127.
bool NeedsWideFont(const CBrixString& text) {
    const QString q = ui::ToQString(text);
    return std::any_of(q.begin(), q.end(), [](QChar c) { return c.unicode() > 127; });
}

// WrapMessage splits at LF only, so a CRLF message leaves a CR at the end of each piece, which is
// dropped here. TABs are removed, not replaced by blanks.
QString WithoutControlBreaks(QString line) {
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\t'));
    return line;
}

// The UTF-16 units of the character at i: two for a surrogate pair.
int CharacterUnits(const QString& text, int i) {
    // A high surrogate without its partner counts as one unit, so a caller stepping by this result
    // still moves on and stays within the text.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                            : 1;
}

// Where a paragraph wider than width breaks: the index of the last UTF-16
// unit of its first line, never inside a character.
int BreakIndex(const QString& text, const ui::Font& font, int32_t width) {
    // With characters 10 wide and width 50, "one two" reaches 50 at the "t" (index 4). That is
    // inside a word, so the blank at index 3 is returned: the first line is "one " and "two"
    // remains.
    int32_t sum = 0;
    for (int i = 0; i < text.size();) {
        const int units = CharacterUnits(text, i);
        const int last = i + units - 1;
        sum += font.GetTextWidth(text.mid(i, units));
        if (sum < width) {
            i += units;
            continue;
        }
        const bool inner = i > 0 && last < text.size() - 1;
        if (inner && text[i] != QLatin1Char(' ') && text[last + 1] != QLatin1Char(' ')) {
            const int space = text.lastIndexOf(QLatin1Char(' '), i);
            // A blank at index 0 does not count, as breaking there would give a line holding
            // nothing but that blank.
            if (space > 0) {
                return space;
            }
        }
        // Either the break already falls at a blank or the end of the text, or the word has no
        // blank before it and is split after this character. The result is at least 0, so
        // WrapMessage takes at least one unit each time and its loop ends.
        return last;
    }
    // Reached when the widths added one by one stay below width, though the text measured as a
    // whole was wider; it is then taken as one line.
    return static_cast<int>(text.size()) - 1;
}

// The virtual key of the caption's underlined letter ("&Yes": 'Y'); 0 when
// it has none.
uint32_t MnemonicKey(const QString& caption) {
    // The first single "&" decides, and "&&" stands for a literal ampersand and is skipped: "A&&B
    // &no" gives 'N'. Capital letters and digits have virtual key codes equal to their character
    // codes, so the character can be returned as the key.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        const QChar letter = caption[i + 1].toUpper();
        if (letter == QLatin1Char('&')) {
            ++i;
            continue;
        }
        const bool keyed = (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z')) ||
                           (letter >= QLatin1Char('0') && letter <= QLatin1Char('9'));
        return keyed ? letter.unicode() : 0;
    }
    return 0;
}

}  // namespace

// The dialog keeps a reference to resources, which must therefore outlive it.
CMessageBoxDialog::CMessageBoxDialog(const MessageBoxResources& resources, ui::Window* owner)
    : CClientNonResizableDialog(resources.template_id, owner), resources_(resources) {
    for (int32_t i = 0; i < 3; ++i) {
        BindControl(resources.buttons[i], &buttons_[i]);
    }
    SetCloseBoxOnly();
}

int32_t CMessageBoxDialog::GetIconId() const {
    // A question is no error: Yes and No show the question mark whatever
    // icon the caller named with them.
    const uint32_t type = style_ & ui::MB_TYPEMASK;
    if ((type == ui::MB_YESNO || type == ui::MB_YESNOCANCEL) && (style_ & 0x70) == 0x10) {
        return resources_.question_icon;
    }
    // The warning value 0x30 contains the bits of both 0x20 and 0x10, so it is tested before them;
    // otherwise a warning would show the question mark. Style 0x34, Yes and No with a warning,
    // passes the test above and ends here, while 0x14 gets the question icon. A style without icon
    // bits falls through to the information icon.
    if ((style_ & 0x30) == 0x30) {
        return resources_.warning_icon;
    }
    if (style_ & 0x40) {
        return resources_.information_icon;
    }
    if (style_ & 0x20) {
        return resources_.question_icon;
    }
    if (style_ & 0x10) {
        return resources_.error_icon;
    }
    return resources_.information_icon;
}

int32_t CMessageBoxDialog::GetDefaultButtonIndex() const {
    // Style 0x104, Yes and No with the second button as default, gives index 1, the No button.
    if (style_ & 0x100) {
        return 1;
    }
    return (style_ & 0x200) ? 2 : 0;
}

// The index is the place in buttons_, so these cases must keep the same order as the captions set
// in SetUpButtons.
int32_t CMessageBoxDialog::ButtonResult(int32_t index) const {
    switch (style_ & ui::MB_TYPEMASK) {
    case ui::MB_OKCANCEL:
        return index == 0 ? ui::IDOK : ui::IDCANCEL;
    case ui::MB_YESNOCANCEL:
        return index == 0 ? ui::IDYES : (index == 1 ? ui::IDNO : ui::IDCANCEL);
    case ui::MB_YESNO:
        return index == 0 ? ui::IDYES : ui::IDNO;
    default:
        return ui::IDOK;
    }
}

void CMessageBoxDialog::SetUpButtons() {
    const auto text = [](int32_t id, const char* fallback) {
        CBrixString found;
        // The built-in English caption is used when the string table has no entry, so a button is
        // not left without text.
        return ui::Resources::String(id, &found) ? found : CBrixString(fallback);
    };
    int32_t shown = 1;
    switch (style_ & ui::MB_TYPEMASK) {
    case ui::MB_OKCANCEL:
        buttons_[0].SetWindowText(text(resources_.ok_text, "&OK"));
        buttons_[1].SetWindowText(text(resources_.cancel_text, "&Cancel"));
        shown = 2;
        break;
    case ui::MB_YESNOCANCEL:
        buttons_[0].SetWindowText(text(resources_.yes_text, "&Yes"));
        buttons_[1].SetWindowText(text(resources_.no_text, "&No"));
        buttons_[2].SetWindowText(text(resources_.cancel_text, "&Cancel"));
        shown = 3;
        break;
    case ui::MB_YESNO:
        buttons_[0].SetWindowText(text(resources_.yes_text, "&Yes"));
        buttons_[1].SetWindowText(text(resources_.no_text, "&No"));
        shown = 2;
        break;
    default:
        buttons_[0].SetWindowText(text(resources_.ok_text, "&OK"));
        break;
    }
    for (int32_t i = 0; i < 3; ++i) {
        buttons_[i].ShowWindow(i < shown ? ui::SW_SHOW : ui::SW_HIDE);
        // Hidden buttons are disabled too, since PlaceButtons, OnCommand and FilterKeyMessage use
        // the enabled state to tell which buttons belong to the box.
        buttons_[i].EnableWindow(i < shown);
    }
}

// Needs font_ to be created already. Empty paragraphs are kept as blank lines, and an empty
// message still gives one empty line.
bool CMessageBoxDialog::WrapMessage() {
    lines_.clear();
    const int32_t usable = kMaximumWidth - kUsableWidthMargin;
    const QString text = ui::ToQString(message_);
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        while (font_.GetTextWidth(paragraph) > usable) {
            const int at = BreakIndex(paragraph, font_, usable);
            lines_.push_back(WithoutControlBreaks(paragraph.left(at + 1)));
            paragraph = paragraph.mid(at + 1);
        }
        lines_.push_back(WithoutControlBreaks(paragraph));
    }
    return !lines_.empty();
}

bool CMessageBoxDialog::OnInitDialog() {
    CClientNonResizableDialog::OnInitDialog();
    icon_ = ui::Resources::LoadBitmap(GetIconId());
    const bool wide = NeedsWideFont(message_) || NeedsWideFont(caption_);
    // Created before WrapMessage, which measures with it.
    font_.Create(CBrixString(wide ? "MS Mincho" : "MS Shell Dlg"), 13);
    SetUpButtons();
    SetWindowText(caption_);
    WrapMessage();

    int32_t widest = 0;
    const int32_t line_height = font_.GetMetrics().height;
    for (const QString& line : lines_) {
        widest = std::max(widest, font_.GetTextWidth(line));
    }
    // At least the icon's height, so a one-line message still leaves room for the icon.
    lines_height_ = std::max<int32_t>(static_cast<int32_t>(lines_.size()) * line_height, kIconSize);
    // A box narrower than its caption would show its own title cut.
    const int32_t title = ui::TitleBarWidth(ui::ToQString(caption_));
    // The 92 added is the 68 left of the text plus 24 on its right. A widest line of 300 gives
    // 392, and one of 100 gives 192, raised to 250. A long title can widen the box only up to
    // kMaximumWidth.
    const int32_t width = std::max({widest + 92, 250, std::min(title, kMaximumWidth)});
    // With two lines of 16 and a button 23 high: 32 + 72 + 23 - 30 = 97.
    const int32_t height =
        lines_height_ + 72 + buttons_[0].GetClientRect().Height() - kCaptionAndFrameHeight;
    ui::Rect place{0, 0, width, height};
    if (ui::Window* owner = GetOwner(); owner != nullptr && owner->IsWindow()) {
        // The top-level window is used, so an owner that is a child control still centres the box
        // over its whole window. An owner at left 100 and 800 wide puts a box of 400 at 300.
        ui::Rect around = owner->GetTopLevel()->GetWindowRect();
        place.Offset(around.left + (around.Width() - width) / 2,
                     around.top + (around.Height() - height) / 2);
    }
    MoveWindow(place);
    // Must follow MoveWindow, because the places come from the final client size.
    PlaceButtons();

    ui::Button& first = buttons_[GetDefaultButtonIndex()];
    for (ui::Button& button : buttons_) {
        button.SetDefault(&button == &first);
    }
    first.SetFocus();
    // False by the dialog convention, since the focus was set here.
    return false;
}

void CMessageBoxDialog::PlaceButtons() {
    const ui::Rect client = GetClientRect();
    int32_t total = 0;
    int32_t count = 0;
    for (ui::Button& button : buttons_) {
        if (button.IsWindowEnabled()) {
            total += button.GetClientRect().Width();
            ++count;
        }
    }
    // Two buttons of 75 make 75 + 75 + 12 = 162. In a client area 400 wide the first starts at 119
    // and the second at 119 + 75 + 12 = 206.
    total += (count - 1) * kButtonGap;
    int32_t x = client.left + (client.Width() - total) / 2;
    for (ui::Button& button : buttons_) {
        if (!button.IsWindowEnabled()) {
            continue;
        }
        const ui::Rect size = button.GetClientRect();
        const int32_t y = client.bottom - kButtonGap - size.Height();
        button.MoveWindow(x, y, size.Width(), size.Height());
        x += size.Width() + kButtonGap;
    }
}

void CMessageBoxDialog::OnCancel() { EndDialog(ui::IDOK); }

// A question must not be answered Yes or OK for the user on a dead
// connection.
bool CMessageBoxDialog::OnConnectionLost() {
    switch (style_ & ui::MB_TYPEMASK) {
    case ui::MB_OKCANCEL:
    case ui::MB_YESNOCANCEL:
        EndDialog(ui::IDCANCEL);
        break;
    // This box has no Cancel button, so No is the answer that agrees to nothing.
    case ui::MB_YESNO:
        EndDialog(ui::IDNO);
        break;
    default:
        EndDialog(ui::IDOK);
        break;
    }
    return true;
}

bool CMessageBoxDialog::OnCommand(int32_t id, int32_t code) {
    for (int32_t i = 0; i < 3; ++i) {
        if (id == resources_.buttons[i]) {
            if (buttons_[i].IsWindowEnabled()) {
                EndDialog(ButtonResult(i));
            }
            // A command from a disabled button is taken without closing the box, and does not
            // reach the base class.
            return true;
        }
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

bool CMessageBoxDialog::FilterKeyMessage(const ui::KeyMessage& key) {
    // MnemonicKey returns 0 for a caption without a usable letter, so key 0 is kept out; it would
    // otherwise match such a button. Keys with Control go to the base class.
    if (!key.IsControl() && key.key != 0) {
        for (int32_t i = 0; i < 3; ++i) {
            if (buttons_[i].IsWindowEnabled() &&
                MnemonicKey(ui::ToQString(buttons_[i].GetWindowText())) == key.key) {
                EndDialog(ButtonResult(i));
                return true;
            }
        }
    }
    return CClientNonResizableDialog::FilterKeyMessage(key);
}

void CMessageBoxDialog::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(client, ui::GetSysColor(ui::COLOR_BTNFACE));
    if (!icon_.isNull()) {
        dc.DrawImage(kIconSpot, kIconSpot, icon_, ui::Rect{0, 0, kIconSize, kIconSize});
    }
    const ui::Font previous = dc.SelectFont(font_);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(ui::GetSysColor(ui::COLOR_WINDOWTEXT));
    int32_t y = kIconSpot;
    for (const QString& line : lines_) {
        dc.TextOut(kMessageLeft, y, line);
        // The same line height as in OnInitDialog, so the drawn lines fill the height the window
        // was sized for.
        y += font_.GetMetrics().height;
    }
    dc.SelectFont(previous);
}

std::vector<ui::ShownPart> CMessageBoxDialog::GetShownParts() const {
    // The message, drawn rather than held by a control, for those who read
    // the screen without its pixels.
    const int32_t height = static_cast<int32_t>(lines_.size()) * font_.GetMetrics().height;
    return {ui::ShownPart{message_,
                          ui::Rect{kMessageLeft, kIconSpot, GetClientRect().right, kIconSpot + height}}};
}
