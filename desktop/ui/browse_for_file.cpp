/*
 * Asks the user for files to open or a name to save under, through the platform's file chooser,
 * starting from the folder and name set beforehand. An empty result means that there was no owner
 * window or that nothing was chosen. A single chosen path is also kept in last_chosen_path;
 * several go into chosen_files, and only their folder is returned.
 */
#include "desktop/ui/browse_for_file.h"

#include <filesystem>

#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// The save chooser's name buffer held 255 characters and its terminator.
constexpr qsizetype kSaveNameLimit = 255;

}  // namespace

CBrowseForFile::CBrowseForFile() { chosen_files.UseStringKeys(); }

CBrixString CBrowseForFile::BrowseForOpen(const CBrixString& filter, bool multiple) {
    CBrixString result;
    if (owner_window == nullptr) {
        return result;
    }
    ui::FileChooserRequest request;
    request.folder = ui::ToQString(initial_folder);
    request.file_name = ui::ToQString(initial_file_name);
    request.filter = ui::ToQString(filter);
    request.multiple = multiple;
    // Cleared before the chooser opens, so a cancelled choice leaves no paths from an earlier one.
    chosen_files.RemoveAllKeys();
    QStringList files;
    if (!ui::Services::Current().ChooseOpenFiles(owner_window, request, &files) || files.isEmpty()) {
        return result;
    }
    // Done before counting, so one file listed twice is still a single choice.
    files.removeDuplicates();
    if (files.size() == 1) {
        result = ui::FromQStringAnsi(files.first());
        last_chosen_path = result;
        chosen_files.AddKey(&result);
        return result;
    }
    // The folder that holds the chosen files, ending in '/'.
    std::string folder =
        std::filesystem::absolute(files.first().toStdString()).parent_path().string();
    // "/docs/a.txt" gives "/docs" and needs the slash; "/a.txt" gives "/", which already ends in
    // one.
    if (folder.empty() || folder.back() != '/') folder += '/';
    result = CBrixString(folder.c_str());
    for (const QString& file : files) {
        const CBrixString path = ui::FromQStringAnsi(file);
        chosen_files.AddKey(&path);
    }
    return result;
}

CBrixString CBrowseForFile::BrowseForSave(const CBrixString& filter, const CBrixString* title,
                                          bool ask_before_overwriting) {
    CBrixString result;
    if (owner_window == nullptr) {
        return result;
    }
    ui::FileChooserRequest request;
    request.folder = ui::ToQString(initial_folder);
    request.file_name = ui::ToQString(initial_file_name).left(kSaveNameLimit);
    request.filter = ui::ToQString(filter);
    request.confirm_overwrite = ask_before_overwriting;
    if (title != nullptr) request.title = ui::ToQString(*title);
    QString file;
    if (!ui::Services::Current().ChooseSaveFile(owner_window, request, &file)) {
        return result;
    }
    result = ui::FromQStringAnsi(file);
    last_chosen_path = result;
    return result;
}

CBrixString CBrowseForFile::BrowseForPdfSave(const CBrixString& title) {
    return WithPdfExtension(BrowseForSave(CBrixString("PDF Files|*.pdf"), &title, true));
}

// The ending is compared without regard to case: "a.PDF" stays, "report" becomes "report.pdf". A
// name shorter than the extension makes ending negative and skips Mid. An empty name stays empty,
// so a cancelled save still reads as cancelled.
CBrixString WithPdfExtension(const CBrixString& name) {
    static const CBrixString kExtension(".pdf");
    const int32_t ending = name.GetLength() - kExtension.GetLength();
    if (name.IsEmpty() || (ending >= 0 && name.Mid(ending).CompareNoCase(kExtension) == 0)) {
        return name;
    }
    CBrixString named = name;
    named += kExtension;
    return named;
}
