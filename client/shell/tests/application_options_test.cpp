/*
 * Checks the typed accessors of the application options against the generic store beneath them,
 * where a setting is known by a numeric id within a user's section. The tests cover what a getter
 * answers when nothing is stored, which id an accessor writes to, and how pane sizes and sets of
 * 64-bit ids are kept. The last one saves in one object and loads in another, so its values can
 * have come from the file alone. The fixture's base supplies the data folders.
 */
#include "client/shell/application_options.h"

#include <gtest/gtest.h>

#include "testing/temp_data_folders.h"

namespace {

class ApplicationOptionsTest : public TempDataFolders {};

TEST_F(ApplicationOptionsTest, DefaultsOfAFreshSection) {
    CKorvaneApplicationOptions options;
    EXPECT_EQ(options.GetAddItemLastValue70(), 0);
    EXPECT_EQ(options.GetAddItemLastValue169(), 0);
    EXPECT_EQ(options.GetManageItemsValue78(), -1);
    EXPECT_EQ(options.GetManageItemsValue176(), -1);
    EXPECT_FALSE(options.GetManageItemsFlag88());
    EXPECT_FALSE(options.GetManageItemsFlag97());
    EXPECT_FALSE(options.GetConversationFilterFlag150());
    EXPECT_FALSE(options.GetManageItemsFlag165());
    EXPECT_TRUE(options.GetAddCommentEditorFlag177());
    EXPECT_TRUE(options.GetOption36());
    EXPECT_FALSE(options.GetOption35());
    EXPECT_EQ(options.GetManageItemsColumnLayout().GetLength(), 0);
    EXPECT_EQ(options.GetFindText().GetLength(), 0);

    // A getter with an out parameter returns false for a missing option and leaves the argument as
    // it was. Both calls share this flag, so it is still true at the end just when neither of them
    // wrote to it.
    bool untouched = true;
    EXPECT_FALSE(options.GetOption19(&untouched));
    EXPECT_FALSE(options.GetOption2(&untouched));
    EXPECT_TRUE(untouched);
    CBrixString name("kept");
    EXPECT_FALSE(options.GetServerName(&name));
    EXPECT_TRUE(name == "kept");
    int32_t left = 9;
    // One variable stands for all four outputs: a write to whichever of them would change the 9.
    EXPECT_FALSE(options.GetFindDialogPosition(&left, &left, &left, &left));
    EXPECT_EQ(left, 9);
    // Getters other than the splitters create nothing.
    EXPECT_TRUE(options.GetCurrentUser()->GetEntities().empty());
}

TEST_F(ApplicationOptionsTest, AccessorsStoreUnderTheirOptionIds) {
    CKorvaneApplicationOptions options;
    options.SetSelectUserDialogPosition(1, 2, 3, 4);
    options.SetConversationPropertiesDialogPosition(5, 6, 7, 8);
    options.SetServerName(CBrixString("server.example"));
    options.SetOption21(CBrixString("secret"));
    options.SetItemHistoryColumnLayout(CBrixString("0,1,2"));
    options.SetManageItemsFlag92(true);
    options.SetConversationFilterFlag156(true);
    options.SetAddCommentEditorFlag177(false);
    options.SetManageItemsValue83(44);
    options.SetAddItemLastValue73(-3);

    int32_t r[4] = {};
    // The values are read back by number rather than through the matching getter. A setter and
    // getter that shared a wrong id would agree with each other and hide the mistake.
    EXPECT_TRUE(options.GetWindowPosition(33, &r[0], &r[1], &r[2], &r[3]));
    EXPECT_EQ(r[3], 4);
    EXPECT_TRUE(options.GetWindowPosition(174, &r[0], &r[1], &r[2], &r[3]));
    EXPECT_EQ(r[0], 5);
    CBrixString text;
    EXPECT_TRUE(options.GetString(6, &text));
    EXPECT_TRUE(text == "server.example");
    EXPECT_TRUE(options.GetServerName(&text));
    EXPECT_TRUE(options.GetString(21, &text));
    EXPECT_TRUE(text == "secret");
    EXPECT_TRUE(options.GetString(171, &text));
    EXPECT_TRUE(options.GetItemHistoryColumnLayout() == "0,1,2");
    bool flag = false;
    EXPECT_TRUE(options.GetBoolean(92, &flag) && flag);
    EXPECT_TRUE(options.GetBoolean(156, &flag) && flag);
    EXPECT_FALSE(options.GetAddCommentEditorFlag177());
    int64_t value = 0;
    EXPECT_TRUE(options.GetLargeInteger(83, &value));
    EXPECT_EQ(value, 44);
    EXPECT_EQ(options.GetAddItemLastValue73(), -3);
}

TEST_F(ApplicationOptionsTest, SplitterSizesNeedBothValues) {
    CKorvaneApplicationOptions options;
    int32_t first = 5;
    int32_t second = 5;
    // The pane getters differ from the other getters: with nothing stored they return false but
    // still overwrite both outputs with 0, and they create the entity. The starting value 5 makes
    // the overwrite visible.
    EXPECT_FALSE(options.GetManageItemsPaneSize(&first, &second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_NE(options.GetCurrentUser()->FindEntity(164), nullptr);  // created by the getter

    // One size of 0 makes the pair unusable, so the stored 200 is not handed out either and both
    // outputs become 0.
    options.SetProductRoadmapPaneSize(0, 200);
    first = second = 5;
    EXPECT_FALSE(options.GetProductRoadmapPaneSize(&first, &second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    options.SetConversationsPaneSize(120, 300);
    EXPECT_TRUE(options.GetConversationsPaneSize(&first, &second));
    EXPECT_EQ(first, 120);
    EXPECT_EQ(second, 300);
}

TEST_F(ApplicationOptionsTest, IdSetsStoreTuplesInMapOrder) {
    CKorvaneApplicationOptions options;
    CBrixOptimizedMap ids;
    ASSERT_TRUE(ids.SetAt64(5, 5));
    ASSERT_TRUE(ids.SetAt64((1LL << 32) + 7, (1LL << 32) + 7));
    ASSERT_TRUE(options.SetManageItemsTupleList75(ids));
    // The map is emptied, and its values freed, so that what it holds after the later read can
    // have come from the stored list.
    ids.RemoveAllAndFreeValues();

    // This pointer is used again after the clear below, so clearing has to empty the entity in
    // place and not replace it.
    auto* list = static_cast<COptionsEntityIntegerTupleList*>(options.FindOrCreateEntity(75));
    ASSERT_EQ(list->GetTuples().size(), 2u);
    // A tuple holds four 32-bit numbers, with each 64-bit number split into its low half and then
    // its high half. 5 becomes 5, 0 and 2^32 + 7 becomes 7, 1; both appear twice because the map
    // was given the same number as key and value.
    EXPECT_NE(list->FindTuple(5, 0, 5, 0), nullptr);
    EXPECT_NE(list->FindTuple(7, 1, 7, 1), nullptr);
    EXPECT_EQ(list->GetTuples()[0].values[0], 5);

    // Ids already in the map are skipped; the rest follow in stored order.
    ASSERT_TRUE(ids.SetAt64(5, 5));
    ASSERT_TRUE(options.GetManageItemsTupleList75(ids));
    ASSERT_EQ(ids.GetCount(), 2);
    EXPECT_EQ(*static_cast<int64_t*>(ids.GetFirst()), 5);
    EXPECT_EQ(*static_cast<int64_t*>(ids.GetNext()), (1LL << 32) + 7);
    ids.RemoveAllAndFreeValues();

    ASSERT_TRUE(options.ClearManageItemsTupleList75());
    EXPECT_TRUE(list->GetTuples().empty());
    // A list that exists but is empty reads as success with no ids, while option 81, which was
    // never stored, reads as failure.
    EXPECT_TRUE(options.GetManageItemsTupleList75(ids));
    EXPECT_EQ(ids.GetCount(), 0);
    EXPECT_FALSE(options.GetManageItemsTupleList81(ids));  // missing
}

TEST_F(ApplicationOptionsTest, SettingsSurviveSaveAndLoad) {
    {
        CKorvaneApplicationOptions options;
        options.SelectUser(CBrixString("Client"));
        options.SetOption19(true);
        options.SetManageItemsValue79(12);
        options.SetFindText(CBrixString(u"caf\u00e9"));
        options.SetProductDefinitionPaneSize(30, 40);
        ASSERT_TRUE(options.Save());
    }
    CKorvaneApplicationOptions options;
    ASSERT_EQ(options.Load(), COptions::kLoadOk);
    // The section was saved as "Client"; the lower-case spelling has to find the same one, or the
    // values below would be missing.
    options.SelectUser(CBrixString("client"));
    bool flag = false;
    EXPECT_TRUE(options.GetOption19(&flag) && flag);
    EXPECT_EQ(options.GetManageItemsValue79(), 12);
    EXPECT_TRUE(options.GetFindText() == CBrixString(u"caf\u00e9"));
    int32_t first = 0;
    int32_t second = 0;
    EXPECT_TRUE(options.GetProductDefinitionPaneSize(&first, &second));
    EXPECT_EQ(second, 40);
}

}  // namespace
