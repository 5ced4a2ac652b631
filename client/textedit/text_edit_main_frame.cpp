#include "client/textedit/text_edit_main_frame.h"

#include "platform/ui/services.h"
#include "platform/ui/text.h"

int32_t CTextEditMainFrame::ShowMessageBox(ui::Window* owner, const CBrixString& text,
                                           uint32_t style) {
    return ui::Services::Current().ShowMessageBox(owner, ui::ToQString(text),
                                                  QStringLiteral("Korvane"), style);
}
