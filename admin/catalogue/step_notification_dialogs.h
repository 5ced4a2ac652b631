#pragma once

#include <cstdint>
#include <tuple>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/record_map.h"
#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin/shell/ui/admin_resizable_dialog.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tool_bar.h"

// Where a step's notification rules apply: a step of a workflow, for an
// item type under a schema (its entry). Ids are -1 until set.
struct StepNotificationScope {
    int64_t schema_id = -1;
    int64_t schema_entry_id = -1;
    int64_t workflow_id = -1;
    int64_t item_type_id = -1;
    int64_t step_id = -1;
};

using CUserMap = CRecordMap<CAdminDataUser>;

// The rules as list rows: how each is delivered, to which user, to which
// address.
struct StepNotificationRows {
    using Record = CKorvaneDataNotificationDefinition;
    static bool List(CAdminInterface&, CBrixList&) { return false; }
    static CBrixString ColumnText(const Record&, int32_t) { return CBrixString(); }
    static int32_t RowImage(const Record&) { return 1; }
};

class CStepNotificationsDisplay : public CCatalogueDisplay<StepNotificationRows> {
public:
    CStepNotificationsDisplay(const StepNotificationScope& scope, CUserMap& users);

protected:
    bool ListRecords(CAdminInterface& server, CBrixList& list) override;
    CBrixString GetColumnText(const CKorvaneDataNotificationDefinition& rule,
                              int32_t column) override;

private:
    const StepNotificationScope& scope_;
    CUserMap& users_;
};

// "Manage Notifications": the rules of one step, added, edited and deleted
// from its command bar, its popup and the Delete key.
class CManageNotificationsDialog : public CAdminResizableDialog, public CAdminListOwner {
public:
    CManageNotificationsDialog(CMainFrame* frame, const StepNotificationScope& scope,
                               const CBrixString& step_name, ui::Window* owner = nullptr);

    const StepNotificationScope& GetScope() const { return scope_; }
    CUserMap& GetUsers() { return users_; }
    CStepNotificationsDisplay& GetList() { return list_; }

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void ShowContextMenu(ui::Point client_point);

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    bool LayoutChildren() override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;

    void OnListSelectionChanged() override;
    void OnListDeleteKey() override { OnDelete(); }
    void OnListInsertKey() override { OnAdd(); }
    void OnListRowDoubleClicked() override { OnEdit(); }
    void OnListRowRightClicked() override;

private:
    // The name a rule is asked and told about by: its user's full name or
    // its address.
    CBrixString TargetText(const CKorvaneDataNotificationDefinition& rule);
    void StorePosition();

    StepNotificationScope scope_;
    CBrixString step_name_;
    CUserMap users_;
    CStepNotificationsDisplay list_;
};

// "Add Notification" / "Edit Notification": a user of the system or an
// e-mail address to notify. OK follows the chosen way: a chosen user, or an
// address; in an edit, only once that differs from whom the rule notified.
// The dialog sends its own request; an address whose domain does not
// resolve is refused before any request.
class CAddNotificationDialog : public CAdminNonResizableDialog {
public:
    // rule: filled and sent on OK; user: the rule's user in edit mode.
    CAddNotificationDialog(CMainFrame* frame, int32_t caption_id, bool add_mode,
                           CKorvaneDataNotificationDefinition* rule,
                           CManageNotificationsDialog* manager, const CAdminDataUser* user,
                           ui::Window* owner = nullptr);

    const CAdminDataUser* GetChosenUser() const { return user_; }
    // Sets the user as "..." would.
    void ChooseUser(int64_t user_id);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    // Whom a rule notifies: its way, its user, its address.
    using Target = std::tuple<int32_t, int64_t, CBrixString>;
    static Target TargetOf(const CKorvaneDataNotificationDefinition& rule);
    // A result of OK that keeps the dialog open without a further message.
    static constexpr int32_t kStayOpen = -1;

    bool ByMessage() const { return by_message_.GetCheck() == ui::BST_CHECKED; }
    // Whom OK would make the rule notify.
    Target ChosenTarget() const;
    void UpdateControls();
    void FillRule(const CBrixString& address);
    // The edit's OK: reads the rule again, merges another administrator's
    // change of whom it notifies, and sends; 0 stored, 1 refused, or
    // kStayOpen (told or offered the stored rule).
    int32_t UpdateMerged();
    // The target's user's full name, or its address.
    CBrixString TargetText(const Target& target) const;

    int32_t caption_id_;
    bool add_mode_;
    CKorvaneDataNotificationDefinition* rule_;
    CManageNotificationsDialog* manager_;
    const CAdminDataUser* user_;
    // Whom the rule notified as the edit began (or as last loaded).
    Target loaded_target_;
    bool initialised_ = false;
    ui::Button by_message_;
    ui::Button by_email_;
    ui::Edit user_name_;
    ui::Button choose_user_;
    ui::Edit address_;
    ui::Button ok_;
};
