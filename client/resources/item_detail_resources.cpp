/*
 * Holds the two tool bars and the texts of an item's attachments, history, links and preview tabs,
 * and registers them together. Each tool bar is described in two steps: a list of command numbers,
 * then a kToolBars row that gives the bar's own number, its sizes and that list. The captions of
 * the item commands are found in kStrings under the same numbers as the buttons.
 */
#include "client/resources/item_detail_resources.h"

#include <iterator>

#include "client/resources/item_detail_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace item_detail_resources {

// Seven entries give four buttons and three separators, the zeros. Help uses the common
// ui::ID_HELP and has no text in this file's table.
const int32_t kAttachmentButtons[] = {
    kCommandAddAttachment, 0, kCommandSaveToLocalDrive, 0, kCommandDeleteAttachments, 0, ui::ID_HELP,
};
// Five entries give three buttons and two separators, so a position in this array is not a
// button's image index: Unlink is entry 2 but the second button, index 1 when separators are left
// out.
const int32_t kItemLinkButtons[] = {
    kCommandEditLinkedItem, 0, kCommandUnlinkItems, 0, ui::ID_HELP,
};
const ui::ToolBarResource kToolBars[] = {
    {kToolBarAttachments, 20, 20, kAttachmentButtons, std::size(kAttachmentButtons)},
    {kToolBarItemLinks, 20, 20, kItemLinkButtons, std::size(kItemLinkButtons)},
};

// Messages with '%s' take one string and those with %ld a long count. The question for unlinking
// one item also uses %s, so the caller has to pass the item number as text, whereas the delete
// question in item_command_resources.cpp takes it as a 64-bit integer.
const StringTableEntry kStrings[] = {
    // Commands: the caption, then after "\n" the tooltip.
    {kCommandAddAttachment, "Add Attachment\nAttach files to the item"},
    {kCommandDeleteAttachments, "Delete\nDelete the selected file attachments"},
    {kCommandSaveToLocalDrive, "Save to Local Drive\nSave the selected file attachments into a folder"},
    {kCommandEditLinkedItem, "Edit Item\nEdit the selected item"},
    {kCommandUnlinkItems, "Unlink Item\nUnlink the selected item"},

    {kStringSelectSaveFolder, "Select the folder to save the selected file attachments into."},
    {kStringAttachmentUser, "User"},
    {kStringAttachmentAdded, "Added"},
    {kStringAttachmentFileName, "File Name"},
    {kStringAttachmentFileSize, "File Size"},
    {kStringAttachmentFileType, "File Type"},
    {kStringDeleteAttachmentQuestion, "Are you sure you want to delete the file attachment '%s'?"},
    {kStringDeleteAttachmentsQuestion,
     "Are you sure you want to delete the %ld selected file attachments?"},
    {kStringFileCannotBeOpened, "The file '%s' cannot be opened."},
    {kStringFileExistsQuestion, "The file '%s' already exists.\n\nDo you want to overwrite it?"},
    {kStringFileNotSaved, "The file '%s' could not be saved."},
    {kStringFilesSaved, "The selected files were saved to '%s'."},
    {kStringFileZeroLength, "The file '%s' is zero length and cannot be attached to the item."},
    {kStringAttachmentsToolBar, "Attachments Toolbar"},
    {kStringAnsiText, "ANSI Text"},
    {kStringBinary, "Binary"},
    {kStringUnicodeText, "Unicode Text"},
    {kStringFolderInInstallation, "The folder '%s' is in the installation folder and cannot be used."},

    {kStringHistoryTimestamp, "Timestamp"},
    {kStringHistoryEventType, "Event Type"},
    {kStringHistoryFromStep, "From Step"},
    {kStringHistoryToStep, "To Step"},
    {kStringHistoryTransition, "Transition"},
    {kStringHistoryUser, "User"},
    {kStringHistoryCreated, "Created"},
    {kStringHistoryEdited, "Edited"},
    {kStringHistoryTransitioned, "Transitioned"},

    {kStringItemLinksToolBar, "Item Link Editor Toolbar"},
    {kStringUnlinkItemQuestion, "Are you sure you want to remove the link to item %s?"},
    {kStringUnlinkItemsQuestion,
     "Are you sure you want to remove the links to the %ld selected items?"},

    {kStringTabAttachments, "Attachments"},
    {kStringTabDescription, "Description"},
    {kStringTabStepsToReproduce, "Steps To Reproduce"},
    {kStringTabComments, "Comments"},
    {kStringTabHistory, "History"},
    {kStringTabLinks, "Links"},
    {kStringTabQuestions, "Questions"},
    {kStringTabResolution, "Resolution/Verification"},
};

}  // namespace item_detail_resources

// Texts go first here and tool bars second, the reverse of the dashboard's function; neither call
// takes anything from the other.
void RegisterItemDetailResources() {
    using namespace item_detail_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
    ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
}
