#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/window.h"

// The folder chooser. The caller fills the members, then calls Browse.
class CBrowseForFolder {
public:
    virtual ~CBrowseForFolder() = default;

    // The chosen folder ending in '/' (also kept in chosen_folder); empty
    // when cancelled or without an owner window.
    CBrixString Browse();

    ui::Window* owner_window = nullptr;
    CBrixString initial_folder;
    CBrixString chosen_folder;
    int32_t title_string_id = 0;  // above 0: the title is this string-table text
    CBrixString title_text;
    bool allow_new_folder = false;
    CBrixString current_status_text;
};
