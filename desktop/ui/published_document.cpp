/*
 * Hands the path to ShellOpenFile and, only when that fails, formats the message; AnsiPath's
 * result lives until the Format call has finished with its text.
 */
#include "desktop/ui/published_document.h"

#include "desktop/ui/ui_utilities.h"
#include "foundation/files/path_conversion.h"

CBrixString OpenPublishedDocument(const CBrixString& path, ui::Window* owner) {
    if (ShellOpenFile(path, owner)) {
        return CBrixString();
    }
    CBrixString told;
    told.Format(
        "The document was saved as '%s'.\n\nNo program on this computer opened it; open it "
        "from that folder with a program that reads PDF documents.",
        AnsiPath(path).GetAnsi());
    return told;
}
