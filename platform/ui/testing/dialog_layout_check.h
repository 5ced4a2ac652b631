#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class Dialog;
class Window;
}

namespace ui::testing {

// What is wrong with how an open dialog lays out its controls as it shows
// now, one sentence a fault (empty when nothing is):
//   - two shown sibling controls overlap (a group box may hold controls
//     whole, not cut through them), or a control held by a titled group box
//     sits on its title's edge instead of below it;
//   - a shown control reaches outside its parent's client area;
//   - a caption does not fit its control in the control's font (a static
//     text wrapped to its width must fit its height; a button, check box,
//     radio button or group box caption must fit its width);
//   - a closed drop-down list is higher than one line.
// Every level of windows is checked: the dialog's controls, and the
// controls inside them.
std::vector<std::string> CheckDialogLayout(const Dialog& dialog);

// The shown buttons, check boxes, group boxes and texts anywhere inside the
// window whose captions do not fit them, one sentence a fault, by the rules
// CheckDialogLayout applies to a dialog's controls.
std::vector<std::string> CheckCaptionsFit(const Window& window);

// How a program opens one of its dialog templates: open makes the dialog as
// the command that opens it does and runs it; inside, when set, is called
// for a dialog that shows on the way to it (a picker opened first).
struct TemplateOpening {
    // Most templates open at once: inside is then left empty.
    TemplateOpening(int32_t id, std::function<void()> opener, std::function<void(Dialog&)> then = {})
        : template_id(id), open(std::move(opener)), inside(std::move(then)) {}

    int32_t template_id = 0;
    std::function<void()> open;
    std::function<void(Dialog&)> inside;
};

// Opens every registered dialog template through its opening and checks it
// with CheckDialogLayout as it first shows; a template without an opening,
// one that does not show, and every fault fail the running test.
void ExpectEveryTemplateLaysOut(const std::vector<TemplateOpening>& openings);

}  // namespace ui::testing
