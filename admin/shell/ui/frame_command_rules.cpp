/*
 * Decides whether a frame command is enabled, from a set of conditions that the caller has
 * gathered beforehand. One constant table gives each command a rule and says whether it also needs
 * a registered runner. The three public functions look the command up there, and a command missing
 * from the table is neither a frame command nor ever enabled. The table is the only data kept
 * here; the runner registry is asked anew at each call, so registering or removing a runner takes
 * effect at the next query.
 */
#include "admin/shell/ui/frame_command_rules.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/frame_command_runners.h"

namespace {

// A new value needs a case in Holds, or its commands stay disabled. If it reads the service fields
// it must also be listed in NeedsServiceState.
enum class ERule {
    kAlways,
    kLoggedIn,
    kLoggedOut,
    kLoggedInWithOptions,
    kProgramPresent,
    kPlaceIntoService,  // program present, service not installed or not running
    kServiceInstalled,
    kServiceStopped,  // installed and not running
    kServiceRunning,
};

struct FrameCommand {
    int32_t command;
    ERule rule;
    bool runner;  // run from the runner table; disabled without a runner
};

// Find returns the first match, so a command entered twice would follow its upper row only.
const FrameCommand kFrameCommands[] = {
    {ID_LOG_IN, ERule::kLoggedOut, false},
    {ID_LOG_OUT, ERule::kLoggedIn, false},
    {ID_SETUP_NETWORK, ERule::kAlways, false},
    {ID_GLOBAL_OPTIONS, ERule::kLoggedIn, true},
    {ID_BACKUP_DATABASE, ERule::kLoggedIn, true},
    {ID_RESTORE_DATABASE, ERule::kLoggedIn, true},
    {ID_DATABASE_INTEGRITY_ANALYSIS, ERule::kLoggedIn, true},
    {ID_MANAGE_USER_ASSIGNMENTS, ERule::kLoggedIn, true},
    {ID_MANAGE_LOCAL_SERVER, ERule::kProgramPresent, false},
    {ID_MANAGE_REMOTE_SERVER, ERule::kAlways, false},
    {ID_PLACE_LOCAL_SERVER_INTO_SERVICE, ERule::kPlaceIntoService, false},
    {ID_REMOVE_LOCAL_SERVER_FROM_SERVICE, ERule::kServiceInstalled, false},
    {ID_START_LOCAL_SERVER, ERule::kServiceStopped, false},
    {ID_STOP_LOCAL_SERVER, ERule::kServiceRunning, false},
    {ID_REFRESH, ERule::kLoggedIn, false},
    {ID_RESET_VIEW_POSITIONS, ERule::kLoggedInWithOptions, false},
    {ID_VIEW_STATUS_BAR, ERule::kAlways, false},
    {ID_CONTEXT_HELP, ERule::kAlways, false},
    {ID_ADMINISTRATOR_HELP, ERule::kAlways, false},
    {ID_SEND_SUPPORT_MAIL, ERule::kAlways, false},
    {ID_APP_ABOUT, ERule::kAlways, true},
    {ID_APP_EXIT, ERule::kAlways, false},
    // The task panel's commands: the main display shows their panels.
    {ID_MANAGE_ADMINISTRATORS, ERule::kLoggedIn, false},
    {ID_MANAGE_GROUPS, ERule::kLoggedIn, false},
    {ID_MANAGE_ITEM_CATEGORIES, ERule::kLoggedIn, false},
    {ID_MANAGE_ITEM_PRIORITIES, ERule::kLoggedIn, false},
    {ID_MANAGE_ITEM_TYPES, ERule::kLoggedIn, false},
    {ID_MANAGE_PRODUCTS, ERule::kLoggedIn, false},
    {ID_MANAGE_USERS, ERule::kLoggedIn, false},
    {ID_MANAGE_WORKFLOW, ERule::kLoggedIn, false},
    {ID_MANAGE_WORKFLOW_SCHEMAS, ERule::kLoggedIn, false},
    {ID_MANAGE_WORKFLOW_STEPS, ERule::kLoggedIn, false},
    {ID_MANAGE_WORKFLOW_TRANSITIONS, ERule::kLoggedIn, false},
    {ID_SERVER_PROPERTIES, ERule::kLoggedIn, false},
};

const FrameCommand* Find(int32_t command) {
    for (const FrameCommand& entry : kFrameCommands) {
        if (entry.command == command) {
            return &entry;
        }
    }
    return nullptr;
}

bool Holds(ERule rule, const CFrameCommandConditions& c) {
    switch (rule) {
    case ERule::kAlways: return true;
    case ERule::kLoggedIn: return c.logged_in;
    case ERule::kLoggedOut: return !c.logged_in;
    case ERule::kLoggedInWithOptions: return c.logged_in && c.has_options;
    case ERule::kProgramPresent: return c.program_present;
    case ERule::kPlaceIntoService:
        // Only a service both installed and running rules this out. With the program present,
        // installed true and running false, this holds and so does kServiceStopped: Place Into
        // Service and Start are then enabled together.
        return c.program_present && (!c.service_installed || !c.service_running);
    case ERule::kServiceInstalled: return c.service_installed;
    case ERule::kServiceStopped: return c.service_installed && !c.service_running;
    case ERule::kServiceRunning: return c.service_running;
    }
    // Reached only by a value outside the enumeration; the command then stays disabled.
    return false;
}

}  // namespace

bool IsFrameCommand(int32_t command) { return Find(command) != nullptr; }

bool IsFrameCommandEnabled(int32_t command, const CFrameCommandConditions& conditions) {
    const FrameCommand* entry = Find(command);
    // The runner is checked before the rule: Global Options without a runner is disabled even
    // while logged in.
    if (entry == nullptr || (entry->runner && !HasFrameCommandRunner(command))) {
        return false;
    }
    return Holds(entry->rule, conditions);
}

bool NeedsServiceState(int32_t command) {
    const FrameCommand* entry = Find(command);
    if (entry == nullptr) {
        return false;
    }
    switch (entry->rule) {
    case ERule::kPlaceIntoService:
    case ERule::kServiceInstalled:
    case ERule::kServiceStopped:
    case ERule::kServiceRunning: return true;
    // kProgramPresent belongs here too, since it depends on the program and not on the state of
    // the service.
    default: return false;
    }
}
