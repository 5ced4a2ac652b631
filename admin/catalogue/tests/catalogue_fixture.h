#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/catalogue/admin_list_panel.h"
#include "admin/catalogue/name_description_dialog.h"
#include "admin/testing/admin_frame_fixture.h"
#include "client_protocol/client_interface.h"
#include "platform/ui/dialog.h"

// The frame logged in to the real server as admin, a second administrator
// connection to read back and change what the panels show, and a user of
// the client protocol who makes items.
class CatalogueTest : public AdminFrameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the panel of a task command; null when none opened.
    CAdminListPanel* Open(int32_t command);
    // Shows another panel and then this one again.
    CAdminListPanel* Reopen(int32_t command);

    // The texts of a row's columns in list order; the row's image.
    static std::vector<std::string> RowTexts(CAdminListDisplay& list, int32_t row);
    static int32_t FindRow(CAdminListDisplay& list, const std::string& name);
    static std::vector<std::string> SelectedNames(CAdminListDisplay& list);

    // Runs open (which opens a name-and-description dialog), types the
    // texts, presses OK; the dialog is cancelled when it is still open
    // afterwards, after check ran on it.
    void FillNamedDialog(const std::function<void()>& open, const std::string& name,
                         const std::string& description,
                         const std::function<void(CNameDescriptionDialog&)>& check = {});

    // Opens a dialog that asks the server while it opens, acts on it once it
    // shows (act must end it; a dialog still open fails the test and is
    // cancelled), and returns how it ended.
    static int64_t RunShown(ui::Dialog& dialog, const std::function<void()>& act);

    // The basic schema and workflow of a new database.
    int64_t BasicSchemaId();
    int64_t BasicWorkflowId();
    // An item of a product on the basic schema, made through the client
    // protocol; ids of -1 take the first entry of each catalogue. The item's
    // id, or -1.
    int64_t MakeItem(int64_t type_id, int64_t priority_id, int64_t category_id);

    std::unique_ptr<CAdminInterface> reader_;

private:
    bool PrepareItemMaker();

    int64_t item_product_id_ = -1;
    std::unique_ptr<CClientInterface> maker_;
    int32_t item_count_ = 0;
};
