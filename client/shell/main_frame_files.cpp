// The main frame's file services for the panels: temporary image files,
// pictures written as JPEG files, and the name of a PDF file to write.

#include "client/shell/main_frame.h"
#include "desktop/ui/browse_for_file.h"
#include "desktop/ui/image_files.h"
#include "platform/ui/resources.h"

// The helpers moved to the toolkit; these stay for the panels that ask the frame.
CBrixString CMainFrame::GetTempImagePath(const CBrixString& extension) {
    return ::GetTempImagePath(extension);
}

bool CMainFrame::SaveImageAsJPEG(const CBrixString& path, int32_t width, int32_t height,
                                 const CBrixImage& image) {
    return ::SaveImageAsJPEG(path, width, height, image);
}

CBrixString CMainFrame::AskPDFFileName(int32_t title_string_id) {
    CBrowseForFile browse;
    browse.owner_window = this;
    return browse.BrowseForPdfSave(ui::Resources::String(title_string_id));
}
