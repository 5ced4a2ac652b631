/*
 * Gives the catalogue panel tests up to three connections to one server: the frame under test, a
 * second administrator in reader_, and a client user in maker_ that is made when a test first asks
 * for an item. Panels are opened through the frame's main display and read back as plain strings,
 * while dialogs are driven by callbacks that run while they are open. SetUp has to fill reader_
 * before an id is looked up or an item is made, since both go through it.
 */
#include "admin/catalogue/tests/catalogue_fixture.h"

#include <QTimer>
#include <algorithm>

#include "admin/catalogue/workflow_catalogue_traits.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "testing/patient_connections.h"

namespace {

constexpr char kMakerPassword[] = "Maker-Password-1";

// Gives the ID of the list's first record, or -1 for an empty list. The records are deleted on the
// way out, so the caller must not read the list afterwards.
template <class Record>
int64_t FirstId(CBrixList& list) {
    int64_t id = -1;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        if (id == -1) id = static_cast<Record*>(e->value)->ID;
    }
    DeleteOwnedRecords<Record>(list);
    return id;
}

}  // namespace

void CatalogueTest::SetUp() {
    AdminFrameTest::SetUp();
    reader_ = LogInWithSecondAdministrator();
    ASSERT_NE(reader_, nullptr);
}

// A fatal failure in SetUp skips the test body but not TearDown, so reader_ can still be null
// here. Both extra connections go before the base fixture is torn down.
void CatalogueTest::TearDown() {
    maker_.reset();
    if (reader_) reader_->Disconnect();
    reader_.reset();
    AdminFrameTest::TearDown();
}

CAdminListPanel* CatalogueTest::Open(int32_t command) {
    if (!frame_->GetMainDisplay().ShowPanel(command)) {
        return nullptr;
    }
    // Lets the work queued by the opening run before the panel is fetched. A current panel of
    // another class gives null through the cast below.
    ProcessEvents();
    return dynamic_cast<CAdminListPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
}

CAdminListPanel* CatalogueTest::Reopen(int32_t command) {
    // Another catalogue panel in between closes this one.
    const int32_t other = command == 4024 ? 4020 : 4024;
    if (Open(other) == nullptr) {
        return nullptr;
    }
    return Open(command);
}

std::vector<std::string> CatalogueTest::RowTexts(CAdminListDisplay& list, int32_t row) {
    std::vector<std::string> texts;
    CColumnViewControlEntry* entry = list.GetEntryAt(row);
    // A row without an entry gives an empty vector, so index the result only for a row known to
    // exist.
    for (int32_t column = 0; entry != nullptr && column < list.GetColumnCount(); ++column) {
        CBrixString text = entry->GetColumnText(column);
        texts.push_back(text.GetAnsi());
    }
    return texts;
}

int32_t CatalogueTest::FindRow(CAdminListDisplay& list, const std::string& name) {
    for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
        CBrixString text = list.GetEntryAt(row)->GetColumnText(0);
        if (name == text.GetAnsi()) return row;
    }
    return -1;
}

std::vector<std::string> CatalogueTest::SelectedNames(CAdminListDisplay& list) {
    std::vector<CColumnViewControlEntry*> rows;
    list.GetSelectedEntries(rows);
    std::vector<std::string> names;
    for (CColumnViewControlEntry* row : rows) {
        CBrixString text = row->GetColumnText(0);
        names.push_back(text.GetAnsi());
    }
    return names;
}

void CatalogueTest::FillNamedDialog(const std::function<void()>& open, const std::string& name,
                                    const std::string& description,
                                    const std::function<void(CNameDescriptionDialog&)>& check) {
    WhileOpen<CNameDescriptionDialog>(open, [&](CNameDescriptionDialog& dialog) {
        const NamedRecordDialogDefinition* ids = nullptr;
        // Control ids differ by kind, so the kind is found by the dialog's template id. A dialog
        // of another kind leaves ids null, and the assertion below then leaves the callback before
        // any text is set.
        for (const auto* kind :
             {&GetItemTypeKind(), &GetItemPriorityKind(), &GetItemCategoryKind(),
              &GetProductKind(), &GetWorkflowStepKind(), &GetWorkflowTransitionKind(),
              &GetWorkflowKind(), &GetWorkflowSchemaKind()}) {
            if (kind->dialog.template_id == dialog.GetTemplateId()) ids = &kind->dialog;
        }
        ASSERT_NE(ids, nullptr);
        dialog.SetDlgItemText(ids->name_control, CBrixString(name.c_str()));
        dialog.SetDlgItemText(ids->description_control, CBrixString(description.c_str()));
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // A live window whose result is still -1 has not ended, which means OK was refused. Cancel
        // then closes it so that the call that opened it can return.
        if (dialog.IsWindow() && dialog.GetResult() == -1) {
            if (check) check(dialog);
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        }
    });
    ProcessEvents();
}

int64_t CatalogueTest::RunShown(ui::Dialog& dialog, const std::function<void()>& act) {
    // The dialog's requests while it opens run timers: act only once it
    // shows.
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acted || !dialog.IsWindow() || !dialog.IsWindowVisible()) return;
        // Set, and the timer stopped, before act runs: act may spin the event loop, and another
        // tick must not call it again.
        acted = true;
        poll.stop();
        act();
        if (dialog.IsWindow() && dialog.GetResult() == -1) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.EndDialog(ui::IDCANCEL);
        }
    });
    poll.start();
    const int64_t result = dialog.DoModal();
    // Turns a dialog that ended before it ever showed into a failure instead of a silent pass.
    EXPECT_TRUE(acted);
    return result;
}

int64_t CatalogueTest::BasicSchemaId() {
    CBrixList list;
    reader_->GetWorkflowSchemas(list, -1);
    return FirstId<CKorvaneDataWorkflowSchemaDefinition>(list);
}

int64_t CatalogueTest::BasicWorkflowId() {
    CBrixList list;
    reader_->GetWorkflowDefinitions(list, false);
    return FirstId<CKorvaneDataWorkflowDefinition>(list);
}

bool CatalogueTest::PrepareItemMaker() {
    // maker_ is set last, so once it is there the product, the group and the user exist too.
    if (maker_) return true;
    // The Add calls report success as 0, the Update and Set calls as true, hence the mixed tests.
    if (reader_->AddProduct("Item Maker Product", "", &item_product_id_) != 0 ||
        !reader_->UpdateProduct(item_product_id_, "Item Maker Product", "", BasicSchemaId())) {
        return false;
    }
    int64_t group_id = -1;
    if (reader_->AddGroup("Makers", "", &group_id) != 0) return false;
    CAdminDataGroup group;
    group.GroupID = group_id;
    group.Name = "Makers";
    CKorvaneUserRightsManager rights;
    // Level 0 is full control. The right belongs to the group, so the user gets it only by joining
    // the group below.
    rights.SetProductRights(item_product_id_, 0);
    int64_t user_id = -1;
    if (!reader_->SetGroupPolicy(group, rights) ||
        reader_->AddUser("maker", "Item Maker", kMakerPassword, &user_id) != 0 ||
        !reader_->SetUserGroup(user_id, group_id)) {
        return false;
    }
    auto client = std::make_unique<PatientClient>();
    client->SetServerHost(CBrixString("127.0.0.1"));
    client->SetServerPort(server_.ClientPort());
    if (client->ConnectToServer("maker", kMakerPassword) != 0) return false;
    maker_ = std::move(client);
    return true;
}

int64_t CatalogueTest::MakeItem(int64_t type_id, int64_t priority_id, int64_t category_id) {
    if (!PrepareItemMaker()) {
        ADD_FAILURE() << "no user to make items";
        return -1;
    }
    // The value of tag is not used: its pointer type carries the record class into the lambda,
    // where FirstId needs it as a template argument.
    auto first = [&](auto get, auto* tag) {
        using Record = std::remove_pointer_t<decltype(tag)>;
        CBrixList list;
        get(list);
        return FirstId<Record>(list);
    };
    // Only type and priority are looked up for -1. A category_id of -1 goes into the item
    // unchanged.
    if (type_id == -1) {
        type_id = first([&](CBrixList& l) { reader_->GetItemTypes(l); },
                        static_cast<CKorvaneDataItemType*>(nullptr));
    }
    if (priority_id == -1) {
        priority_id = first([&](CBrixList& l) { reader_->GetItemPriorities(l); },
                            static_cast<CKorvaneDataItemPriority*>(nullptr));
    }
    CClientDataItem item;
    item.ProductID = item_product_id_;
    item.ItemTypeID = type_id;
    item.ItemPriorityID = priority_id;
    item.ItemCategoryID = category_id;
    const std::string summary = "Item " + std::to_string(++item_count_);
    item.Summary = CBrixString(summary.c_str());
    const int32_t result = maker_->AddItem(item);
    EXPECT_EQ(result, 0) << "the item was not made";
    return result == 0 ? item.ID : -1;
}
