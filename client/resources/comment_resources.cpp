/*
 * Describes the comment editor's tool bar, the five comment dialogs and their texts as constant
 * tables, which one call hands to the resource registries. The dialogs differ only in number and
 * title and point to one shared item list, so a change to a button reaches all five. Command
 * numbers link the tool bar's buttons to their captions and tooltips in the string table.
 */
#include "client/resources/comment_resources.h"

#include <iterator>

#include "client/resources/comment_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace comment_resources {

// The four buttons stand in the order of the images in the strip: Add, Edit, Delete, Help. A 0 is
// a separator and has no image, so moving a button means moving its image too.
const int32_t kCommentEditorButtons[] = {
    kCommandAddComment, 0, kCommandEditComment, 0, kCommandDeleteComment, 0, ui::ID_HELP,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarCommentEditor, 20, 20, kCommentEditorButtons, std::size(kCommentEditorButtons)},
};

// Every comment dialog: the text editor is made in code above the buttons.
constexpr uint32_t kTab = ui::WS_TABSTOP;
// The buttons start 59 units apart and are 50 wide, which leaves 9 between them: 221 + 50 = 271,
// and the next starts at 280. The space above 249 stays free for the text editor.
const DialogItem kCommentDialogItems[] = {
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 221, 249, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 280, 249, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 339, 249, 50, 16, kTab},
};
const ui::DialogTemplate kDialogs[] = {
    {kDialogAddComment, "Add Comment", 388, 271, 0, kCommentDialogItems,
     std::size(kCommentDialogItems)},
    {kDialogAddResponse, "Add Response", 388, 271, 0, kCommentDialogItems,
     std::size(kCommentDialogItems)},
    {kDialogEditComment, "Edit Comment", 388, 271, 0, kCommentDialogItems,
     std::size(kCommentDialogItems)},
    {kDialogEditQuestion, "Edit Question", 388, 271, 0, kCommentDialogItems,
     std::size(kCommentDialogItems)},
    {kDialogEditResponse, "Edit Response", 388, 271, 0, kCommentDialogItems,
     std::size(kCommentDialogItems)},
};

// The question for one comment takes a text (%s), the one for several takes a long count (%ld);
// the arguments passed must match these types.
const StringTableEntry kStrings[] = {
    // Commands: the caption, then after "\n" the tooltip.
    {kCommandAddComment, "Add\nAdd a new comment"},
    {kCommandEditComment, "Edit\nEdit the selected comment"},
    {kCommandDeleteComment, "Delete\nDelete the selected comment"},
    {kStringCommentEditorToolBar, "Comment Editor Toolbar"},
    {kStringDeleteCommentQuestion, "Are you sure you want to delete your comment of %s?"},
    {kStringDeleteCommentsQuestion, "Are you sure you want to delete the %ld selected comments?"},
    {kStringDiscardNewComment,
     "Data has been entered and not saved.\n\nDo you want to close the dialog without adding the "
     "comment?"},
    {kStringDiscardCommentChanges,
     "Data has been entered and not saved.\n\nDo you want to close the dialog without updating the "
     "comment?"},
};

}  // namespace comment_resources

void RegisterCommentResources() {
    using namespace comment_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
}
