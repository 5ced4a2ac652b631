#pragma once

// The item dialogs' end-to-end tests: the seeded server and frame of
// ItemDetailsTest, and the dialogs opened modally and driven while open.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_dialog.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"
#include "item_details_fixture.h"
#include "platform/ui/messages.h"

class ItemDialogTest : public ItemDetailsTest {
protected:
    // Opens the Add (or Copy) Item dialog and acts on it while open; the
    // dialog's result.
    int32_t RunAdd(const std::function<void(CAddItemDialog&)>& act, const CClientDataItem* copy = nullptr) {
        CAddItemDialog dialog(frame_.get());
        dialog.SetCopySource(copy);
        int32_t result = -1;
        WhileOpen<CAddItemDialog>([&] { result = dialog.DoModal(); },
                                  [&](CAddItemDialog& open) { Act(open, act); });
        added_ = dialog.GetItem();
        return result;
    }

    // Opens the Edit Item dialog on the item as the server holds it now.
    int32_t RunEdit(int64_t item_id, const std::function<void(CEditItemDialog&)>& act,
                    const std::function<void(CEditItemDialog&)>& before = nullptr) {
        CEditItemDialog dialog(frame_.get());
        dialog.SetItem(*Fetch(item_id));
        if (before) before(dialog);
        int32_t result = -1;
        WhileOpen<CEditItemDialog>([&] { result = dialog.DoModal(); },
                                   [&](CEditItemDialog& open) { Act(open, act); });
        return result;
    }

    // Runs act once the dialog's posted opening messages are done; a dialog
    // act did not end is cancelled without questions.
    template <class D>
    void Act(D& dialog, const std::function<void(D&)>& act) {
        ProcessEvents(20);
        act(dialog);
        if (dialog.GetResult() == -1) {
            dialog.SetModified(false);
            dialog.GetDescriptionEditor().SetChanged(false);
            dialog.GetStepsEditor().SetChanged(false);
            dialog.GetAttachments().SetModified(false);
            dialog.EndDialog(ui::IDCANCEL);
        }
    }

    // The control ids of windows, -1 for none: what a failed Tab check
    // prints.
    static std::vector<int32_t> Ids(const std::vector<ui::Window*>& windows) {
        std::vector<int32_t> ids;
        for (const ui::Window* window : windows) ids.push_back(window != nullptr ? window->GetDlgCtrlID() : -1);
        return ids;
    }

    // Chooses the entry as a user would: the list's selection, then its
    // notice to the dialog.
    static void Choose(CAddItemDialog& dialog, CClientComboBox& list, const std::string& text) {
        const int32_t index = list.FindStringExact(-1, CBrixString(text.c_str()));
        ASSERT_GE(index, 0) << text;
        list.SetCurSel(index);
        dialog.OnCommand(list.GetDlgCtrlID(), ui::CBN_SELCHANGE);
    }
    // Types into the summary field, one posted notice per character.
    void TypeSummary(CAddItemDialog& dialog, const std::string& text) {
        dialog.GetSummaryField().SetFocus();
        Type(QString::fromStdString(text), &dialog.GetSummaryField());
        ProcessEvents(20);
    }
    void TypeDescription(CAddItemDialog& dialog, const std::string& text) {
        CTextEditControl& control = dialog.GetDescriptionEditor().GetEditControl();
        control.SetFocus();
        Type(QString::fromStdString(text), &control);
        ProcessEvents(20);
    }
    static bool OkEnabled(CAddItemDialog& dialog) { return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled(); }
    // Fills the rest and presses OK; the dialog closes on success.
    void TypeAndAdd(CAddItemDialog& dialog, const std::string& summary) {
        TypeSummary(dialog, summary);
        TypeDescription(dialog, "What happened.");
        ASSERT_TRUE(OkEnabled(dialog));
        frame_->messages.clear();
        dialog.OnOK();
        for (const std::string& text : MessageTexts()) ADD_FAILURE() << text;
    }

    // The records of a reply's list, owned.
    template <class T>
    static std::vector<std::unique_ptr<T>> Take(CBrixList& list) {
        std::vector<std::unique_ptr<T>> records;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            records.emplace_back(static_cast<T*>(e->value));
        }
        list.RemoveAll();
        return records;
    }
    std::vector<std::unique_ptr<CClientDataItemExternalFileRef>> Attachments(int64_t item_id) {
        CBrixList list;
        EXPECT_TRUE(Client().GetItemAttachments(item_id, -1, list));
        return Take<CClientDataItemExternalFileRef>(list);
    }

    // A picture of the item's texts, stored as the dialogs store one; its id.
    int64_t UploadPicture(int64_t item_id) {
        CBrixImage image;
        image.SetSize(12, 10);
        CClientDataItemExternalFileRef picture;
        picture.ItemID = item_id;
        picture.DisplayType = 1;
        picture.DisplayFilename = CBrixString("shot.png");
        EXPECT_TRUE(CBrixImageFormatPNG().SaveToMemory(image, picture.Data, picture.OriginalFileSize));
        EXPECT_EQ(Client().AddItemAttachment(picture, false), 0);
        return picture.ID;
    }

    // The text of a list's current entry.
    static std::string Current(ui::ComboBox& list) {
        const int32_t index = list.GetCurSel();
        return index >= 0 ? Ansi(list.GetLBText(index)) : std::string();
    }
    static std::string Ansi(CBrixString text) { return std::string(text.GetAnsi()); }

    CClientDataItem added_;
};
