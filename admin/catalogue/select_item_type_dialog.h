#pragma once

#include <cstdint>
#include <set>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/catalogue_traits.h"
#include "admin/catalogue/select_record_dialog.h"
#include "foundation/text/brix_string.h"

// The item types list of the Select Item Type dialog: one row at a time,
// its own column layout, and the types the caller leaves out never listed.
class CSelectItemTypeDisplay : public CCatalogueDisplay<ItemTypeCatalogue> {
public:
    CSelectItemTypeDisplay();
    void SetExcludedIds(std::set<int64_t> ids) { excluded_ = std::move(ids); }

protected:
    bool KeepRecord(const CKorvaneDataItemType& type) override {
        return excluded_.count(type.ID) == 0;
    }

private:
    std::set<int64_t> excluded_;
};

// "Select Item Type": picks one item type. OK is enabled while the list
// holds types and one is selected; a double-click confirms. The window's
// place is kept in the options (65) by OK and Cancel alike.
class CSelectItemTypeDialog : public CSelectRecordDialog {
public:
    // excluded: item type ids not to offer.
    CSelectItemTypeDialog(CMainFrame* frame, std::set<int64_t> excluded = {},
                          ui::Window* owner = nullptr);

    // The chosen type; -1 and empty unless the dialog ended with OK.
    int64_t GetItemTypeId() const { return item_type_id_; }
    const CBrixString& GetItemTypeName() const { return item_type_name_; }
    CSelectItemTypeDisplay& GetList() { return list_; }
    CAdminListDisplay& GetSelectList() override { return list_; }

    void OnOK() override;

protected:
    // The first type is selected, so the keyboard starts on a row.
    void LoadList() override;
    bool HasChoice() override;
    void ClearChoice() override;

private:
    CSelectItemTypeDisplay list_;
    int64_t item_type_id_ = -1;
    CBrixString item_type_name_;
};
