/*
 * Gives each remembered setting of the desktop client a number and a typed pair of accessors over
 * the generic COptions store. Positions, strings, booleans and large integers are forwarded to the
 * base class, with small private helpers that supply a default where the base would report a
 * missing entry. Pane sizes are also checked for zero, and id sets are converted between a map and
 * a list of 32-bit tuples. The class adds no data of its own, so all state is in COptions and what
 * a call reads or writes depends on its current section.
 */
#pragma once

#include <cstdint>

#include "foundation/options/options.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

// Option ids of the desktop client's options file, one per remembered setting.
enum : int32_t {
    // The number, not the name, is what finds a setting again. Renaming an entry is harmless to
    // saved options, but renumbering one makes its old value unreachable or hands it to a
    // different setting. A new entry needs a number not yet taken in this list.
    kClientOptionServerName = 6,
    // Options 19, 20 and 21 are reached through accessors named after the number, GetOption19 to
    // SetOption21, rather than after these constants.
    kClientOptionRememberLogin = 19,
    kClientOptionRememberedUserName = 20,
    kClientOptionRememberedPassword = 21,
    kClientOptionSelectUserDialogPosition = 33,
    kClientOptionSelectStepDialogPosition = 58,
    // Pane sizes hold two numbers in an entry of their own kind, kOptionsKindPaneSize. Reading
    // this id as text or as a window position would not fit that kind.
    kClientOptionProductDefinitionPaneSize = 64,
    kClientOptionSelectProductDialogPosition = 66,
    kClientOptionSelectProductReleaseDialogPosition = 67,
    kClientOptionAddItemDialogPosition = 68,
    kClientOptionEditItemDialogPosition = 69,
    // Values 70 to 74, and 169 further down, read as 0 when missing, unlike the ManageItems
    // values, which read as -1.
    kClientOptionAddItemLastValue70 = 70,
    kClientOptionAddItemLastValue71 = 71,
    kClientOptionAddItemLastValue72 = 72,
    kClientOptionAddItemLastValue73 = 73,
    kClientOptionAddItemLastValue74 = 74,
    // Lists 75, 76, 77 and 81 hold sets of 64-bit ids, with each id split into two 32-bit halves.
    kClientOptionManageItemsTupleList75 = 75,
    kClientOptionManageItemsTupleList76 = 76,
    kClientOptionManageItemsTupleList77 = 77,
    kClientOptionManageItemsValue78 = 78,
    kClientOptionManageItemsValue79 = 79,
    kClientOptionManageItemsValue80 = 80,
    // A tuple list in the middle of plain values: 80 and 82 on either side are 64-bit integers. A
    // loop over 78 to 84 that treats them alike would hit the wrong kind here.
    kClientOptionManageItemsTupleList81 = 81,
    kClientOptionManageItemsValue82 = 82,
    kClientOptionManageItemsValue83 = 83,
    kClientOptionManageItemsValue84 = 84,
    // Texts 85 to 87 are strings and read as empty when missing; the booleans start at 88.
    kClientOptionManageItemsText85 = 85,
    kClientOptionManageItemsText86 = 86,
    kClientOptionManageItemsText87 = 87,
    // Flags 88 to 97 read as false when missing, as does flag 165.
    kClientOptionManageItemsFlag88 = 88,
    kClientOptionManageItemsFlag89 = 89,
    kClientOptionManageItemsFlag90 = 90,
    kClientOptionManageItemsFlag91 = 91,
    kClientOptionManageItemsFlag92 = 92,
    kClientOptionManageItemsFlag93 = 93,
    kClientOptionManageItemsFlag94 = 94,
    kClientOptionManageItemsFlag95 = 95,
    kClientOptionManageItemsFlag96 = 96,
    kClientOptionManageItemsFlag97 = 97,
    kClientOptionAddCommentDialogPosition = 98,
    kClientOptionManageItemFilterDialogPosition = 103,
    kClientOptionSelectItemFilterDialogPosition = 104,
    // Separate from kClientOptionTextEditorFindText (142), so the two searches remember their last
    // texts independently.
    kClientOptionFindText = 105,
    kClientOptionFindDialogPosition = 106,
    // Column layouts are stored as one string per list. This class neither builds nor parses that
    // string, so its format is a matter for the code that owns the list.
    kClientOptionManageItemsColumnLayout = 107,
    kClientOptionAttachmentsColumnLayout = 108,
    kClientOptionProductDefColumnLayout = 109,
    kClientOptionSelectReleaseColumnLayout = 110,
    kClientOptionItemFilterColumnLayout = 111,
    kClientOptionMessagesColumnLayout = 112,
    kClientOptionRoadmapColumnLayout = 113,
    kClientOptionSelectProductColumnLayout = 114,
    kClientOptionQuestionUserColumnLayout = 115,
    kClientOptionSelectStepColumnLayout = 130,
    kClientOptionRoadmapItemColumnLayout = 136,
    kClientOptionSprintsColumnLayout = 137,
    kClientOptionAddSprintDialogPosition = 138,
    kClientOptionSelectSprintDialogPosition = 139,
    kClientOptionLimitViewDialogPosition = 140,
    // Ids 141 to 144 alternate between a dialog's position and its text: 141 and 142 for finding,
    // 143 and 144 for replacing.
    kClientOptionTextEditorFindDialogPosition = 141,
    kClientOptionTextEditorFindText = 142,
    kClientOptionTextEditorReplaceDialogPosition = 143,
    kClientOptionTextEditorReplaceText = 144,
    kClientOptionConversationsPaneSize = 145,
    kClientOptionAddConversationGroupDialogPosition = 146,
    kClientOptionAddConversationTopicDialogPosition = 147,
    kClientOptionConversationNavigationText = 148,
    kClientOptionCopyConversationTopicDialogPosition = 149,
    // Flags 150 to 156 are seven independent booleans, one entry each, not bits of a shared value.
    kClientOptionConversationFilterFlag150 = 150,
    kClientOptionConversationFilterFlag151 = 151,
    kClientOptionConversationFilterFlag152 = 152,
    kClientOptionConversationFilterFlag153 = 153,
    kClientOptionConversationFilterFlag154 = 154,
    kClientOptionConversationFilterFlag155 = 155,
    kClientOptionConversationFilterFlag156 = 156,
    kClientOptionConversationResultsColumnLayout = 157,
    kClientOptionItemLinkColumnLayout = 158,
    kClientOptionConversationEditPaneSize = 159,
    kClientOptionSelectConversationGroupDialogPosition = 160,
    kClientOptionRequestForCommentDialogPosition = 161,
    kClientOptionManageItemsPaneSize = 164,
    kClientOptionManageItemsFlag165 = 165,
    kClientOptionConversationTemplatesColumnLayout = 166,
    kClientOptionAddTemplateDialogPosition = 167,
    kClientOptionEditTemplateDialogPosition = 168,
    // Belongs with values 70 to 74 in spite of its distant number, and shares their default of 0.
    kClientOptionAddItemLastValue169 = 169,
    kClientOptionProductRoadmapPaneSize = 170,
    kClientOptionItemHistoryColumnLayout = 171,
    kClientOptionAddQuestionDialogPosition = 172,
    kClientOptionConversationPropertiesDialogPosition = 174,
    // Belongs with ManageItems values 78 to 84 and shares their default of -1.
    kClientOptionManageItemsValue176 = 176,
    // The one flag here whose getter falls back to true.
    kClientOptionAddCommentEditorFlag177 = 177,
};

// The meaning of the desktop client's option ids: one getter and one setter per
// remembered setting, all on the current section.
class CKorvaneApplicationOptions : public COptions {
public:
    // Creates no entries; settings come into being in the base class when they are set, or when a
    // pane size or tuple list is first asked for.
    CKorvaneApplicationOptions() = default;
    // Overrides a virtual destructor, so an object of this class can be deleted through a COptions
    // pointer.
    ~CKorvaneApplicationOptions() override = default;

    // Server name of the connection; false when missing.
    bool GetServerName(CBrixString* name) const { return GetString(kClientOptionServerName, name); }
    // The getter for this text reports through its result whether a name exists. The later text
    // getters return the string itself, and there a missing entry looks the same as an empty one.
    bool SetServerName(const CBrixString& name) { return SetString(kClientOptionServerName, name); }

    // Remember user name and password at log-in; false when missing.
    bool GetOption19(bool* value) const { return GetBoolean(kClientOptionRememberLogin, value); }
    // Its getter has no default either. A caller has to look at the result before the value,
    // whereas the flags further down fold a missing entry into their default.
    bool SetOption19(bool value) { return SetBoolean(kClientOptionRememberLogin, value); }

    // Window positions of dialogs.
    bool GetSelectUserDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
        // The four numbers are edges, not an origin with a size. As they share one type, swapping
        // two of them still compiles, so getter, setter and caller must all keep the order left,
        // top, right, bottom.
        return GetWindowPosition(kClientOptionSelectUserDialogPosition, left, top, right, bottom);
    }
    // Hands the base class's result to the caller unchanged, as the other position setters do. The
    // edges are not checked here, neither for left being below right nor against the screen.
    bool SetSelectUserDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectUserDialogPosition, left, top, right, bottom);
    }
    // The pattern of all the position pairs: getter and setter differ only in the base method and
    // must name the same id. With two different ids a dialog would save its place under one and
    // look for it under the other.
    bool GetSelectStepDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
        return GetWindowPosition(kClientOptionSelectStepDialogPosition, left, top, right, bottom);
    }
    bool SetSelectStepDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectStepDialogPosition, left, top, right, bottom);
    }
    // Uses id 66, next to 67 for the product release dialog. The names differ by one word, so
    // check the constant when copying one pair for the other.
    bool GetSelectProductDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                        int32_t* bottom) const {
        return GetWindowPosition(kClientOptionSelectProductDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetSelectProductDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectProductDialogPosition, left, top, right,
                                 bottom);
    }
    // Const, like the other position getters, because GetWindowPosition only looks the entry up.
    // The pane size getters cannot be const, since their lookup may create an entry.
    bool GetSelectProductReleaseDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                               int32_t* bottom) const {
        return GetWindowPosition(kClientOptionSelectProductReleaseDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetSelectProductReleaseDialogPosition(int32_t left, int32_t top, int32_t right,
                                               int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectProductReleaseDialogPosition, left, top, right,
                                 bottom);
    }
    // Adding and editing an item have their own ids, 68 and 69, so moving one dialog does not move
    // the other.
    bool GetAddItemDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                  int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddItemDialogPosition, left, top, right, bottom);
    }
    bool SetAddItemDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionAddItemDialogPosition, left, top, right, bottom);
    }
    bool GetEditItemDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                   int32_t* bottom) const {
        return GetWindowPosition(kClientOptionEditItemDialogPosition, left, top, right, bottom);
    }
    bool SetEditItemDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionEditItemDialogPosition, left, top, right, bottom);
    }
    // Only the window's place is kept under this id; the editor flag of the same dialog name is a
    // separate boolean, option 177.
    bool GetAddCommentDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddCommentDialogPosition, left, top, right, bottom);
    }
    bool SetAddCommentDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionAddCommentDialogPosition, left, top, right, bottom);
    }
    // Managing filters (103) and selecting one (104) are remembered apart.
    bool GetManageItemFilterDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                           int32_t* bottom) const {
        return GetWindowPosition(kClientOptionManageItemFilterDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetManageItemFilterDialogPosition(int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
        return SetWindowPosition(kClientOptionManageItemFilterDialogPosition, left, top, right,
                                 bottom);
    }
    bool GetSelectItemFilterDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                           int32_t* bottom) const {
        return GetWindowPosition(kClientOptionSelectItemFilterDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetSelectItemFilterDialogPosition(int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectItemFilterDialogPosition, left, top, right,
                                 bottom);
    }
    // Id 106, which is not the text editor's Find dialog; that one has
    // GetTextEditorFindDialogPosition and id 141.
    bool GetFindDialogPosition(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
        return GetWindowPosition(kClientOptionFindDialogPosition, left, top, right, bottom);
    }
    bool SetFindDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionFindDialogPosition, left, top, right, bottom);
    }
    bool GetAddSprintDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                    int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddSprintDialogPosition, left, top, right, bottom);
    }
    bool SetAddSprintDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionAddSprintDialogPosition, left, top, right, bottom);
    }
    // Selecting a sprint (139) and adding one (138) have neighbouring ids but no shared state.
    bool GetSelectSprintDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                       int32_t* bottom) const {
        return GetWindowPosition(kClientOptionSelectSprintDialogPosition, left, top, right, bottom);
    }
    bool SetSelectSprintDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectSprintDialogPosition, left, top, right, bottom);
    }
    // A caller should test the result before moving a window to these edges, because no default
    // rectangle is supplied here.
    bool GetLimitViewDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                    int32_t* bottom) const {
        return GetWindowPosition(kClientOptionLimitViewDialogPosition, left, top, right, bottom);
    }
    bool SetLimitViewDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionLimitViewDialogPosition, left, top, right, bottom);
    }
    // Covers the editor's search dialog alone. Its search text is a separate entry, so saving the
    // position does not save the text.
    bool GetTextEditorFindDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                         int32_t* bottom) const {
        return GetWindowPosition(kClientOptionTextEditorFindDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetTextEditorFindDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionTextEditorFindDialogPosition, left, top, right,
                                 bottom);
    }
    // Kept apart from the editor's Find dialog, which is smaller, so the rectangle of one is not
    // applied to the other.
    bool GetTextEditorReplaceDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                            int32_t* bottom) const {
        return GetWindowPosition(kClientOptionTextEditorReplaceDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetTextEditorReplaceDialogPosition(int32_t left, int32_t top, int32_t right,
                                            int32_t bottom) {
        return SetWindowPosition(kClientOptionTextEditorReplaceDialogPosition, left, top, right,
                                 bottom);
    }
    // Id 146 is for adding a group; choosing an existing group has its own position under id 160.
    bool GetAddConversationGroupDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                               int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddConversationGroupDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetAddConversationGroupDialogPosition(int32_t left, int32_t top, int32_t right,
                                               int32_t bottom) {
        return SetWindowPosition(kClientOptionAddConversationGroupDialogPosition, left, top, right,
                                 bottom);
    }
    // Adding a topic (147) and copying one (149) are separate entries, with the navigation text at
    // 148 between them.
    bool GetAddConversationTopicDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                               int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddConversationTopicDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetAddConversationTopicDialogPosition(int32_t left, int32_t top, int32_t right,
                                               int32_t bottom) {
        return SetWindowPosition(kClientOptionAddConversationTopicDialogPosition, left, top, right,
                                 bottom);
    }
    // Id 149; going by number alone would land on the text option 148 or the flag 150.
    bool GetCopyConversationTopicDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                                int32_t* bottom) const {
        return GetWindowPosition(kClientOptionCopyConversationTopicDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetCopyConversationTopicDialogPosition(int32_t left, int32_t top, int32_t right,
                                                int32_t bottom) {
        return SetWindowPosition(kClientOptionCopyConversationTopicDialogPosition, left, top, right,
                                 bottom);
    }
    // Its id, 160, follows the pane size at 159, which is another kind of entry and needs other
    // accessors.
    bool GetSelectConversationGroupDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                                  int32_t* bottom) const {
        return GetWindowPosition(kClientOptionSelectConversationGroupDialogPosition, left, top,
                                 right, bottom);
    }
    bool SetSelectConversationGroupDialogPosition(int32_t left, int32_t top, int32_t right,
                                                  int32_t bottom) {
        return SetWindowPosition(kClientOptionSelectConversationGroupDialogPosition, left, top,
                                 right, bottom);
    }
    // Remembers where the dialog stood; the message and the chosen users are not part of this
    // entry.
    bool GetRequestForCommentDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                            int32_t* bottom) const {
        return GetWindowPosition(kClientOptionRequestForCommentDialogPosition, left, top, right,
                                 bottom);
    }
    bool SetRequestForCommentDialogPosition(int32_t left, int32_t top, int32_t right,
                                            int32_t bottom) {
        return SetWindowPosition(kClientOptionRequestForCommentDialogPosition, left, top, right,
                                 bottom);
    }
    // Templates follow the item dialogs: adding uses 167 and editing 168, each with its own
    // rectangle.
    bool GetAddTemplateDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddTemplateDialogPosition, left, top, right, bottom);
    }
    bool SetAddTemplateDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionAddTemplateDialogPosition, left, top, right, bottom);
    }
    bool GetEditTemplateDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                       int32_t* bottom) const {
        return GetWindowPosition(kClientOptionEditTemplateDialogPosition, left, top, right, bottom);
    }
    bool SetEditTemplateDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionEditTemplateDialogPosition, left, top, right, bottom);
    }
    // Id 172, the entry after the item history's column layout at 171, which is a string.
    bool GetAddQuestionDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom) const {
        return GetWindowPosition(kClientOptionAddQuestionDialogPosition, left, top, right, bottom);
    }
    bool SetAddQuestionDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(kClientOptionAddQuestionDialogPosition, left, top, right, bottom);
    }
    // Id 174; the number 173 has no constant in the list above.
    bool GetConversationPropertiesDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                                 int32_t* bottom) const {
        return GetWindowPosition(kClientOptionConversationPropertiesDialogPosition, left, top,
                                 right, bottom);
    }
    bool SetConversationPropertiesDialogPosition(int32_t left, int32_t top, int32_t right,
                                                 int32_t bottom) {
        return SetWindowPosition(kClientOptionConversationPropertiesDialogPosition, left, top,
                                 right, bottom);
    }

    // Splitter sizes.
    bool GetProductDefinitionPaneSize(int32_t* first, int32_t* second) {
        // Not const, because GetSplitterSize creates the entry when it is missing. Asking for a
        // size can therefore change the options even though the answer is false.
        return GetSplitterSize(kClientOptionProductDefinitionPaneSize, first, second);
    }
    bool SetProductDefinitionPaneSize(int32_t first, int32_t second) {
        // Zeros are not refused here, but a pair containing one does not read back: with 0 and 300
        // stored, the getter gives 0, 0 and false.
        return SetPaneSize(kClientOptionProductDefinitionPaneSize, first, second);
    }
    // On false both numbers are already 0, so a caller can tell that it must lay out the panes
    // with sizes of its own and not use the zeros.
    bool GetConversationsPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(kClientOptionConversationsPaneSize, first, second);
    }
    bool SetConversationsPaneSize(int32_t first, int32_t second) {
        return SetPaneSize(kClientOptionConversationsPaneSize, first, second);
    }
    bool GetConversationEditPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(kClientOptionConversationEditPaneSize, first, second);
    }
    bool SetConversationEditPaneSize(int32_t first, int32_t second) {
        return SetPaneSize(kClientOptionConversationEditPaneSize, first, second);
    }
    // Unlike the window positions, this entry has two sizes and no place on the screen. The order
    // first, second must be the same in getter and setter, as nothing marks which pane a number
    // belongs to.
    bool GetManageItemsPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(kClientOptionManageItemsPaneSize, first, second);
    }
    bool SetManageItemsPaneSize(int32_t first, int32_t second) {
        return SetPaneSize(kClientOptionManageItemsPaneSize, first, second);
    }
    bool GetProductRoadmapPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(kClientOptionProductRoadmapPaneSize, first, second);
    }
    // The result comes straight from SetPaneSize; a caller that ignores it will not notice a size
    // that was not stored.
    bool SetProductRoadmapPaneSize(int32_t first, int32_t second) {
        return SetPaneSize(kClientOptionProductRoadmapPaneSize, first, second);
    }

    // Texts and column layouts: empty when missing.
    CBrixString GetOption20() const { return GetText(kClientOptionRememberedUserName); }
    // Does not look at option 19. Code that stores the name only when the user asked for it must
    // test that option itself.
    bool SetOption20(const CBrixString& text) {
        return SetString(kClientOptionRememberedUserName, text);
    }
    // Independent of options 19 and 20: neither is read here, and changing one of them leaves this
    // text as it was.
    CBrixString GetOption21() const { return GetText(kClientOptionRememberedPassword); }
    // Storing an empty text makes the getter return the same as for a missing entry, though the
    // entry itself is not removed by this call.
    bool SetOption21(const CBrixString& text) {
        return SetString(kClientOptionRememberedPassword, text);
    }
    // Returns a string by value, filled in by GetText, so the caller owns its copy and later
    // changes to the options do not affect it.
    CBrixString GetManageItemsText85() const { return GetText(kClientOptionManageItemsText85); }
    bool SetManageItemsText85(const CBrixString& text) {
        return SetString(kClientOptionManageItemsText85, text);
    }
    CBrixString GetManageItemsText86() const { return GetText(kClientOptionManageItemsText86); }
    bool SetManageItemsText86(const CBrixString& text) {
        return SetString(kClientOptionManageItemsText86, text);
    }
    CBrixString GetManageItemsText87() const { return GetText(kClientOptionManageItemsText87); }
    bool SetManageItemsText87(const CBrixString& text) {
        return SetString(kClientOptionManageItemsText87, text);
    }
    // The plain Find text, id 105; the text editor keeps its own under id 142.
    CBrixString GetFindText() const { return GetText(kClientOptionFindText); }
    bool SetFindText(const CBrixString& text) { return SetString(kClientOptionFindText, text); }
    CBrixString GetTextEditorFindText() const { return GetText(kClientOptionTextEditorFindText); }
    bool SetTextEditorFindText(const CBrixString& text) {
        return SetString(kClientOptionTextEditorFindText, text);
    }
    // Paired with the Find text at 142, but read and written separately, so a caller that saves
    // both must make two calls.
    CBrixString GetTextEditorReplaceText() const {
        return GetText(kClientOptionTextEditorReplaceText);
    }
    bool SetTextEditorReplaceText(const CBrixString& text) {
        return SetString(kClientOptionTextEditorReplaceText, text);
    }
    // Empty covers both a missing entry and one stored as empty, so the caller cannot use it to
    // learn whether the text was ever saved.
    CBrixString GetConversationNavigationText() const {
        return GetText(kClientOptionConversationNavigationText);
    }
    bool SetConversationNavigationText(const CBrixString& text) {
        return SetString(kClientOptionConversationNavigationText, text);
    }
    // An empty result means there is no saved layout to apply, and the caller has to fall back on
    // its own columns.
    CBrixString GetManageItemsColumnLayout() const {
        return GetText(kClientOptionManageItemsColumnLayout);
    }
    bool SetManageItemsColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionManageItemsColumnLayout, text);
    }
    CBrixString GetAttachmentsColumnLayout() const {
        return GetText(kClientOptionAttachmentsColumnLayout);
    }
    bool SetAttachmentsColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionAttachmentsColumnLayout, text);
    }
    // The layout is passed through untouched, so a list whose columns change must itself cope with
    // a string saved for the earlier columns.
    CBrixString GetProductDefColumnLayout() const {
        return GetText(kClientOptionProductDefColumnLayout);
    }
    bool SetProductDefColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionProductDefColumnLayout, text);
    }
    CBrixString GetSelectReleaseColumnLayout() const {
        return GetText(kClientOptionSelectReleaseColumnLayout);
    }
    bool SetSelectReleaseColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionSelectReleaseColumnLayout, text);
    }
    // Holds the columns of the filter list and is unrelated to the positions of the two filter
    // dialogs, ids 103 and 104.
    CBrixString GetItemFilterColumnLayout() const {
        return GetText(kClientOptionItemFilterColumnLayout);
    }
    bool SetItemFilterColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionItemFilterColumnLayout, text);
    }
    CBrixString GetMessagesColumnLayout() const {
        return GetText(kClientOptionMessagesColumnLayout);
    }
    bool SetMessagesColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionMessagesColumnLayout, text);
    }
    // Differs from GetRoadmapItemColumnLayout: this one reads 113, the item list reads 136. Mixing
    // them would apply one list's columns to the other.
    CBrixString GetRoadmapColumnLayout() const { return GetText(kClientOptionRoadmapColumnLayout); }
    bool SetRoadmapColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionRoadmapColumnLayout, text);
    }
    CBrixString GetSelectProductColumnLayout() const {
        return GetText(kClientOptionSelectProductColumnLayout);
    }
    bool SetSelectProductColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionSelectProductColumnLayout, text);
    }
    CBrixString GetQuestionUserColumnLayout() const {
        return GetText(kClientOptionQuestionUserColumnLayout);
    }
    bool SetQuestionUserColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionQuestionUserColumnLayout, text);
    }
    // Id 130 stands apart from the run 107 to 115 of the other early layouts, so the layouts
    // cannot be looped over by number.
    CBrixString GetSelectStepColumnLayout() const {
        return GetText(kClientOptionSelectStepColumnLayout);
    }
    bool SetSelectStepColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionSelectStepColumnLayout, text);
    }
    CBrixString GetRoadmapItemColumnLayout() const {
        return GetText(kClientOptionRoadmapItemColumnLayout);
    }
    bool SetRoadmapItemColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionRoadmapItemColumnLayout, text);
    }
    CBrixString GetSprintsColumnLayout() const { return GetText(kClientOptionSprintsColumnLayout); }
    bool SetSprintsColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionSprintsColumnLayout, text);
    }
    // Saved apart from the conversation filter flags 150 to 156; storing the columns does not
    // store the filter.
    CBrixString GetConversationResultsColumnLayout() const {
        return GetText(kClientOptionConversationResultsColumnLayout);
    }
    bool SetConversationResultsColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionConversationResultsColumnLayout, text);
    }
    CBrixString GetItemLinkColumnLayout() const {
        return GetText(kClientOptionItemLinkColumnLayout);
    }
    bool SetItemLinkColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionItemLinkColumnLayout, text);
    }
    CBrixString GetConversationTemplatesColumnLayout() const {
        return GetText(kClientOptionConversationTemplatesColumnLayout);
    }
    bool SetConversationTemplatesColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionConversationTemplatesColumnLayout, text);
    }
    CBrixString GetItemHistoryColumnLayout() const {
        return GetText(kClientOptionItemHistoryColumnLayout);
    }
    // Replaces the whole string, so the caller must pass the complete layout and not just the
    // column that changed.
    bool SetItemHistoryColumnLayout(const CBrixString& text) {
        return SetString(kClientOptionItemHistoryColumnLayout, text);
    }

    // Booleans with their defaults when missing.
    bool GetManageItemsFlag88() const { return GetFlag(kClientOptionManageItemsFlag88, false); }
    // Once false is stored, the getter answers the same as before anything was stored; callers
    // cannot tell the two cases apart.
    bool SetManageItemsFlag88(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag88, value);
    }
    bool GetManageItemsFlag89() const { return GetFlag(kClientOptionManageItemsFlag89, false); }
    bool SetManageItemsFlag89(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag89, value);
    }
    bool GetManageItemsFlag90() const { return GetFlag(kClientOptionManageItemsFlag90, false); }
    bool SetManageItemsFlag90(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag90, value);
    }
    bool GetManageItemsFlag91() const { return GetFlag(kClientOptionManageItemsFlag91, false); }
    bool SetManageItemsFlag91(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag91, value);
    }
    bool GetManageItemsFlag92() const { return GetFlag(kClientOptionManageItemsFlag92, false); }
    bool SetManageItemsFlag92(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag92, value);
    }
    bool GetManageItemsFlag93() const { return GetFlag(kClientOptionManageItemsFlag93, false); }
    bool SetManageItemsFlag93(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag93, value);
    }
    bool GetManageItemsFlag94() const { return GetFlag(kClientOptionManageItemsFlag94, false); }
    bool SetManageItemsFlag94(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag94, value);
    }
    bool GetManageItemsFlag95() const { return GetFlag(kClientOptionManageItemsFlag95, false); }
    bool SetManageItemsFlag95(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag95, value);
    }
    bool GetManageItemsFlag96() const { return GetFlag(kClientOptionManageItemsFlag96, false); }
    bool SetManageItemsFlag96(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag96, value);
    }
    bool GetManageItemsFlag97() const { return GetFlag(kClientOptionManageItemsFlag97, false); }
    bool SetManageItemsFlag97(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag97, value);
    }
    // The seven filter flags have one entry each and are not written together. If a setter fails
    // halfway through saving them, the earlier flags keep their new values.
    bool GetConversationFilterFlag150() const {
        return GetFlag(kClientOptionConversationFilterFlag150, false);
    }
    bool SetConversationFilterFlag150(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag150, value);
    }
    bool GetConversationFilterFlag151() const {
        return GetFlag(kClientOptionConversationFilterFlag151, false);
    }
    bool SetConversationFilterFlag151(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag151, value);
    }
    bool GetConversationFilterFlag152() const {
        return GetFlag(kClientOptionConversationFilterFlag152, false);
    }
    bool SetConversationFilterFlag152(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag152, value);
    }
    bool GetConversationFilterFlag153() const {
        return GetFlag(kClientOptionConversationFilterFlag153, false);
    }
    bool SetConversationFilterFlag153(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag153, value);
    }
    bool GetConversationFilterFlag154() const {
        return GetFlag(kClientOptionConversationFilterFlag154, false);
    }
    bool SetConversationFilterFlag154(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag154, value);
    }
    bool GetConversationFilterFlag155() const {
        return GetFlag(kClientOptionConversationFilterFlag155, false);
    }
    bool SetConversationFilterFlag155(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag155, value);
    }
    bool GetConversationFilterFlag156() const {
        return GetFlag(kClientOptionConversationFilterFlag156, false);
    }
    bool SetConversationFilterFlag156(bool value) {
        return SetBoolean(kClientOptionConversationFilterFlag156, value);
    }
    // Shares the false default of flags 88 to 97, though its number lies far from theirs.
    bool GetManageItemsFlag165() const { return GetFlag(kClientOptionManageItemsFlag165, false); }
    bool SetManageItemsFlag165(bool value) {
        return SetBoolean(kClientOptionManageItemsFlag165, value);
    }
    // Falls back to true, so the setting is on until false is stored. Changing this default would
    // switch it for each user who has no saved entry.
    bool GetAddCommentEditorFlag177() const {
        return GetFlag(kClientOptionAddCommentEditorFlag177, true);
    }
    bool SetAddCommentEditorFlag177(bool value) {
        return SetBoolean(kClientOptionAddCommentEditorFlag177, value);
    }

    // 64-bit values with their defaults when missing.
    int64_t GetAddItemLastValue70() const { return GetValue(kClientOptionAddItemLastValue70, 0); }
    // The getter returns 0 both for a missing entry and for a stored 0, so 0 cannot stand for a
    // real choice that must be told apart from none.
    bool SetAddItemLastValue70(int64_t value) {
        return SetLargeInteger(kClientOptionAddItemLastValue70, value);
    }
    int64_t GetAddItemLastValue71() const { return GetValue(kClientOptionAddItemLastValue71, 0); }
    bool SetAddItemLastValue71(int64_t value) {
        return SetLargeInteger(kClientOptionAddItemLastValue71, value);
    }
    int64_t GetAddItemLastValue72() const { return GetValue(kClientOptionAddItemLastValue72, 0); }
    bool SetAddItemLastValue72(int64_t value) {
        return SetLargeInteger(kClientOptionAddItemLastValue72, value);
    }
    int64_t GetAddItemLastValue73() const { return GetValue(kClientOptionAddItemLastValue73, 0); }
    bool SetAddItemLastValue73(int64_t value) {
        return SetLargeInteger(kClientOptionAddItemLastValue73, value);
    }
    int64_t GetAddItemLastValue74() const { return GetValue(kClientOptionAddItemLastValue74, 0); }
    bool SetAddItemLastValue74(int64_t value) {
        return SetLargeInteger(kClientOptionAddItemLastValue74, value);
    }
    // Read with the same default as 70 to 74, so code that handles those can treat this one alike.
    int64_t GetAddItemLastValue169() const { return GetValue(kClientOptionAddItemLastValue169, 0); }
    bool SetAddItemLastValue169(int64_t value) {
        return SetLargeInteger(kClientOptionAddItemLastValue169, value);
    }
    // Falls back to -1, which keeps a stored 0 distinguishable from a missing entry. Storing -1
    // has the same effect for the reader as storing nothing.
    int64_t GetManageItemsValue78() const { return GetValue(kClientOptionManageItemsValue78, -1); }
    bool SetManageItemsValue78(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue78, value);
    }
    int64_t GetManageItemsValue79() const { return GetValue(kClientOptionManageItemsValue79, -1); }
    bool SetManageItemsValue79(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue79, value);
    }
    int64_t GetManageItemsValue80() const { return GetValue(kClientOptionManageItemsValue80, -1); }
    bool SetManageItemsValue80(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue80, value);
    }
    // Id 82, since 81 is a tuple list; the number after GetManageItemsValue80 is not the next
    // value.
    int64_t GetManageItemsValue82() const { return GetValue(kClientOptionManageItemsValue82, -1); }
    bool SetManageItemsValue82(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue82, value);
    }
    int64_t GetManageItemsValue83() const { return GetValue(kClientOptionManageItemsValue83, -1); }
    bool SetManageItemsValue83(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue83, value);
    }
    int64_t GetManageItemsValue84() const { return GetValue(kClientOptionManageItemsValue84, -1); }
    bool SetManageItemsValue84(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue84, value);
    }
    // The same -1 default as the values 78 to 84, so one test for "nothing saved" serves them all.
    int64_t GetManageItemsValue176() const {
        return GetValue(kClientOptionManageItemsValue176, -1);
    }
    bool SetManageItemsValue176(int64_t value) {
        return SetLargeInteger(kClientOptionManageItemsValue176, value);
    }

    // Id sets.
    bool GetManageItemsTupleList75(CBrixOptimizedMap& map) {
        // Adds to the map without emptying it. With 5 and 9 in the map and 9 and 12 stored, the
        // map ends with 5, 9 and 12; pass an empty map to get the stored set alone. A missing list
        // gives false and leaves the map as it was.
        return CopyTuplesToMap(kClientOptionManageItemsTupleList75, map);
    }
    // Replaces the stored set instead of merging into it: storing 5 and then 9 leaves only 9. To
    // add an id, read the set into a map, add to the map and store it again.
    bool SetManageItemsTupleList75(CBrixOptimizedMap& map) {
        return AddTuplesFromMap(kClientOptionManageItemsTupleList75, map);
    }
    // Has the same effect on the list as setting it from an empty map, without needing a map. The
    // list entry itself stays.
    bool ClearManageItemsTupleList75() { return ClearTuples(kClientOptionManageItemsTupleList75); }
    bool GetManageItemsTupleList76(CBrixOptimizedMap& map) {
        return CopyTuplesToMap(kClientOptionManageItemsTupleList76, map);
    }
    // The map is taken by non-const reference because GetFirst and GetNext walk it with a position
    // kept in the map. A walk of the same map that the caller has under way is therefore lost.
    bool SetManageItemsTupleList76(CBrixOptimizedMap& map) {
        return AddTuplesFromMap(kClientOptionManageItemsTupleList76, map);
    }
    bool ClearManageItemsTupleList76() { return ClearTuples(kClientOptionManageItemsTupleList76); }
    // List 77 is separate from 75 and 76; the three go through the same helpers and differ only in
    // the id.
    bool GetManageItemsTupleList77(CBrixOptimizedMap& map) {
        return CopyTuplesToMap(kClientOptionManageItemsTupleList77, map);
    }
    bool SetManageItemsTupleList77(CBrixOptimizedMap& map) {
        return AddTuplesFromMap(kClientOptionManageItemsTupleList77, map);
    }
    bool ClearManageItemsTupleList77() { return ClearTuples(kClientOptionManageItemsTupleList77); }
    // Same handling as 75 to 77, though three plain values lie between the ids. The result is also
    // false if an id could not be added, and the map may then hold part of the set.
    bool GetManageItemsTupleList81(CBrixOptimizedMap& map) {
        return CopyTuplesToMap(kClientOptionManageItemsTupleList81, map);
    }
    bool SetManageItemsTupleList81(CBrixOptimizedMap& map) {
        return AddTuplesFromMap(kClientOptionManageItemsTupleList81, map);
    }
    // Returns false when the entry under id 81 is null or not a tuple list, and changes nothing in
    // that case.
    bool ClearManageItemsTupleList81() { return ClearTuples(kClientOptionManageItemsTupleList81); }

    // Adds every distinct id of the tuple list to the map (key, 8-byte copy of
    // the id as value), skipping ids the map holds already.
    bool CopyTuplesToMap(int32_t id, CBrixOptimizedMap& map) const;
    // Empties the tuple list and adds one tuple (low, high, low, high) per
    // value of the map, in the map's insertion order; each value points to a
    // signed 64-bit id.
    bool AddTuplesFromMap(int32_t id, CBrixOptimizedMap& map);

private:
    // Creates the pane size when missing; true with both sizes only when both
    // are non-zero, else both out values 0 and false.
    bool GetSplitterSize(int32_t id, int32_t* first, int32_t* second);
    // Starts from an empty string and ignores the result of GetString, which is how a missing
    // entry becomes an empty text.
    CBrixString GetText(int32_t id) const;
    // Puts the default into the variable before the lookup and ignores the lookup's result. This
    // relies on GetBoolean leaving the variable alone when the entry is missing.
    bool GetFlag(int32_t id, bool missing) const;
    // Works like GetFlag, so GetLargeInteger too must not touch its out value for a missing entry;
    // otherwise the 0 and -1 defaults would be lost.
    int64_t GetValue(int32_t id, int64_t missing) const;
    // Not const: the list is looked up with FindOrCreateEntity, so clearing a list that was never
    // stored may create an empty one.
    bool ClearTuples(int32_t id);
};
