#pragma once

#include <cstdint>

// The lists of the administrator as data: every list panel, selection
// dialog and list dialog finds its columns, row images and stored column
// layout here, and every list panel its command bar, popup and help topic.
// A list built later adds nothing but its row.

// The lists, in the order of the table.
enum class EAdminList : int32_t {
    kUsers,
    kGroups,
    kAdministrators,
    kProducts,
    kItemTypes,
    kItemPriorities,
    kItemCategories,
    kWorkflows,
    kWorkflowSchemas,
    kWorkflowSteps,
    kWorkflowTransitions,
    kUserAssignments,
    kNotifications,
    kSelectGroup,
    kSelectItemType,
    kSelectUser,
    // The workflow pickers and the deleted-step assignment.
    kSelectWorkflowStep,
    kSelectWorkflowTransition,
    kSelectWorkflow,
    kSelectWorkflowSchema,
    kStepMapping,
};

// One column: its title and the kind it sorts by (0 text, 1 date, 2 number).
struct AdminListColumn {
    const char* title;
    int kind;
};

struct AdminListDefinition {
    EAdminList list;
    int32_t task_command;  // 0 for a dialog's list
    AdminListColumn columns[7];
    int32_t column_count;
    int32_t image_bitmap;   // 16-pixel row images; a row's image 1 is the first
    int32_t layout_option;  // the String option of the column widths
};

// What a list panel shows around its list.
struct AdminPanelDefinition {
    EAdminList list;
    int32_t title_string;  // the command bar's title
    int32_t tool_bar;      // the tool bar resource: its buttons in order
    int32_t normal_bitmap;
    int32_t hot_bitmap;
    int32_t disabled_bitmap;
    int32_t popup_index;  // the sub-menu of menu 5015
    int32_t help_topic;
};

// The row of a list; never null.
const AdminListDefinition& GetAdminList(EAdminList list);
// The panel of a list; null for a list no panel shows.
const AdminPanelDefinition* FindAdminPanel(EAdminList list);

// The image size of the command bars and of the rows.
constexpr int32_t kCommandBarImageSize = 20;
constexpr int32_t kRowImageSize = 16;
