/*
 * Gives names to the numbered settings of the desktop client and, in a separate class, holds the
 * policies set by the server. CKorvaneApplicationOptions adds no data of its own: each named
 * accessor passes a fixed id to a typed helper of COptions or of this class. The id alone links a
 * setter to its getter, and all kinds of value draw on one series of numbers, so a new setting
 * needs an id that no accessor here uses. How a getter reports a missing entry depends on the
 * kind: a false result, an empty text or a default value.
 */
#pragma once

#include <cstdint>

#include "foundation/brix_optimized_map.h"
#include "foundation/brix_string.h"
#include "foundation/options.h"

// The server-wide policies a client receives after log-in.
class CGlobalOptions {
public:
    // The bool and integer members have no initializers, so their first values depend wholly on
    // Reset. A new member of such a type must be set there too, or it starts out indeterminate.
    CGlobalOptions() { Reset(); }
    // Virtual, so an object of a derived class can be deleted through a pointer to this one.
    virtual ~CGlobalOptions() = default;

    // Public as well as called by the constructor, so an object already in use can be put back to
    // its starting values without making a new one.
    void Reset();

    // Phrased as a prohibition, while the next member is a permission: true restricts the user
    // here but grants something there. Take care not to treat the two alike when testing or
    // setting them.
    bool remember_login_forbidden;
    bool password_change_allowed;
    CBrixString text;
    int32_t first_number;
    // 0 month/day/year with comma thousands separator, 1 day/month/year with
    // period separator.
    int32_t date_format;
    int32_t second_number;
};

// The meaning of the desktop client's option ids: one getter and one setter per
// remembered setting, all on the current section.
class CKorvaneApplicationOptions : public COptions {
public:
    // Nothing to initialize here, since the class declares no data members; whatever an option
    // holds is kept by the base class.
    CKorvaneApplicationOptions() = default;
    ~CKorvaneApplicationOptions() override = default;

    // Server name of the connection; false when missing.
    bool GetServerName(CBrixString* name) const { return GetString(6, name); }
    // The getter for id 6 returns the name through a pointer and keeps its result for found or
    // missing. A caller can thus tell a missing name from an empty one, which the text getters
    // further down do not allow.
    bool SetServerName(const CBrixString& name) { return SetString(6, name); }

    // Remember user name and password at log-in; false when missing.
    bool GetOption19(bool* value) const { return GetBoolean(19, value); }
    // Two booleans come back from the getter of this pair: the result says whether the entry
    // exists, and *value holds the setting. Testing only the result would take a stored false for
    // a yes. The flag getters further down return the setting itself, because they have a default
    // to fall back on.
    bool SetOption19(bool value) { return SetBoolean(19, value); }

    // Window positions of dialogs.
    bool GetSelectUserDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
        // The result of the base class is handed on unchanged, so check it before using the four
        // values. All four have the same type, and the compiler will not notice a swapped pair:
        // keep the order left, top, right, bottom here and in each call.
        return GetWindowPosition(33, left, top, right, bottom);
    }
    bool SetSelectUserDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // Must name the same id as the getter above. With different ids both calls would still
        // compile, but the position saved would not be the one read back. The same holds for each
        // pair below.
        return SetWindowPosition(33, left, top, right, bottom);
    }
    bool GetSelectStepDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
        // The getters for positions are const, unlike those for splitter sizes below, so they can
        // be called on a const options object.
        return GetWindowPosition(58, left, top, right, bottom);
    }
    bool SetSelectStepDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(58, left, top, right, bottom);
    }
    bool GetSelectProductDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                        int32_t* bottom) const {
        // Ids 66 to 69 are four dialog positions in a row, but neighbouring numbers are no rule:
        // 64 is a splitter size and 70 a 64-bit value. Look through all the groups before taking a
        // number that seems free.
        return GetWindowPosition(66, left, top, right, bottom);
    }
    bool SetSelectProductDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(66, left, top, right, bottom);
    }
    bool GetSelectProductReleaseDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                               int32_t* bottom) const {
        // Keeps only the place of the dialog. The column layout for selecting a release is a text
        // of its own under id 110, so saving one does not save the other.
        return GetWindowPosition(67, left, top, right, bottom);
    }
    bool SetSelectProductReleaseDialogPosition(int32_t left, int32_t top, int32_t right,
                                               int32_t bottom) {
        return SetWindowPosition(67, left, top, right, bottom);
    }
    bool GetAddItemDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                  int32_t* bottom) const {
        return GetWindowPosition(68, left, top, right, bottom);
    }
    bool SetAddItemDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(68, left, top, right, bottom);
    }
    bool GetEditItemDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                   int32_t* bottom) const {
        // Adding and editing an item have separate ids, 68 and 69, so each dialog remembers its
        // own place. Copying one accessor to make the other means changing the id in both the
        // getter and the setter.
        return GetWindowPosition(69, left, top, right, bottom);
    }
    bool SetEditItemDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(69, left, top, right, bottom);
    }
    bool GetAddCommentDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
        // Id 98 follows directly on the flags 88 to 97. It must be read as a position and not
        // through GetFlag, although the number looks like part of that run.
        return GetWindowPosition(98, left, top, right, bottom);
    }
    bool SetAddCommentDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(98, left, top, right, bottom);
    }
    bool GetManageItemFilterDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                           int32_t* bottom) const {
        // Ids 103 and 104 keep the managing and the selecting of item filters apart; the two
        // dialogs do not share a position.
        return GetWindowPosition(103, left, top, right, bottom);
    }
    bool SetManageItemFilterDialogPosition(int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
        return SetWindowPosition(103, left, top, right, bottom);
    }
    bool GetSelectItemFilterDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                           int32_t* bottom) const {
        return GetWindowPosition(104, left, top, right, bottom);
    }
    bool SetSelectItemFilterDialogPosition(int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
        return SetWindowPosition(104, left, top, right, bottom);
    }
    bool GetFindDialogPosition(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
        // The position is id 106 and the text searched for is id 105, stored by SetFindText. The
        // text editor has its own pair, 141 and 142, so the two find dialogs do not overwrite each
        // other.
        return GetWindowPosition(106, left, top, right, bottom);
    }
    bool SetFindDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(106, left, top, right, bottom);
    }
    bool GetAddSprintDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                    int32_t* bottom) const {
        // The sprint settings lie together: the column layout is 137, and the positions for adding
        // and selecting are 138 and 139.
        return GetWindowPosition(138, left, top, right, bottom);
    }
    bool SetAddSprintDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(138, left, top, right, bottom);
    }
    bool GetSelectSprintDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                       int32_t* bottom) const {
        return GetWindowPosition(139, left, top, right, bottom);
    }
    bool SetSelectSprintDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(139, left, top, right, bottom);
    }
    bool GetLimitViewDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                    int32_t* bottom) const {
        return GetWindowPosition(140, left, top, right, bottom);
    }
    bool SetLimitViewDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(140, left, top, right, bottom);
    }
    bool GetTextEditorFindDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                         int32_t* bottom) const {
        // Finding and replacing in the text editor alternate position and text: 141 and 142 for
        // finding, 143 and 144 for replacing. Being one number off would ask for a text where a
        // position is kept.
        return GetWindowPosition(141, left, top, right, bottom);
    }
    bool SetTextEditorFindDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(141, left, top, right, bottom);
    }
    bool GetTextEditorReplaceDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                            int32_t* bottom) const {
        return GetWindowPosition(143, left, top, right, bottom);
    }
    bool SetTextEditorReplaceDialogPosition(int32_t left, int32_t top, int32_t right,
                                            int32_t bottom) {
        return SetWindowPosition(143, left, top, right, bottom);
    }
    bool GetAddConversationGroupDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                               int32_t* bottom) const {
        // Ids 146, 147 and 149 are positions of conversation dialogs, but 148 between them is a
        // text, read by GetConversationNavigationText.
        return GetWindowPosition(146, left, top, right, bottom);
    }
    bool SetAddConversationGroupDialogPosition(int32_t left, int32_t top, int32_t right,
                                               int32_t bottom) {
        return SetWindowPosition(146, left, top, right, bottom);
    }
    bool GetAddConversationTopicDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                               int32_t* bottom) const {
        return GetWindowPosition(147, left, top, right, bottom);
    }
    bool SetAddConversationTopicDialogPosition(int32_t left, int32_t top, int32_t right,
                                               int32_t bottom) {
        return SetWindowPosition(147, left, top, right, bottom);
    }
    bool GetCopyConversationTopicDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                                int32_t* bottom) const {
        return GetWindowPosition(149, left, top, right, bottom);
    }
    bool SetCopyConversationTopicDialogPosition(int32_t left, int32_t top, int32_t right,
                                                int32_t bottom) {
        return SetWindowPosition(149, left, top, right, bottom);
    }
    bool GetSelectConversationGroupDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                                  int32_t* bottom) const {
        // Neighbours of different kinds again: 159 is the splitter of the conversation editor,
        // while 160 and 161 are dialog positions.
        return GetWindowPosition(160, left, top, right, bottom);
    }
    bool SetSelectConversationGroupDialogPosition(int32_t left, int32_t top, int32_t right,
                                                  int32_t bottom) {
        return SetWindowPosition(160, left, top, right, bottom);
    }
    bool GetRequestForCommentDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                            int32_t* bottom) const {
        return GetWindowPosition(161, left, top, right, bottom);
    }
    bool SetRequestForCommentDialogPosition(int32_t left, int32_t top, int32_t right,
                                            int32_t bottom) {
        return SetWindowPosition(161, left, top, right, bottom);
    }
    bool GetAddTemplateDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom) const {
        // Template dialogs use 167 and 168; the column layout of the template list is 166, and 169
        // already belongs to a value for adding items.
        return GetWindowPosition(167, left, top, right, bottom);
    }
    bool SetAddTemplateDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(167, left, top, right, bottom);
    }
    bool GetEditTemplateDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                       int32_t* bottom) const {
        return GetWindowPosition(168, left, top, right, bottom);
    }
    bool SetEditTemplateDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(168, left, top, right, bottom);
    }
    bool GetAddQuestionDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom) const {
        return GetWindowPosition(172, left, top, right, bottom);
    }
    bool SetAddQuestionDialogPosition(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return SetWindowPosition(172, left, top, right, bottom);
    }
    bool GetConversationPropertiesDialogPosition(int32_t* left, int32_t* top, int32_t* right,
                                                 int32_t* bottom) const {
        // Id 174 does not follow directly on 172, and no accessor in this class uses 173.
        return GetWindowPosition(174, left, top, right, bottom);
    }
    bool SetConversationPropertiesDialogPosition(int32_t left, int32_t top, int32_t right,
                                                 int32_t bottom) {
        return SetWindowPosition(174, left, top, right, bottom);
    }

    // Splitter sizes.
    bool GetProductDefinitionPaneSize(int32_t* first, int32_t* second) {
        // Not const, because GetSplitterSize may create the entry. A plain read can therefore
        // change the options, and code that holds only a const reference cannot call this getter.
        return GetSplitterSize(64, first, second);
    }
    bool SetProductDefinitionPaneSize(int32_t first, int32_t second) {
        // Both sizes should be non-zero. After storing 0 and 300 the getter returns false and sets
        // both values to 0, so the 300 is lost to the caller as well.
        return SetPaneSize(64, first, second);
    }
    bool GetConversationsPaneSize(int32_t* first, int32_t* second) {
        // On false both out values are 0, so a caller that sets its default sizes beforehand finds
        // them overwritten. Apply the defaults after the call instead.
        return GetSplitterSize(145, first, second);
    }
    bool SetConversationsPaneSize(int32_t first, int32_t second) {
        return SetPaneSize(145, first, second);
    }
    bool GetConversationEditPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(159, first, second);
    }
    bool SetConversationEditPaneSize(int32_t first, int32_t second) {
        // Writing goes straight to the base class, while reading goes through GetSplitterSize of
        // this class; the check for zero is therefore made on reading and not by this setter.
        return SetPaneSize(159, first, second);
    }
    bool GetManageItemsPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(164, first, second);
    }
    bool SetManageItemsPaneSize(int32_t first, int32_t second) {
        // Id 164 holds the pane sizes only. The rest of the state for managing items is spread
        // over the texts, flags, values and tuple lists below, each with its own id and each saved
        // by its own call.
        return SetPaneSize(164, first, second);
    }
    bool GetProductRoadmapPaneSize(int32_t* first, int32_t* second) {
        return GetSplitterSize(170, first, second);
    }
    bool SetProductRoadmapPaneSize(int32_t first, int32_t second) {
        return SetPaneSize(170, first, second);
    }

    // Texts and column layouts: empty when missing.
    CBrixString GetOption20() const { return GetText(20); }
    // Storing an empty text and storing none look the same to GetOption20, as both read back
    // empty. Use GetString of the base class where the difference matters.
    bool SetOption20(const CBrixString& text) { return SetString(20, text); }
    CBrixString GetOption21() const { return GetText(21); }
    bool SetOption21(const CBrixString& text) { return SetString(21, text); }
    CBrixString GetManageItemsText85() const { return GetText(85); }
    // Ids 85, 86 and 87 are texts, whereas 84 below them is a 64-bit value and 88 above them a
    // flag. The number in the method name is the option id, so the two must be changed together.
    bool SetManageItemsText85(const CBrixString& text) { return SetString(85, text); }
    CBrixString GetManageItemsText86() const { return GetText(86); }
    bool SetManageItemsText86(const CBrixString& text) { return SetString(86, text); }
    CBrixString GetManageItemsText87() const { return GetText(87); }
    bool SetManageItemsText87(const CBrixString& text) { return SetString(87, text); }
    CBrixString GetFindText() const { return GetText(105); }
    bool SetFindText(const CBrixString& text) { return SetString(105, text); }
    CBrixString GetTextEditorFindText() const { return GetText(142); }
    bool SetTextEditorFindText(const CBrixString& text) { return SetString(142, text); }
    CBrixString GetTextEditorReplaceText() const { return GetText(144); }
    bool SetTextEditorReplaceText(const CBrixString& text) { return SetString(144, text); }
    CBrixString GetConversationNavigationText() const { return GetText(148); }
    // This text shares no id with the conversation dialogs around it, so clearing it by storing an
    // empty string leaves their positions alone.
    bool SetConversationNavigationText(const CBrixString& text) { return SetString(148, text); }
    CBrixString GetManageItemsColumnLayout() const { return GetText(107); }
    // A layout is handled here as plain text: its form is neither checked nor changed on the way
    // in or out. The code that applies a layout must therefore cope with an empty one, which is
    // what a first start yields.
    bool SetManageItemsColumnLayout(const CBrixString& text) { return SetString(107, text); }
    CBrixString GetAttachmentsColumnLayout() const { return GetText(108); }
    bool SetAttachmentsColumnLayout(const CBrixString& text) { return SetString(108, text); }
    CBrixString GetProductDefColumnLayout() const { return GetText(109); }
    bool SetProductDefColumnLayout(const CBrixString& text) { return SetString(109, text); }
    CBrixString GetSelectReleaseColumnLayout() const { return GetText(110); }
    bool SetSelectReleaseColumnLayout(const CBrixString& text) { return SetString(110, text); }
    CBrixString GetItemFilterColumnLayout() const { return GetText(111); }
    bool SetItemFilterColumnLayout(const CBrixString& text) { return SetString(111, text); }
    CBrixString GetMessagesColumnLayout() const { return GetText(112); }
    bool SetMessagesColumnLayout(const CBrixString& text) { return SetString(112, text); }
    CBrixString GetRoadmapColumnLayout() const { return GetText(113); }
    bool SetRoadmapColumnLayout(const CBrixString& text) { return SetString(113, text); }
    CBrixString GetSelectProductColumnLayout() const { return GetText(114); }
    bool SetSelectProductColumnLayout(const CBrixString& text) { return SetString(114, text); }
    CBrixString GetQuestionUserColumnLayout() const { return GetText(115); }
    bool SetQuestionUserColumnLayout(const CBrixString& text) { return SetString(115, text); }
    CBrixString GetSelectStepColumnLayout() const { return GetText(130); }
    // The run of layouts from 107 to 115 ends before this one; later layouts have scattered ids
    // such as 130, 136 and 157. There is no formula from a list to its id.
    bool SetSelectStepColumnLayout(const CBrixString& text) { return SetString(130, text); }
    CBrixString GetRoadmapItemColumnLayout() const { return GetText(136); }
    bool SetRoadmapItemColumnLayout(const CBrixString& text) { return SetString(136, text); }
    CBrixString GetSprintsColumnLayout() const { return GetText(137); }
    bool SetSprintsColumnLayout(const CBrixString& text) { return SetString(137, text); }
    CBrixString GetConversationResultsColumnLayout() const { return GetText(157); }
    bool SetConversationResultsColumnLayout(const CBrixString& text) {
        return SetString(157, text);
    }
    CBrixString GetItemLinkColumnLayout() const { return GetText(158); }
    bool SetItemLinkColumnLayout(const CBrixString& text) { return SetString(158, text); }
    CBrixString GetConversationTemplatesColumnLayout() const { return GetText(166); }
    bool SetConversationTemplatesColumnLayout(const CBrixString& text) {
        return SetString(166, text);
    }
    CBrixString GetItemHistoryColumnLayout() const { return GetText(171); }
    bool SetItemHistoryColumnLayout(const CBrixString& text) { return SetString(171, text); }

    // Booleans with their defaults when missing.
    bool GetManageItemsFlag88() const { return GetFlag(88, false); }
    // Storing false and storing nothing give the same answer from the getter, since the default is
    // false. The default is fixed in the getter, so the setter need not be called to establish it.
    bool SetManageItemsFlag88(bool value) { return SetBoolean(88, value); }
    bool GetManageItemsFlag89() const { return GetFlag(89, false); }
    bool SetManageItemsFlag89(bool value) { return SetBoolean(89, value); }
    bool GetManageItemsFlag90() const { return GetFlag(90, false); }
    bool SetManageItemsFlag90(bool value) { return SetBoolean(90, value); }
    bool GetManageItemsFlag91() const { return GetFlag(91, false); }
    bool SetManageItemsFlag91(bool value) { return SetBoolean(91, value); }
    bool GetManageItemsFlag92() const { return GetFlag(92, false); }
    bool SetManageItemsFlag92(bool value) { return SetBoolean(92, value); }
    bool GetManageItemsFlag93() const { return GetFlag(93, false); }
    bool SetManageItemsFlag93(bool value) { return SetBoolean(93, value); }
    bool GetManageItemsFlag94() const { return GetFlag(94, false); }
    bool SetManageItemsFlag94(bool value) { return SetBoolean(94, value); }
    bool GetManageItemsFlag95() const { return GetFlag(95, false); }
    bool SetManageItemsFlag95(bool value) { return SetBoolean(95, value); }
    bool GetManageItemsFlag96() const { return GetFlag(96, false); }
    bool SetManageItemsFlag96(bool value) { return SetBoolean(96, value); }
    bool GetManageItemsFlag97() const { return GetFlag(97, false); }
    bool SetManageItemsFlag97(bool value) { return SetBoolean(97, value); }
    // The conversation filter uses seven flags, 150 to 156, each read and written alone. Saving
    // the filter as a whole takes seven calls, and a failed one shows only in its own result.
    bool GetConversationFilterFlag150() const { return GetFlag(150, false); }
    bool SetConversationFilterFlag150(bool value) { return SetBoolean(150, value); }
    bool GetConversationFilterFlag151() const { return GetFlag(151, false); }
    bool SetConversationFilterFlag151(bool value) { return SetBoolean(151, value); }
    bool GetConversationFilterFlag152() const { return GetFlag(152, false); }
    bool SetConversationFilterFlag152(bool value) { return SetBoolean(152, value); }
    bool GetConversationFilterFlag153() const { return GetFlag(153, false); }
    bool SetConversationFilterFlag153(bool value) { return SetBoolean(153, value); }
    bool GetConversationFilterFlag154() const { return GetFlag(154, false); }
    bool SetConversationFilterFlag154(bool value) { return SetBoolean(154, value); }
    bool GetConversationFilterFlag155() const { return GetFlag(155, false); }
    bool SetConversationFilterFlag155(bool value) { return SetBoolean(155, value); }
    bool GetConversationFilterFlag156() const { return GetFlag(156, false); }
    bool SetConversationFilterFlag156(bool value) { return SetBoolean(156, value); }
    // Belongs with the flags 88 to 97 although its id is far from theirs, so a loop over that run
    // of numbers would miss it.
    bool GetManageItemsFlag165() const { return GetFlag(165, false); }
    bool SetManageItemsFlag165(bool value) { return SetBoolean(165, value); }
    // The one flag here whose default is true: it reads false only after false has been stored.
    // Changing the default would change the behaviour for each user who has no stored value, but
    // not for the others.
    bool GetAddCommentEditorFlag177() const { return GetFlag(177, true); }
    bool SetAddCommentEditorFlag177(bool value) { return SetBoolean(177, value); }

    // 64-bit values with their defaults when missing.
    int64_t GetAddItemLastValue70() const { return GetValue(70, 0); }
    // The default is 0 for the values remembered from adding an item, so a stored 0 and a missing
    // entry cannot be told apart through the getter.
    bool SetAddItemLastValue70(int64_t value) { return SetLargeInteger(70, value); }
    int64_t GetAddItemLastValue71() const { return GetValue(71, 0); }
    bool SetAddItemLastValue71(int64_t value) { return SetLargeInteger(71, value); }
    int64_t GetAddItemLastValue72() const { return GetValue(72, 0); }
    bool SetAddItemLastValue72(int64_t value) { return SetLargeInteger(72, value); }
    int64_t GetAddItemLastValue73() const { return GetValue(73, 0); }
    bool SetAddItemLastValue73(int64_t value) { return SetLargeInteger(73, value); }
    int64_t GetAddItemLastValue74() const { return GetValue(74, 0); }
    bool SetAddItemLastValue74(int64_t value) { return SetLargeInteger(74, value); }
    // Sixth of the values for adding an item, with the same default of 0, though its id does not
    // follow on 70 to 74.
    int64_t GetAddItemLastValue169() const { return GetValue(169, 0); }
    bool SetAddItemLastValue169(int64_t value) { return SetLargeInteger(169, value); }
    // From here on the default is -1, not 0. A stored 0 is thus a real value and differs from a
    // missing entry, whereas a stored -1 does not. Code that copies the pattern of the group above
    // must not carry over its 0.
    int64_t GetManageItemsValue78() const { return GetValue(78, -1); }
    bool SetManageItemsValue78(int64_t value) { return SetLargeInteger(78, value); }
    int64_t GetManageItemsValue79() const { return GetValue(79, -1); }
    bool SetManageItemsValue79(int64_t value) { return SetLargeInteger(79, value); }
    int64_t GetManageItemsValue80() const { return GetValue(80, -1); }
    bool SetManageItemsValue80(int64_t value) { return SetLargeInteger(80, value); }
    // Id 81 is left out of this run because it is a tuple list, handled with 75 to 77 below.
    int64_t GetManageItemsValue82() const { return GetValue(82, -1); }
    bool SetManageItemsValue82(int64_t value) { return SetLargeInteger(82, value); }
    int64_t GetManageItemsValue83() const { return GetValue(83, -1); }
    bool SetManageItemsValue83(int64_t value) { return SetLargeInteger(83, value); }
    int64_t GetManageItemsValue84() const { return GetValue(84, -1); }
    bool SetManageItemsValue84(int64_t value) { return SetLargeInteger(84, value); }
    int64_t GetManageItemsValue176() const { return GetValue(176, -1); }
    bool SetManageItemsValue176(int64_t value) { return SetLargeInteger(176, value); }

    // Id sets.
    bool GetManageItemsTupleList75(CBrixOptimizedMap& map) { return CopyTuplesToMap(75, map); }
    // Replaces the stored list and does not merge, despite the word Add in the helper: a list of 5
    // and 7 saved from a map holding only 9 ends as 9 alone. Reading does merge, since the getter
    // leaves in the map what it already holds: a map with 5 read from a list of 7 ends with both.
    // Start from an empty map to get exactly the stored ids.
    bool SetManageItemsTupleList75(CBrixOptimizedMap& map) { return AddTuplesFromMap(75, map); }
    // Needs no map, unlike the setter. Saving an empty map also leaves an empty list, because the
    // old tuples are removed before the new ones are added.
    bool ClearManageItemsTupleList75() { return ClearTuples(75); }
    bool GetManageItemsTupleList76(CBrixOptimizedMap& map) { return CopyTuplesToMap(76, map); }
    // Takes the map by non-const reference, so a const map or a temporary cannot be passed, even
    // though the call is meant for storing.
    bool SetManageItemsTupleList76(CBrixOptimizedMap& map) { return AddTuplesFromMap(76, map); }
    bool ClearManageItemsTupleList76() { return ClearTuples(76); }
    bool GetManageItemsTupleList77(CBrixOptimizedMap& map) { return CopyTuplesToMap(77, map); }
    bool SetManageItemsTupleList77(CBrixOptimizedMap& map) { return AddTuplesFromMap(77, map); }
    bool ClearManageItemsTupleList77() { return ClearTuples(77); }
    // Same handling as the lists 75 to 77, but the ids on both sides, 80 and 82, are 64-bit
    // values.
    bool GetManageItemsTupleList81(CBrixOptimizedMap& map) { return CopyTuplesToMap(81, map); }
    bool SetManageItemsTupleList81(CBrixOptimizedMap& map) { return AddTuplesFromMap(81, map); }
    bool ClearManageItemsTupleList81() { return ClearTuples(81); }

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
    // Returns the text by value, which leaves no room to report a missing entry; the empty text
    // stands for it.
    CBrixString GetText(int32_t id) const;
    // The second argument is what the caller gets when the entry is missing, not a flag that asks
    // whether it is. It is given anew at each call, so getters for different ids can have
    // different defaults.
    bool GetFlag(int32_t id, bool missing) const;
    // Works like GetFlag for 64-bit values. The default should be a number that cannot occur as a
    // real value wherever callers must recognise a missing entry.
    int64_t GetValue(int32_t id, int64_t missing) const;
    // Shared by the four Clear methods, which differ only in the id they pass.
    bool ClearTuples(int32_t id);
};
