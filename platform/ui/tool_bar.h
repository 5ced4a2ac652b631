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

protected:
    std::vector<CommandState> GetShownStates() const override;
    void ShowState(const CommandState& state) override;

private:
    QAction* FindAction(int32_t command_id) const;
};

}  // namespace ui
