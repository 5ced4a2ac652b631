#include <iterator>

#include "admin/resources/user_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

using ui::ControlKind;
using ui::DialogItem;
using ui::DialogTemplate;

constexpr uint32_t kTab = ui::WS_TABSTOP;

// The dialog makes its list above the buttons and lays both out again
// when it is resized.
const DialogItem kSelectUserItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "OK", 213, 184, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 268, 184, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 323, 184, 50, 14, kTab},
};

const DialogTemplate kDialogs[] = {
    {IDD_SELECT_USER, "Select User", 380, 205, ui::WS_THICKFRAME, kSelectUserItems,
     std::size(kSelectUserItems)},
};

const StringTableEntry kStrings[] = {
    {IDS_USER_LOGGED_IN_YES, "Yes"},
    {IDS_USER_LOGGED_IN_NO, "No"},
};

}  // namespace

void RegisterUserResources() {
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
