/*
 * Shows the folder chooser for the owner window and turns the choice into a path that ends in a
 * slash.
 */
#include "desktop/ui/browse_for_folder.h"

#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

CBrixString CBrowseForFolder::Browse() {
    CBrixString result;
    // Emptied first, so a cancelled call leaves no folder from an earlier one.
    chosen_folder.Empty();
    if (owner_window == nullptr) {
        return result;
    }
    const CBrixString title =
        title_string_id > 0 ? ui::Resources::String(title_string_id) : title_text;
    current_status_text = title;
    QString folder;
    if (!ui::Services::Current().ChooseFolder(owner_window, ui::ToQString(title),
                                              ui::ToQString(initial_folder), allow_new_folder,
                                              &folder) ||
        folder.isEmpty()) {
        return result;
    }
    // A root such as "/" already ends in the slash and gets no second one.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    result = ui::FromQStringAnsi(folder);
    chosen_folder = result;
    return result;
}
