#pragma once

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/window.h"

// The open-file and save-file choosers. The caller fills the members, then
// asks; without an owner window the choosers do not open.
class CBrowseForFile {
public:
    CBrowseForFile();
    virtual ~CBrowseForFile() = default;

    // filter: pairs of description and patterns separated by '|'
    // ("Text files|*.txt|All files|*.*"). The first chosen path (for several
    // files, their folder ending in '/'); empty when cancelled. The chosen
    // files are in chosen_files, each once.
    CBrixString BrowseForOpen(const CBrixString& filter, bool multiple);
    // The chosen path, empty when cancelled; title may be null.
    CBrixString BrowseForSave(const CBrixString& filter, const CBrixString* title,
                              bool ask_before_overwriting);
    void SetLastPath(const CBrixString& path) { last_chosen_path = path; }
    // The save chooser for a PDF document: the chosen path, with ".pdf"
    // added when it does not end in it (in any letter case); empty when
    // cancelled.
    CBrixString BrowseForPdfSave(const CBrixString& title);

    ui::Window* owner_window = nullptr;
    CBrixString initial_folder;
    CBrixString initial_file_name;
    CBrixString last_chosen_path;
    CBrixList chosen_files;  // text keys
};

// name, with ".pdf" added unless it already ends in ".pdf" in any letter
// case ("schema.PDF" stays as it is); an empty name stays empty.
CBrixString WithPdfExtension(const CBrixString& name);
