#pragma once

#include <QImage>
#include <vector>

#include "platform/ui/command_bar.h"
#include "platform/ui/image_list.h"

class QAction;

namespace ui {

// A tool bar of command buttons from a tool bar resource, with normal, hot
// and disabled images. A button tells its command target (the parent by
// default) OnCommand(id, 0); its state follows the target's
// OnUpdateCommand (CommandBar).
//
// A tool bar is a pane (F6 reaches it) and, when asked, one stop in the Tab
// order. A click never takes the keyboard from where it is; once a button
// has it, Left and Right (Up and Down, Home and End) move it along the
// enabled buttons, and Enter or Space presses the button.
class ToolBar : public CommandBar {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // The buttons of the resource (without images); false when missing.
    bool LoadToolBar(int32_t resource_id);
    // Images for the buttons in order, separators skipped.
    void SetImages(const ImageList& normal, const ImageList& hot, const ImageList& disabled);
    // Shows the caption beside the icon; the tooltip when not empty.
    bool SetButtonText(int32_t command_id, const CBrixString& caption, const CBrixString& tooltip);
    bool HasButton(int32_t command_id) const;
    bool IsButtonEnabled(int32_t command_id) const;
    bool IsButtonChecked(int32_t command_id) const;
    CBrixString GetButtonText(int32_t command_id) const;
    // Presses a button as the user would.
    bool PressButton(int32_t command_id);
    int32_t GetHeight() const;
    // Places a control made with this tool bar as its parent before the
    // control at index (buttons and placed controls count, separators do
    // not; past the end appends) at the width it was made with. Its
    // notifications reach the command target.
    bool InsertControl(int32_t index, Window* control);
    // Buttons and placed controls.
    int32_t GetControlCount() const;
    // A placed control's notification goes on to the command target.
    bool OnCommand(int32_t id, int32_t code) override;

    // Makes the bar one stop in the Tab order (its button that last had the
    // keyboard, else its first enabled one), or none.
    void SetTabStop(bool on);
    // The command of the button with the keyboard; 0 when none has it.
    int32_t GetFocusedCommand() const;
    // The keyboard to the button that last had it, else the first enabled.
    bool FocusPane() override;
    bool PreTranslateKey(const KeyMessage& key) override;

protected:
    std::vector<CommandState> GetShownStates() const override;
    void ShowState(const CommandState& state) override;

private:
    QAction* FindAction(int32_t command_id) const;
    // The buttons of the enabled commands, in order.
    std::vector<QWidget*> EnabledButtons() const;
    // Gives the button the keyboard (and the bar's Tab stop).
    void FocusButton(QWidget* button);
    // Keeps the Tab stop on an enabled button.
    void PlaceTabStop();

    bool tab_stop_ = false;
    // The button that last had the keyboard.
    int32_t keyboard_command_ = 0;
};

}  // namespace ui
