// The name dialogs of saved item filters and Limit View to Matching Text,
// driven through the layer in the client's frame (logged out: they send
// nothing).

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <string>

#include "client/items/item_filter_name_dialog.h"
#include "client/items/limit_view_dialog.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/testing/client_frame_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"

namespace {

// Each test opens a real modal dialog and works it from inside its own message loop. Run queues
// the action, DoModal blocks until the action ends the dialog, and the test then reads the result
// and the texts the dialog kept.
class ItemFilterDialogsTest : public ClientFrameTest {
protected:
    // Runs the dialog modally; act acts on it once it is active and must end
    // it.
    template <class D>
    int64_t Run(D& dialog, const std::function<void(D&)>& act) {
        // The action has to be queued before DoModal, which does not return until the dialog is
        // ended; the timer then fires inside the modal loop. Capturing by reference is sound
        // because Run is still on the stack at that point.
        QTimer::singleShot(0, [&] {
            WaitForActive(&dialog);
            act(dialog);
        });
        return dialog.DoModal();
    }

    // A control that does not exist counts as disabled, so a true result shows both that the
    // control is there and that it accepts input.
    static bool IsEnabled(ui::Dialog& dialog, int32_t id) {
        ui::Window* window = dialog.GetDlgItem(id);
        return window != nullptr && window->IsWindowEnabled();
    }
    static std::string Text(ui::Dialog& dialog, int32_t id) {
        return Utf8(dialog.GetDlgItemText(id));
    }
    // Goes through QString to get UTF-8, so that texts such as "Größe" compare equal to the
    // literals in the tests.
    static std::string Utf8(const CBrixString& text) { return ui::ToQString(text).toStdString(); }
};

// The field filters while the user types and OK follows its content. The blank inside "My list"
// stays, since by then the field is no longer empty.
TEST_F(ItemFilterDialogsTest, NameFieldDropsALoneBlankAndEnablesOkOnlyWithAName) {
    struct Case {
        const char* typed;
        const char* shown;
        bool ok_enabled;
    };
    const Case cases[] = {
        {" ", "", false},
        {"  ", "", false},  // each blank typed first is dropped again
        {"Mine", "Mine", true},
        {"My list", "My list", true},
        {"Größe", "Größe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, so no text is left over from the case before.
        CAddItemFilterDialog dialog(nullptr, nullptr);
        Run<CAddItemFilterDialog>(dialog, [&](CAddItemFilterDialog& d) {
            EXPECT_FALSE(IsEnabled(d, ui::IDOK)) << "an empty name";
            // Decoded from UTF-8 first, so that an umlaut is typed as one character and not as two
            // bytes.
            Type(QString::fromUtf8(c.typed), d.GetDlgItem(kItemFilterName));
            EXPECT_EQ(Text(d, kItemFilterName), c.shown);
            EXPECT_EQ(IsEnabled(d, ui::IDOK), c.ok_enabled);
            // The action must end the dialog, or DoModal would never return; Cancel does so even
            // while OK is disabled.
            d.EndDialog(ui::IDCANCEL);
        });
    }
}

// OnOK is called directly, which bypasses the disabled button just as Enter does, so the handler
// itself has to refuse an empty name.
TEST_F(ItemFilterDialogsTest, OkHandsBackBothTextsAsTypedAndNeedsAName) {
    CAddItemFilterDialog dialog(nullptr, nullptr);
    const int64_t result = Run<CAddItemFilterDialog>(dialog, [&](CAddItemFilterDialog& d) {
        // Enter with no name leaves the dialog open.
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        // A blank after the first letter is kept, and so is one moved to
        // the front.
        Type("x ", d.GetDlgItem(kItemFilterName));
        // Home puts the caret before the x, so the next blank lands in front: "x " becomes " x ".
        // The blank rule looks at a field holding nothing but a blank, not at the first character.
        Key(Qt::Key_Home, Qt::NoModifier, d.GetDlgItem(kItemFilterName));
        Type(" ", d.GetDlgItem(kItemFilterName));
        EXPECT_EQ(Text(d, kItemFilterName), " x ");
        EXPECT_TRUE(IsEnabled(d, ui::IDOK));
        d.OnOK();
    });
    EXPECT_EQ(result, ui::IDOK);
    // The texts are read after the dialog has closed, so OK must have copied them out of the
    // controls. They come back untrimmed.
    EXPECT_EQ(Utf8(dialog.GetName()), " x ");
    EXPECT_TRUE(dialog.GetDescription().IsEmpty()) << "an empty description is allowed";
}

TEST_F(ItemFilterDialogsTest, EditDialogOpensWithTheStoredTextsAndOkEnabled) {
    CEditItemFilterDialog dialog(nullptr, nullptr);
    // The texts are set before the dialog has any controls and must show up in the fields once it
    // opens.
    dialog.SetName(CBrixString("Mine"));
    dialog.SetDescription(CBrixString("open items\nof P1"));
    const int64_t result = Run<CEditItemFilterDialog>(dialog, [&](CEditItemFilterDialog& d) {
        EXPECT_EQ(Utf8(d.GetWindowText()), "Edit Item Filter");
        EXPECT_EQ(Text(d, kItemFilterName), "Mine");
        EXPECT_EQ(Text(d, kItemFilterDescription), "open items\nof P1");
        EXPECT_TRUE(IsEnabled(d, ui::IDOK));
        // Changes the name alone, so the check after closing also shows that an untouched
        // description comes back with its line break.
        d.SetDlgItemText(kItemFilterName, CBrixString("Ours"));
        d.OnOK();
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(Utf8(dialog.GetName()), "Ours");
    EXPECT_EQ(Utf8(dialog.GetDescription()), "open items\nof P1");
}

// The text lives in the client's options and outlasts the dialog, while the two flags belong to
// one run. Two dialogs in a row show the difference.
TEST_F(ItemFilterDialogsTest, LimitViewStartsFromTheLastSearchTextWithFreshFlags) {
    CreateFrame();
    CClientOptions* options = frame_->GetClientOptions();
    // Plays the part of an earlier search: the dialog must pick this text up when it opens.
    ASSERT_TRUE(options->SetFindText(CBrixString("Größe")));

    CLimitViewToMatchingTextDialog first(frame_.get());
    const int64_t result = Run<CLimitViewToMatchingTextDialog>(first, [&](auto& d) {
        EXPECT_EQ(Text(d, kLimitViewText), "Größe");
        // The defaults are comments searched and case ignored. The first run reverses both, so the
        // second can tell defaults from remembered values.
        EXPECT_EQ(d.IsDlgButtonChecked(kLimitViewSearchComments), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(kLimitViewCaseSensitive), 0);
        EXPECT_TRUE(IsEnabled(d, ui::IDOK));
        // Setting the text from code has to update OK as well, not just typing.
        d.SetDlgItemText(kLimitViewText, CBrixString());
        EXPECT_FALSE(IsEnabled(d, ui::IDOK)) << "no text, nothing to match";
        d.SetDlgItemText(kLimitViewText, CBrixString("crash"));
        EXPECT_TRUE(IsEnabled(d, ui::IDOK));
        d.CheckDlgButton(kLimitViewCaseSensitive, 1);
        d.CheckDlgButton(kLimitViewSearchComments, 0);
        d.OnOK();
    });
    ASSERT_EQ(result, ui::IDOK);
    EXPECT_EQ(Utf8(first.GetText()), "crash");
    EXPECT_TRUE(first.IsCaseSensitive());
    EXPECT_FALSE(first.IsSearchComments());
    // OK writes the text back to the options, where the second dialog finds it.
    EXPECT_EQ(Utf8(options->GetFindText()), "crash");
    // The numbers themselves are not compared, just that closing the dialog stored a position
    // under this key.
    int32_t left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(options->GetWindowPosition(kClientOptionLimitViewDialogPosition, &left, &top,
                                           &width, &height));

    // The text is carried to the next run, the flags are not; Cancel
    // stores nothing.
    CLimitViewToMatchingTextDialog second(frame_.get());
    Run<CLimitViewToMatchingTextDialog>(second, [&](auto& d) {
        EXPECT_EQ(Text(d, kLimitViewText), "crash");
        EXPECT_EQ(d.IsDlgButtonChecked(kLimitViewSearchComments), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(kLimitViewCaseSensitive), 0);
        // Changed and then cancelled: the options must still hold "crash" from the first run, not
        // "other".
        d.SetDlgItemText(kLimitViewText, CBrixString("other"));
        d.OnCancel();
    });
    EXPECT_EQ(Utf8(options->GetFindText()), "crash");
}

}  // namespace
