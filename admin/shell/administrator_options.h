#pragma once

#include <cstdint>

#include "foundation/options/options.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// Option ids of the administrator's options file.
enum : int32_t {
    kAdminOptionServerAddress = 8,  // String "host:port"
    kAdminOptionSelectGroupDialogPosition = 29,
    kAdminOptionSetPolicyDialogPosition = 30,
    kAdminOptionUserAssignmentsDialogPosition = 32,
    kAdminOptionSelectUserDialogPosition = 33,
    // Booleans 37-50: whether a command shows on the quick access bar.
    kAdminOptionQuickAccessLogIn = 37,
    kAdminOptionQuickAccessLogOut = 38,
    kAdminOptionQuickAccessManageLocalServer = 41,
    kAdminOptionQuickAccessManageRemoteServer = 42,
    kAdminOptionQuickAccessStartLocalServer = 43,
    kAdminOptionQuickAccessStopLocalServer = 44,
    kAdminOptionQuickAccessGlobalOptions = 46,
    kAdminOptionQuickAccessPlaceIntoService = 47,
    kAdminOptionQuickAccessRemoveFromService = 48,
    kAdminOptionQuickAccessHelp = 49,
    kAdminOptionQuickAccessSetupNetwork = 50,
    kAdminOptionManageWorkflowPaneSize = 57,
    kAdminOptionSelectStepDialogPosition = 58,
    kAdminOptionSelectTransitionDialogPosition = 59,
    kAdminOptionManageWorkflowSchemaPaneSize = 60,
    kAdminOptionSelectWorkflowDialogPosition = 61,
    kAdminOptionSelectWorkflowSchemaDialogPosition = 62,
    kAdminOptionStepNotificationsDialogPosition = 63,
    kAdminOptionSelectItemTypeDialogPosition = 65,
    kAdminOptionDeletedStepAssignmentDialogPosition = 102,
    kAdminOptionFindText = 105,
    kAdminOptionFindDialogPosition = 106,
    kAdminOptionAdministratorsColumnLayout = 116,
    kAdminOptionGroupsColumnLayout = 117,
    kAdminOptionItemCategoriesColumnLayout = 118,
    kAdminOptionItemPrioritiesColumnLayout = 119,
    kAdminOptionItemTypesColumnLayout = 120,
    kAdminOptionStepNotificationsColumnLayout = 121,
    kAdminOptionProductsColumnLayout = 122,
    kAdminOptionUsersColumnLayout = 123,
    kAdminOptionWorkflowsColumnLayout = 124,
    kAdminOptionWorkflowSchemasColumnLayout = 125,
    kAdminOptionWorkflowStepsColumnLayout = 126,
    kAdminOptionWorkflowTransitionsColumnLayout = 127,
    kAdminOptionSelectGroupColumnLayout = 128,
    kAdminOptionSelectItemTypeColumnLayout = 129,
    kAdminOptionSelectStepColumnLayout = 130,
    kAdminOptionSelectTransitionColumnLayout = 131,
    kAdminOptionSelectUserColumnLayout = 132,
    kAdminOptionSelectWorkflowColumnLayout = 133,
    kAdminOptionSelectWorkflowSchemaColumnLayout = 134,
    kAdminOptionSetPolicyColumnLayout = 135,
    kAdminOptionBackupResultsColumnLayout = 162,
    kAdminOptionUserAssignmentsColumnLayout = 163,
};

// The administrator's options: "KorvaneAdministrator.cfg" in the per-user
// data folder, written owner-only. The section "Administrator" holds what
// every administrator of this account shares (the server address, the
// frame's placement); each administrator's own section, named by the user
// name in lower case, holds that administrator's window positions and column
// layouts. "Administrator" is current until a log-in selects the own section.
class CAdministratorOptions : public COptions {
public:
    static constexpr char kFileName[] = "KorvaneAdministrator.cfg";
    static constexpr char kSharedSection[] = "Administrator";

    CAdministratorOptions();

    CMainFrame* GetFrame() const { return frame_; }
    void SetFrame(CMainFrame* frame) { frame_ = frame; }

    // Reads the file (a missing or damaged one leaves the options empty) and
    // selects "Administrator".
    int LoadOptions();
    // Writes the file, making the per-user folder when it is missing.
    bool SaveOptions();
    void SelectSharedSection() { SelectSection(CBrixString(kSharedSection)); }

    bool GetServerAddress(CBrixString* text) const {
        return GetString(kAdminOptionServerAddress, text);
    }
    bool SetServerAddress(const CBrixString& text) {
        return SetString(kAdminOptionServerAddress, text);
    }
    bool GetFindText(CBrixString* text) const { return GetString(kAdminOptionFindText, text); }
    bool SetFindText(const CBrixString& text) { return SetString(kAdminOptionFindText, text); }
    bool GetFindDialogPosition(int32_t* left, int32_t* top, int32_t* width,
                               int32_t* height) const {
        return GetWindowPosition(kAdminOptionFindDialogPosition, left, top, width, height);
    }
    bool SetFindDialogPosition(int32_t left, int32_t top, int32_t width, int32_t height) {
        return SetWindowPosition(kAdminOptionFindDialogPosition, left, top, width, height);
    }
    // A list's column layout in the String option id; empty when missing.
    bool GetColumnLayout(int32_t id, CBrixString* text) const { return GetString(id, text); }
    bool SetColumnLayout(int32_t id, const CBrixString& text) { return SetString(id, text); }

private:
    CMainFrame* frame_ = nullptr;
};

// Splits a server address "host:port" at its first colon; without a colon
// the whole text is the host and the port is the default. False for an
// empty host or a port that is no number.
bool ParseServerAddress(const CBrixString& address, int32_t default_port, CBrixString* host,
                        int32_t* port);
// A usable port: 2 to 65534.
bool IsValidPort(int32_t port);
