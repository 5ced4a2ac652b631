/*
 * Default bodies for the frame's message box and picture file calls, each handed straight on to
 * the desktop services or to a free function. A frame that overrides one replaces that call alone.
 */
#include "client/textedit/text_edit_main_frame.h"

#include "desktop/ui/image_files.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

int32_t CTextEditMainFrame::ShowMessageBox(ui::Window* owner, const CBrixString& text,
                                           uint32_t style) {
    return ui::Services::Current().ShowMessageBox(owner, ui::ToQString(text),
                                                  QStringLiteral("Korvane"), style);
}

CBrixString CTextEditMainFrame::GetTempImagePath(const CBrixString& extension) {
    // The leading :: picks the free function; the bare name would find this member and recurse
    // without end.
    return ::GetTempImagePath(extension);
}

bool CTextEditMainFrame::SaveImageAsJPEG(const CBrixString& path, int32_t width, int32_t height,
                                         const CBrixImage& image) {
    return ::SaveImageAsJPEG(path, width, height, image);
}
