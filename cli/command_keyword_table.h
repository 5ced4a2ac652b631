#pragma once

#include <cstdint>

// The commands of the command-line client as data: each keyword with the
// field that each parameter position fills, which fields are required, which
// are trimmed and unescaped before the check, and any further rule. Command
// entries, their checks and the executor all read this one table.

// Command types, numbered as the keyword table numbers them.
enum CommandType : int32_t {
    kCommandNone = 0,
    kCommandLogin = 1,
    kCommandLogout = 2,
    kCommandFile = 3,
    kCommandAddItem = 4,
    kCommandUpdateItem = 5,
    kCommandDeleteItem = 6,
    kCommandAddRelease = 7,
    kCommandUpdateRelease = 8,
    kCommandDeleteRelease = 9,
    kCommandCopyRelease = 10,
    kCommandActivateRelease = 11,
    kCommandInactivateRelease = 12,
    kCommandAddProductDefinition = 13,
    kCommandDeleteProductDefinition = 14,
    kCommandTransitionItem = 15,
    kCommandAssignTargetRelease = 16,
    kCommandAssignUser = 17,
    kCommandAddComment = 18,
    kCommandActivateItem = 19,
    kCommandInactivateItem = 20,
    kCommandLinkItems = 21,
    kCommandUnlinkItems = 22,
    kCommandAddAttachment = 23,
    kCommandDeleteAttachment = 24,
    kCommandAddSprint = 25,
    kCommandUpdateSprint = 26,
    kCommandDeleteSprint = 27,
    kCommandAddItemToSprint = 28,
    kCommandRemoveItemFromSprint = 29,
    kCommandAddConversationGroup = 30,
    kCommandUpdateConversationGroup = 31,
    kCommandDeleteConversationGroup = 32,
    kCommandAddConversationTopic = 33,
    kCommandUpdateConversationTopic = 34,
    kCommandDeleteConversationTopic = 35,
    kCommandSetConversationTopicText = 36,
    kCommandLast = 36,
};

// The text fields a command entry may hold. Commands share a field where the
// meaning is the same (the product of every item address, the description of
// items, releases, sprints and groups).
enum CommandField : int32_t {
    kFieldNone = -1,
    kFieldServer = 0,
    kFieldUserName,
    kFieldPassword,
    kFieldPath,
    kFieldProduct,
    kFieldRelease,
    kFieldItemType,
    kFieldPriority,
    kFieldCategory,
    kFieldSummary,
    kFieldDescription,
    kFieldStepsToReproduce,
    kFieldNewRelease,
    kFieldNewPriority,
    kFieldNewCategory,
    kFieldNewSummary,
    kFieldNewDescription,
    kFieldNewStepsToReproduce,
    kFieldNewResolution,
    kFieldChildProduct,
    kFieldChildRelease,
    kFieldTransition,
    kFieldTargetRelease,
    kFieldAssignedUser,
    kFieldResolutionUser,
    kFieldCommentText,
    kFieldFile,
    kFieldSecondProduct,
    kFieldSecondRelease,
    kFieldSecondItemType,
    kFieldSecondSummary,
    kFieldSprintName,
    kFieldUsers,
    kFieldNewSprintName,
    kFieldGroupName,
    kFieldParentPath,
    kFieldNewGroupName,
    kFieldGroupPath,
    kFieldTopicTitle,
    kFieldNewTopicTitle,
    kFieldText,
    kFieldCount
};

using CommandFieldSet = uint64_t;
static_assert(kFieldCount <= 64, "a field set is one 64-bit mask");

constexpr CommandFieldSet FieldBit(CommandField field) {
    return field == kFieldNone ? 0 : CommandFieldSet{1} << field;
}

// A check beyond the required fields.
enum class CommandRule {
    kNone,
    kLogin,           // port 2 to 65534; the second parameter is the port when all digits
    kFileExists,      // the path field names an existing file
    kAttachmentFile,  // the file field names an existing file
    kAnyAssignee,     // the assigned or the resolution user is given
};

constexpr int kMaxCommandPositions = 11;

struct CommandKeywordDefinition {
    CommandType type;
    const char* keyword;
    // The field of each parameter position, from position 1; kFieldNone ends.
    CommandField positions[kMaxCommandPositions];
    CommandFieldSet required;   // not empty after trimming and unescaping
    CommandFieldSet trimmed;    // lose trailing blanks, tabs and line ends
    CommandFieldSet unescaped;  // literal \r\n and \n become line breaks
    CommandRule rule;
    // Required as well, but looked for only when the command runs, which
    // reports one that is missing as a name that was not found.
    CommandFieldSet required_when_run = 0;
};

// The definition of a command type (1 to 36); null for any other value.
const CommandKeywordDefinition* FindCommandDefinition(int32_t type);
// The definition whose keyword equals the text exactly; null for none.
const CommandKeywordDefinition* FindCommandKeyword(const char* keyword);
// The whole table, in type order.
const CommandKeywordDefinition* GetCommandKeywordTable(int32_t* count);
// What a field is called in the usage ("item type"); empty for kFieldNone.
const char* CommandFieldName(CommandField field);
// The position (from 1) of the command's parameter that fills the field; 0
// when no parameter does. "login" counts without its optional port.
int32_t CommandFieldPosition(const CommandKeywordDefinition& command, CommandField field);

// The default port of "login".
constexpr int32_t kDefaultServerPort = 8307;
