#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/catalogue_traits.h"
#include "admin/shell/ui/admin_resizable_dialog.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tool_bar.h"

// The active products with a group's rights level on each: the rights are
// the policy dialog's, read and written through the manager it is given.
class CSetPolicyDisplay : public CCatalogueDisplay<ProductCatalogue> {
public:
    static constexpr int32_t kLevelColumn = 3;

    explicit CSetPolicyDisplay(CKorvaneUserRightsManager* rights);

    // Every listed product gets the level; the rows show it.
    void ApplyRightsToAll(int32_t level);

    int32_t GetColumnLayoutOptionId() const override;
    bool CreateColumns() override;
    bool LoadImages() override;

protected:
    CBrixString GetColumnText(const CKorvaneDataProduct& product, int32_t column) override;
    // 1 for full control, else 2.
    int32_t GetRowImage(const CKorvaneDataProduct& product) override;

private:
    CKorvaneUserRightsManager* rights_;
};

// "Set Policy for <group>": the group's two log-in flags and its rights
// level on every active product. OK (enabled while the policy differs from
// the one the dialog read: a level chosen again or a box ticked and
// unticked is no change) stores the policy, leaving out the products no
// longer listed, after merging what another administrator set meanwhile
// (stored_record_merge.h); Cancel with a change asks first, and Yes keeps
// the dialog open. The window's place is kept in the options (30).
class CSetPolicyDialog : public CAdminResizableDialog, public CAdminListOwner {
public:
    // The group takes the new flags when the policy was stored.
    CSetPolicyDialog(CMainFrame* frame, CAdminDataGroup* group, ui::Window* owner = nullptr);

    CSetPolicyDisplay& GetList() { return list_; }
    CKorvaneUserRightsManager& GetRights() { return rights_; }
    // Whether the rights or flags differ from those the dialog read.
    bool IsModified() const { return modified_; }

    // The selected product's level (an action of the level's radio button).
    void SetSelectedLevel(int32_t level);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    bool LayoutChildren() override;

    void OnListSelectionChanged() override;

private:
    enum class MergeOutcome { kMerged, kStay, kFailed };
    // Reads the policy again and merges it with this dialog's: sent's flags
    // and the rights become the merge (kMerged). When another administrator
    // changed what this dialog changed, offers the stored policy instead
    // and nothing is sent (kStay).
    MergeOutcome MergeStoredPolicy(CAdminDataGroup* sent);
    void ShowSelectedLevel();
    // OK and the question of Cancel follow whether anything differs from
    // the policy as read.
    void UpdateModified();
    void StorePosition();

    CAdminDataGroup* group_;
    CKorvaneUserRightsManager rights_;
    // The policy as the dialog read it (or last loaded it).
    CKorvaneUserRightsManager loaded_rights_;
    bool loaded_explicit_login_ = false;
    bool loaded_change_password_ = false;
    CSetPolicyDisplay list_{&rights_};
    ui::Button ok_;
    ui::Button cancel_;
    ui::Button help_;
    ui::Button explicit_login_;
    ui::Button change_password_;
    ui::Button levels_[4];
    // Group boxes as the template makes them: a caption over a frame.
    ui::Button rights_box_;
    ui::Button options_box_;
    bool modified_ = false;
    bool updating_ = false;
};
