/*
 * Holds the constant table that gives each command its type, keyword, parameter positions, field
 * sets and rule, with lookups over it. A keyword is found by scanning the rows, whereas a type
 * becomes an index directly, which works because compile-time checks force one row per type in
 * type order. Positions follow the order of the parameters, while the sets hold fields as bits and
 * have no order. Nothing here changes at run time, so returned pointers stay valid throughout the
 * program.
 */
#include "cli/command_keyword_table.h"

#include <cstring>
#include <initializer_list>

namespace {

// Folds the listed fields into one value by OR, so their order is free and a repeated field
// changes nothing. Being constexpr, it can run inside the initialiser of the constant table.
constexpr CommandFieldSet Set(std::initializer_list<CommandField> fields) {
    CommandFieldSet set = 0;
    for (CommandField field : fields) {
        set |= FieldBit(field);
    }
    return set;
}

// Used as positions, so this order is the parameter order: in deleteitem P 1.0 Bug Crash, P is the
// product, 1.0 the release, Bug the item type and Crash the summary. ITEM_SET has the same names
// but is expanded inside Set, where order is free.
#define ITEM kFieldProduct, kFieldRelease, kFieldItemType, kFieldSummary
#define ITEM_SET kFieldProduct, kFieldRelease, kFieldItemType, kFieldSummary
// Serves both as positions and inside Set. It follows ITEM in the link rows, so the second product
// is parameter 5 and the second summary parameter 8.
#define SECOND_ITEM \
    kFieldSecondProduct, kFieldSecondRelease, kFieldSecondItemType, kFieldSecondSummary
// Goes into the second set of a row, which may name fields the row has no position for: deleteitem
// takes four parameters, yet its second set holds all eight of these.
#define ADD_ITEM_SET                                                                             \
    kFieldProduct, kFieldRelease, kFieldItemType, kFieldPriority, kFieldCategory, kFieldSummary, \
        kFieldDescription, kFieldStepsToReproduce
// Order matters here too, since updateitem uses this list as positions after ITEM: new release is
// parameter 5 and new resolution parameter 11. That row has no closing kFieldNone, so code that
// walks positions must also stop at kMaxCommandPositions.
#define NEW_ITEM_SET                                                          \
    kFieldNewRelease, kFieldNewPriority, kFieldNewCategory, kFieldNewSummary, \
        kFieldNewDescription, kFieldNewStepsToReproduce, kFieldNewResolution
// Trimmed group fields: a parent path keeps its blanks, so that a blank one is
// refused as a blank level rather than taken for the top level.
#define GROUP_TRIMMED kFieldGroupName, kFieldDescription, kFieldProduct

// What each field is called in the usage and in causes, in CommandField order.
constexpr const char* kFieldNames[] = {
    "server",
    "user name",
    "password",
    "command file",
    "product",
    "release",
    "item type",
    "priority",
    "category",
    "summary",
    "description",
    "steps to reproduce",
    "new release",
    "new priority",
    "new category",
    "new summary",
    "new description",
    "new steps to reproduce",
    "new resolution",
    "child product",
    "child release",
    "transition",
    "target release",
    "assigned user",
    "resolution user",
    "comment",
    "file",
    "second product",
    "second release",
    "second item type",
    "second summary",
    "sprint",
    "user names a,b,...",
    "new sprint name",
    "group",
    "parent group path",
    "new group name",
    "group path",
    "topic title",
    "new topic title",
    "text",
};
// The array takes its length from its initialisers, so a field added without a name stops the
// build. Only the count is checked: two names in swapped places would still compile and label each
// other's fields.
static_assert(sizeof kFieldNames / sizeof kFieldNames[0] == kFieldCount,
              "one name per command field");

using R = CommandRule;

// clang-format off
constexpr CommandKeywordDefinition kTable[] = {
    {kCommandLogin, "login",
     {kFieldServer, kFieldUserName, kFieldPassword, kFieldNone},
     Set({kFieldServer, kFieldUserName}), 0, 0, R::kLogin},
    {kCommandLogout, "logout", {kFieldNone}, 0, 0, 0, R::kNone},
    {kCommandFile, "cmd", {kFieldPath, kFieldNone}, Set({kFieldPath}), 0, 0, R::kFileExists},
    {kCommandAddItem, "additem",
     {kFieldProduct, kFieldRelease, kFieldItemType, kFieldPriority, kFieldCategory, kFieldSummary,
      kFieldDescription, kFieldStepsToReproduce, kFieldNone},
     Set({kFieldProduct, kFieldRelease, kFieldItemType, kFieldPriority, kFieldSummary,
          kFieldDescription}),
     Set({ADD_ITEM_SET}), Set({kFieldDescription, kFieldStepsToReproduce}), R::kNone},
    {kCommandUpdateItem, "updateitem",
     {ITEM, NEW_ITEM_SET},
     Set({kFieldProduct, kFieldRelease, kFieldItemType}),
     Set({ADD_ITEM_SET, NEW_ITEM_SET}),
     Set({kFieldDescription, kFieldStepsToReproduce, kFieldNewDescription,
          kFieldNewStepsToReproduce, kFieldNewResolution}),
     R::kNone, Set({kFieldSummary})},
    {kCommandDeleteItem, "deleteitem", {ITEM, kFieldNone}, Set({ITEM_SET}), Set({ADD_ITEM_SET}),
     Set({kFieldDescription, kFieldStepsToReproduce}), R::kNone},
    {kCommandAddRelease, "addrelease", {kFieldProduct, kFieldRelease, kFieldDescription, kFieldNone},
     Set({kFieldProduct, kFieldRelease}), 0, Set({kFieldDescription}), R::kNone},
    {kCommandUpdateRelease, "updaterelease",
     {kFieldProduct, kFieldRelease, kFieldNewRelease, kFieldNewDescription, kFieldNone},
     Set({kFieldProduct, kFieldRelease, kFieldNewRelease}), 0, Set({kFieldNewDescription}),
     R::kNone},
    {kCommandDeleteRelease, "deleterelease", {kFieldProduct, kFieldRelease, kFieldNone},
     Set({kFieldProduct, kFieldRelease}), 0, 0, R::kNone},
    {kCommandCopyRelease, "copyrelease",
     {kFieldProduct, kFieldRelease, kFieldNewRelease, kFieldNewDescription, kFieldNone},
     Set({kFieldProduct, kFieldRelease, kFieldNewRelease}), 0, Set({kFieldNewDescription}),
     R::kNone},
    {kCommandActivateRelease, "activaterelease", {kFieldProduct, kFieldRelease, kFieldNone},
     Set({kFieldProduct, kFieldRelease}), 0, 0, R::kNone},
    {kCommandInactivateRelease, "inactivaterelease", {kFieldProduct, kFieldRelease, kFieldNone},
     Set({kFieldProduct, kFieldRelease}), 0, 0, R::kNone},
    {kCommandAddProductDefinition, "addproductdefinition",
     {kFieldProduct, kFieldRelease, kFieldChildProduct, kFieldChildRelease, kFieldNone},
     Set({kFieldProduct, kFieldRelease, kFieldChildProduct, kFieldChildRelease}), 0, 0, R::kNone},
    {kCommandDeleteProductDefinition, "deleteproductdefinition",
     {kFieldProduct, kFieldRelease, kFieldChildProduct, kFieldChildRelease, kFieldNone},
     Set({kFieldProduct, kFieldRelease, kFieldChildProduct, kFieldChildRelease}), 0, 0, R::kNone},
    {kCommandTransitionItem, "transitionitem", {ITEM, kFieldTransition, kFieldNone},
     Set({ITEM_SET, kFieldTransition}), Set({ITEM_SET, kFieldTransition}), 0, R::kNone},
    {kCommandAssignTargetRelease, "assigntargetrelease", {ITEM, kFieldTargetRelease, kFieldNone},
     Set({ITEM_SET, kFieldTargetRelease}), Set({ITEM_SET, kFieldTargetRelease}), 0, R::kNone},
    {kCommandAssignUser, "assignuser",
     {ITEM, kFieldAssignedUser, kFieldResolutionUser, kFieldNone},
     Set({ITEM_SET}), Set({ITEM_SET, kFieldAssignedUser, kFieldResolutionUser}), 0,
     R::kAnyAssignee},
    {kCommandAddComment, "addcomment", {ITEM, kFieldCommentText, kFieldNone},
     Set({ITEM_SET, kFieldCommentText}), Set({ITEM_SET, kFieldCommentText}),
     Set({kFieldCommentText}), R::kNone},
    {kCommandActivateItem, "activateitem", {ITEM, kFieldNone}, Set({ITEM_SET}), Set({ITEM_SET}), 0,
     R::kNone},
    {kCommandInactivateItem, "inactivateitem", {ITEM, kFieldNone}, Set({ITEM_SET}),
     Set({ITEM_SET}), 0, R::kNone},
    {kCommandLinkItems, "linkitems", {ITEM, SECOND_ITEM, kFieldNone},
     Set({ITEM_SET, SECOND_ITEM}), Set({ITEM_SET, SECOND_ITEM}), 0, R::kNone},
    {kCommandUnlinkItems, "unlinkitems", {ITEM, SECOND_ITEM, kFieldNone},
     Set({ITEM_SET, SECOND_ITEM}), Set({ITEM_SET, SECOND_ITEM}), 0, R::kNone},
    {kCommandAddAttachment, "addattachment", {ITEM, kFieldFile, kFieldNone},
     Set({ITEM_SET, kFieldFile}), Set({ITEM_SET, kFieldFile}), 0, R::kAttachmentFile},
    {kCommandDeleteAttachment, "deleteattachment", {ITEM, kFieldFile, kFieldNone},
     Set({ITEM_SET, kFieldFile}), Set({ITEM_SET, kFieldFile}), 0, R::kNone},
    {kCommandAddSprint, "addsprint",
     {kFieldSprintName, kFieldProduct, kFieldRelease, kFieldDescription, kFieldUsers, kFieldNone},
     Set({kFieldSprintName, kFieldProduct, kFieldRelease}),
     Set({kFieldSprintName, kFieldProduct, kFieldRelease, kFieldDescription, kFieldUsers}),
     Set({kFieldDescription}), R::kNone},
    {kCommandUpdateSprint, "updatesprint",
     {kFieldSprintName, kFieldProduct, kFieldRelease, kFieldNewSprintName, kFieldNewRelease,
      kFieldNewDescription, kFieldUsers, kFieldNone},
     Set({kFieldSprintName, kFieldProduct, kFieldRelease, kFieldNewSprintName}),
     Set({kFieldNewSprintName, kFieldNewDescription, kFieldNewRelease}),
     Set({kFieldNewDescription}), R::kNone},
    {kCommandDeleteSprint, "deletesprint",
     {kFieldSprintName, kFieldProduct, kFieldRelease, kFieldNone},
     Set({kFieldSprintName, kFieldProduct, kFieldRelease}),
     Set({kFieldSprintName, kFieldProduct, kFieldRelease}), 0, R::kNone},
    {kCommandAddItemToSprint, "additemtosprint", {ITEM, kFieldSprintName, kFieldNone},
     Set({ITEM_SET, kFieldSprintName}), Set({ITEM_SET, kFieldSprintName}), 0, R::kNone},
    {kCommandRemoveItemFromSprint, "removeitemfromsprint", {ITEM, kFieldNone}, Set({ITEM_SET}),
     Set({ITEM_SET, kFieldSprintName}), 0, R::kNone},
    {kCommandAddConversationGroup, "addconversationgroup",
     {kFieldGroupName, kFieldDescription, kFieldProduct, kFieldParentPath, kFieldNone},
     Set({kFieldGroupName}), Set({GROUP_TRIMMED}), Set({kFieldDescription}), R::kNone},
    {kCommandUpdateConversationGroup, "updateconversationgroup",
     {kFieldGroupName, kFieldProduct, kFieldParentPath, kFieldNewGroupName, kFieldNewDescription,
      kFieldNone},
     Set({kFieldGroupName}), Set({GROUP_TRIMMED, kFieldNewGroupName, kFieldNewDescription}),
     Set({kFieldNewDescription}), R::kNone},
    {kCommandDeleteConversationGroup, "deleteconversationgroup",
     {kFieldGroupName, kFieldParentPath, kFieldNone},
     Set({kFieldGroupName}), Set({GROUP_TRIMMED}), 0, R::kNone},
    {kCommandAddConversationTopic, "addconversationtopic",
     {kFieldGroupPath, kFieldTopicTitle, kFieldNone},
     Set({kFieldGroupPath, kFieldTopicTitle}), Set({kFieldGroupPath, kFieldTopicTitle}), 0,
     R::kNone},
    {kCommandUpdateConversationTopic, "updateconversationtopic",
     {kFieldGroupPath, kFieldTopicTitle, kFieldNewTopicTitle, kFieldNone},
     Set({kFieldGroupPath, kFieldTopicTitle, kFieldNewTopicTitle}), Set({kFieldNewTopicTitle}), 0,
     R::kNone},
    {kCommandDeleteConversationTopic, "deleteconversationtopic",
     {kFieldGroupPath, kFieldTopicTitle, kFieldNone},
     Set({kFieldGroupPath, kFieldTopicTitle}), Set({kFieldGroupPath, kFieldTopicTitle}), 0,
     R::kNone},
    {kCommandSetConversationTopicText, "setconversationtopictext",
     {kFieldGroupPath, kFieldTopicTitle, kFieldText, kFieldNone},
     Set({kFieldGroupPath, kFieldTopicTitle, kFieldText}),
     Set({kFieldGroupPath, kFieldTopicTitle, kFieldText}),
     Set({kFieldText}), R::kNone},
};
// clang-format on

#undef ITEM
#undef ITEM_SET
#undef SECOND_ITEM
#undef ADD_ITEM_SET
#undef NEW_ITEM_SET
#undef GROUP_TRIMMED

constexpr int32_t kTableCount = static_cast<int32_t>(sizeof(kTable) / sizeof(kTable[0]));
// A command type added without a row, or a row without a type, fails here, provided kCommandLast
// stays equal to the highest type.
static_assert(kTableCount == kCommandLast, "one row per command type");

// Row 0 must hold type 1, row 1 type 2 and so on. The count check cannot notice two swapped rows,
// but this one does, and the direct indexing in FindCommandDefinition depends on it.
constexpr bool RowsInTypeOrder() {
    for (int32_t i = 0; i < kTableCount; ++i) {
        if (kTable[i].type != i + 1) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInTypeOrder(), "row n holds command type n + 1");

}  // namespace

// Type 1 gives row 0 and type kTableCount the last row. Type 0, which GetCommandType returns for
// an unknown keyword, would index before the table, so the range is checked first;
// CreateCommandEntry turns the null into its unknown keyword result.
const CommandKeywordDefinition* FindCommandDefinition(int32_t type) {
    if (type < 1 || type > kTableCount) {
        return nullptr;
    }
    return &kTable[type - 1];
}

// Looks for an exact, case-sensitive match, so the caller must lower the text first, as
// GetCommandType does: Login matches no row, login does. An empty text also ends in null, because
// no row has an empty keyword.
const CommandKeywordDefinition* FindCommandKeyword(const char* keyword) {
    if (keyword == nullptr) {
        return nullptr;
    }
    for (const CommandKeywordDefinition& row : kTable) {
        if (std::strcmp(row.keyword, keyword) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// Writes the row count through count without a check, so count must not be null. Valid indexes run
// from 0 to *count - 1, and row i describes type i + 1.
const CommandKeywordDefinition* GetCommandKeywordTable(int32_t* count) {
    *count = kTableCount;
    return kTable;
}

// The bounds check keeps a value outside the field range from reading past the names; it yields an
// empty text, never null. The result points at constant text, so callers must not free it.
const char* CommandFieldName(CommandField field) {
    return field >= 0 && field < kFieldCount ? kFieldNames[field] : "";
}

// Gives the 1-based place of a field in the row, or 0 when the row does not take it: the sprint is
// 5 for additemtosprint and 0 for deleteitem. It counts positions, not typed parameters, so the
// login password is 3 even when a port makes it the fourth parameter.
int32_t CommandFieldPosition(const CommandKeywordDefinition& command, CommandField field) {
    for (int position = 0; position < kMaxCommandPositions; ++position) {
        // Tested before the match because array entries after the end mark are merely
        // zero-initialised and could equal a real field. A search for kFieldNone itself therefore
        // gives 0.
        if (command.positions[position] == kFieldNone) {
            break;
        }
        if (command.positions[position] == field) {
            return position + 1;
        }
    }
    return 0;
}
