#pragma once

#include <cstdint>
#include <vector>

#include "client/shell/selection_dialog.h"
#include "desktop/ui/client_resizable_dialog.h"
#include "desktop/ui/field_text.h"
#include "desktop/ui/time_selection_control.h"
#include "foundation/text/brix_string.h"

class CAddSprintDialog;
class CClientDataSprintDefinition;
class CMainFrame;
namespace ui {
class ComboBox;
}

// A date field of the sprint dialog: a chosen date re-checks the dialog.
class CAddSprintDateSelection : public CTimeSelection {
public:
    explicit CAddSprintDateSelection(CAddSprintDialog* owner) : owner_(owner) {}
    void OnTimeSelected() override;

private:
    CAddSprintDialog* owner_;
};

// The sprint's members: their names.
class CAddSprintUserDisplay : public CSelectionList {
public:
    CAddSprintUserDisplay();
    bool CreateColumns() override;
    bool LoadImages() override;
};

// The sprint's name and description, product and target release, start and
// end dates and members. It sends no sprint request and never changes the
// record it starts from: the caller reads the results after OK. Offered are
// the active products with a workflow schema, full control and an active
// release; changing the product drops the members without access to it
// (only an answer of "no access" drops one: a question left unanswered
// keeps the member).
class CAddSprintDialog : public CClientResizableDialog {
public:
    CAddSprintDialog(CMainFrame* frame, int32_t caption_id);

    // ---- Inputs ----
    void SetNewSprint(bool new_sprint) { new_sprint_ = new_sprint; }
    // Read only; the dialog starts from it unless it is a new sprint.
    void SetSprintRecord(const CClientDataSprintDefinition* record) { record_ = record; }
    void SetName(const CBrixString& name) { name_ = name; }
    void SetDescription(const CBrixString& description) { description_ = description; }

    // ---- Results (the texts as SentFieldText reads them) ----
    const CBrixString& GetName() const { return name_; }
    const CBrixString& GetDescription() const { return description_; }
    int64_t GetProductId() const { return product_id_; }
    int64_t GetReleaseId() const { return release_id_; }
    int64_t GetStartTime() const { return start_time_; }
    int64_t GetEndTime() const { return end_time_; }
    const std::vector<int64_t>& GetUserIds() const { return user_ids_; }
    CAddSprintUserDisplay& GetMemberList() { return members_; }
    ui::ComboBox* GetProductList() const;
    ui::ComboBox* GetReleaseList() const;
    CAddSprintDateSelection& GetStartField() { return start_field_; }
    CAddSprintDateSelection& GetEndField() { return end_field_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

    // Re-reads the fields and orders the dates; enables OK and Select Users.
    void UpdateControls();
    void OnProductChanged();
    void OnReleaseChanged();
    void OnSelectUsers();
    // Drops the members the server says have no access to the product;
    // true when any was dropped.
    bool RemoveUsersWithoutAccess();
    bool RefreshUserList();
    bool LayoutControls();

private:
    void FillProducts();
    bool FillReleases(int64_t keep_release_id);
    void TakeSelectedProduct();
    void TakeSelectedRelease();
    void LoadFromRecord();
    void ReadTexts();
    void OrderDates();
    bool SavePlacement();
    bool RestorePlacement();

    CMainFrame* frame_;
    int32_t caption_id_;
    CAddSprintDateSelection start_field_;
    CAddSprintDateSelection end_field_;
    CAddSprintUserDisplay members_;
    CBrixString name_;
    CBrixString description_;
    ShownFieldText shown_name_;
    ShownFieldText shown_description_;
    bool initialised_ = false;
    bool new_sprint_ = true;
    int64_t product_id_ = -1;
    int64_t release_id_ = -1;
    int64_t start_time_;
    int64_t end_time_;
    std::vector<int64_t> user_ids_;
    const CClientDataSprintDefinition* record_ = nullptr;
};

// The index of the first entry of the combo box whose item data is data;
// -1 when none (or for a null combo box).
int32_t FindComboItemByData(const ui::ComboBox* combo, int64_t data);
