// The navigation control's commands end to end: A (full control on P1) in
// the window, B (comment only on P1) reading back by protocol or in the
// window.

#include <algorithm>

#include "client/collaboration/conversation_group_dialog.h"
#include "client/collaboration/conversation_properties_dialog.h"
#include "client/collaboration/conversation_topic_dialog.h"
#include "client/collaboration/select_conversation_group_dialog.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/application_options.h"
#include "conversation_e2e_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

// Drives the navigation control through its commands, dialogs and tree, then checks the outcome in
// the tree, on the server and in the messages the frame recorded. A test logs in, usually makes
// its groups and topics by protocol, calls Open, selects an entry with SelectPath and runs a
// command on that selection. control_ is null until Open, so Tree, SelectPath and RunCommand may
// only follow it. Questions are answered from frame_->answers, which has to be filled before the
// command that asks, and View() stands for the document view and counts what it was told to do.
class NavigationCommands : public ConversationE2ETest {
protected:
    CConversationNavigationControl* control_ = nullptr;

    CNavigationDisplay& Tree() { return control_->GetTree(); }

    // A second call, after another panel was shown, points control_ at the new control.
    void Open() { control_ = &OpenControl(); }

    // Selects the entry along the texts from the root.
    CNavigationDisplayEntry* SelectPath(std::initializer_list<std::string> texts) {
        // A null entry stands for the root level. Each parent is expanded, and the events
        // processed, before its child is looked up, because children may load only then. For
        // {root, "sub", "kept"} the root group and "sub" are expanded, while "kept" is only
        // selected.
        CNavigationDisplayEntry* entry = nullptr;
        for (const std::string& text : texts) {
            if (entry != nullptr) {
                entry->Expand();
                ProcessEvents();
            }
            entry = Child(Tree(), entry, text);
            if (entry == nullptr) {
                // The failure is recorded without ending the test, so a caller that uses the entry
                // has to check for null.
                ADD_FAILURE() << "no entry " << text;
                return nullptr;
            }
        }
        Select(Tree(), entry);
        return entry;
    }

    // Runs the command; act handles the dialog D it opens.
    template <class D>
    void RunCommand(int32_t command, const std::function<void(D&)>& act) {
        // OnCommand does not return while its modal dialog is open, so act runs from within that
        // call. It has to end the dialog, by OK or by closing it, or the command never comes back.
        WhileOpen<D>([&] { control_->OnCommand(command, 0); }, act);
        ProcessEvents();
    }

    static void SetText(ui::Dialog& dialog, int32_t id, const std::string& text) {
        dialog.GetDlgItem(id)->SetWindowText(CBrixString(text.c_str()));
        // The change is reported by hand so that the dialog reacts as it would to typing, for
        // example by updating its buttons.
        dialog.OnCommand(id, ui::EN_CHANGE);
    }
    // This calls the dialog's handler and does not touch the button itself. A check box therefore
    // gets its state by SetCheck first, and a disabled button would still be obeyed, which is why
    // tests look at Enabled separately.
    static void Press(ui::Dialog& dialog, int32_t id) { dialog.OnCommand(id, ui::BN_CLICKED); }
    static bool Enabled(ui::Dialog& dialog, int32_t id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

    // The group dialog named, then OK.
    void AddGroupThroughDialog(const std::string& name, bool at_root = false) {
        RunCommand<CAddConversationGroupDialog>(kCommandAddConversationGroup,
                                                [&](CAddConversationGroupDialog& dialog) {
                                                    SetText(dialog, kGroupName, name);
                                                    // Without this the place of the new group follows
                                                    // from the entry selected in the tree.
                                                    if (at_root) Press(dialog, kGroupAddAtRoot);
                                                    Press(dialog, ui::IDOK);
                                                });
    }
    std::string Format(int32_t string_id, const std::string& a, const std::string& b = "") {
        std::string text = Text(ui::Resources::String(string_id));
        // The first "%s" becomes a and the next one, if there is one, becomes b: "%s in %s" with x
        // and y gives "x in y". A text without any "%s" makes replace throw, so only strings with
        // a placeholder may be passed.
        text.replace(text.find("%s"), 2, a);
        if (text.find("%s") != std::string::npos) text.replace(text.find("%s"), 2, b);
        return text;
    }
};

TEST_F(NavigationCommands, PrivateGroupsStayPrivateAndHiddenFromOthers) {
    LogInAs(UserA());
    const std::string root = Unique("Mine");
    Open();
    RunCommand<CAddConversationGroupDialog>(kCommandAddConversationGroup, [&](CAddConversationGroupDialog& d) {
        SetText(d, kGroupName, root);
        Press(d, kGroupAddAtRoot);
        // The box is checked before its click is reported, because the handler reads the state it
        // finds.
        d.GetCheckBox(kGroupPrivate)->SetCheck(1);
        Press(d, kGroupPrivate);
        Press(d, ui::IDOK);
    });
    // The new group is expected to be selected after the command, which also makes it the parent
    // of the next one.
    CNavigationDisplayEntry* mine = Tree().GetSelectedNavigationEntry();
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(Text(mine->GetText()), root);
    EXPECT_EQ(mine->GetGroup()->Type, 1);

    RunCommand<CAddConversationGroupDialog>(kCommandAddConversationGroup, [&](CAddConversationGroupDialog& d) {
        // Inside a private group neither the product nor the privacy can be chosen. The dialog is
        // confirmed without touching them, so the type checked below can only be inherited.
        EXPECT_FALSE(Enabled(d, kGroupProduct));
        EXPECT_FALSE(Enabled(d, kGroupPrivate));
        SetText(d, kGroupName, "inner");
        Press(d, ui::IDOK);
    });
    CNavigationDisplayEntry* inner = Tree().GetSelectedNavigationEntry();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Text(inner->GetText()), "inner");
    EXPECT_EQ(inner->GetGroup()->Type, 1) << "a subgroup of a private group is private";
    EXPECT_EQ(ServerGroupNames(*Client(), mine->GetGroup()->ID), std::vector<std::string>{"inner"});

    std::unique_ptr<CClientInterface> b = Server().LogOn(UserB());
    ASSERT_NE(b, nullptr);
    // B asks the server directly, so nothing the window hides can help. The group must be missing
    // from the root list, and asking for its children by id must give nothing either.
    const std::vector<std::string> seen = ServerGroupNames(*b, -1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), root), 0);
    EXPECT_TRUE(ServerGroupNames(*b, mine->GetGroup()->ID).empty());
}

TEST_F(NavigationCommands, GroupNamesAreUniqueAmongSiblingsWhateverTheirCase) {
    LogInAs(UserA());
    const std::string root = Unique("Names");
    const int64_t parent = AddGroup(*Client(), root, -1, Server().p1);
    ASSERT_GE(AddGroup(*Client(), "Docs", parent), 0);
    ASSERT_GE(AddGroup(*Client(), "Plans", parent), 0);
    Open();
    SelectPath({root});
    // "DOCS" differs from the existing "Docs" only by case and must be refused. The unchanged list
    // on the server shows that no group was made before the message.
    AddGroupThroughDialog("DOCS");
    EXPECT_EQ(LastMessage(), Format(kStringGroupExists, "DOCS"));
    EXPECT_EQ(ServerGroupNames(*Client(), parent), (std::vector<std::string>{"Docs", "Plans"}));

    struct Case {
        std::string new_name;
        bool refused;
    };
    // The cases build on each other. Renaming "Docs" to "docs" is allowed, since the only match is
    // the group itself; the second case then finds it under "docs" and tries "plans", which
    // collides with its sibling "Plans".
    for (const Case& c : {Case{"docs", false}, Case{"plans", true}}) {
        // Cleared in each round, so that an empty list means this rename raised no message.
        frame_->messages.clear();
        SelectPath({root, c.new_name == "docs" ? "Docs" : "docs"});
        RunCommand<CAddConversationGroupDialog>(kCommandEditConversationGroup, [&](CAddConversationGroupDialog& d) {
            EXPECT_FALSE(d.GetDlgItem(kGroupPrivate)->IsWindowVisible());
            SetText(d, kGroupName, c.new_name);
            Press(d, ui::IDOK);
        });
        const std::vector<std::string> names = ServerGroupNames(*Client(), parent);
        if (c.refused) {
            EXPECT_EQ(LastMessage(), Format(kStringRenameGroupExists, c.new_name));
            // std::count compares exactly, so the sibling "Plans" is not counted and 0 means the
            // refused name was not stored.
            EXPECT_EQ(std::count(names.begin(), names.end(), "plans"), 0);
        } else {
            EXPECT_TRUE(frame_->messages.empty()) << LastMessage();
            EXPECT_EQ(std::count(names.begin(), names.end(), "docs"), 1);
        }
    }
}

TEST_F(NavigationCommands, EditGroupWithAProductGivesItToEverySubgroup) {
    LogInAs(UserA());
    const std::string root = Unique("Spread");
    // The groups start without a product, so a product found later must come from the edit.
    const int64_t top = AddGroup(*Client(), root, -1);
    const int64_t middle = AddGroup(*Client(), "middle", top);
    const int64_t bottom = AddGroup(*Client(), "bottom", middle);
    ASSERT_GE(bottom, 0);
    Open();
    SelectPath({root});
    // Expanding everything loads "middle" and "bottom" into the tree, which the last check needs
    // to find its entry.
    control_->OnCommand(kCommandExpandAllGroups, 0);
    RunCommand<CAddConversationGroupDialog>(kCommandEditConversationGroup, [&](CAddConversationGroupDialog& d) {
        ui::ComboBox* products = d.GetProductList();
        ASSERT_TRUE(products->IsWindowEnabled());
        // The search from -1 starts at the first item. The choice made by code is then reported as
        // a selection change, so that the dialog takes it over.
        products->SetCurSel(products->FindStringExact(-1, CBrixString("P1")));
        d.OnCommand(kGroupProduct, ui::CBN_SELCHANGE);
        Press(d, ui::IDOK);
    });
    // The server lists one level at a time: -1 yields the top group, top yields "middle" and
    // middle yields "bottom". The filter by id is needed because other groups may stand at the
    // root.
    for (int64_t parent : {int64_t{-1}, top, middle}) {
        COwnedRecordMap<CClientDataConversationGroup> groups;
        ASSERT_TRUE(Client()->GetConversationGroups(parent, groups.map()));
        groups.ForEach([&](CClientDataConversationGroup& g) {
            if (g.ID == top || g.ID == middle || g.ID == bottom) {
                EXPECT_EQ(g.ProductID, Server().p1) << Text(g.Name);
            }
        });
    }
    // The tree's own record must carry the product too, without the control being opened again.
    EXPECT_EQ(Tree().FindEntryById(bottom)->GetGroup()->ProductID, Server().p1);
}

TEST_F(NavigationCommands, TopicTitlesAreUniqueInTheirGroup) {
    LogInAs(UserA());
    const std::string root = Unique("Titles");
    const int64_t group = AddGroup(*Client(), root, -1, Server().p1);
    ASSERT_GE(AddTopic(*Client(), group, "Plan"), 0);
    ASSERT_GE(AddTopic(*Client(), group, "Notes"), 0);
    Open();
    SelectPath({root});
    RunCommand<CAddConversationTopicDialog>(kCommandAddConversationTopic, [&](CAddConversationTopicDialog& d) {
        // Only the case differs from the existing "Plan", which is enough for a refusal.
        SetText(d, kTopicTitle, "plan");
        Press(d, ui::IDOK);
    });
    EXPECT_EQ(LastMessage(), Format(kStringTopicExists, "plan"));

    SelectPath({root, "Plan"});
    RunCommand<CCopyConversationTopicDialog>(kCommandCopyConversationTopic, [&](CCopyConversationTopicDialog& d) {
        EXPECT_EQ(Text(d.GetDlgItemText(kCopyTopicSource)), "Plan");
        EXPECT_FALSE(d.GetDlgItem(kTopicTemplate)->IsWindowVisible());
        SetText(d, kTopicTitle, "NOTES");
        Press(d, ui::IDOK);
    });
    EXPECT_EQ(LastMessage(), Format(kStringCopyTopicExists, "NOTES"));
    // Still the two titles from the start: neither the refused topic nor the refused copy was
    // created.
    EXPECT_EQ(ServerTopicTitles(*Client(), group).size(), 2u);

    // A copy whose content cannot be copied stays, with the message.
    View().copy_succeeds = false;
    SelectPath({root, "Plan"});
    RunCommand<CCopyConversationTopicDialog>(kCommandCopyConversationTopic, [&](CCopyConversationTopicDialog& d) {
        SetText(d, kTopicTitle, "Plan copy");
        Press(d, ui::IDOK);
    });
    EXPECT_EQ(LastMessage(), Format(kStringCopyTopicFailed, "Plan"));
    EXPECT_EQ(ServerTopicTitles(*Client(), group).size(), 3u);
    // One request in all, so the copy refused for its title never reached the view.
    ASSERT_EQ(View().copies.size(), 1u);
    EXPECT_NE(Tree().FindEntryById(group)->FindTopicEntryByTitle(CBrixString("Plan copy")), nullptr);
}

TEST_F(NavigationCommands, MovesLandWhereTheServerPutsThemAndStaySelected) {
    LogInAs(UserA());
    const std::string root = Unique("Moves");
    // The tree is top with "source" and "other"; "source" holds "Plans", its child and the topic,
    // and "other" holds "holder" with "deep" and a second "Plans". That second one makes "holder"
    // a forbidden target later on.
    const int64_t top = AddGroup(*Client(), root, -1, Server().p1);
    const int64_t source = AddGroup(*Client(), "source", top);
    const int64_t plans = AddGroup(*Client(), "Plans", source);
    const int64_t plans_child = AddGroup(*Client(), "plans child", plans);
    const int64_t other = AddGroup(*Client(), "other", top);
    const int64_t holder = AddGroup(*Client(), "holder", other);
    const int64_t deep = AddGroup(*Client(), "deep", holder);
    ASSERT_GE(AddGroup(*Client(), "Plans", holder), 0);
    const int64_t topic = AddTopic(*Client(), source, "Moving topic");
    ASSERT_GE(topic, 0);
    ASSERT_GE(deep, 0);
    Open();

    // The topic goes two levels down.
    SelectPath({root, "source", "Moving topic"});
    RunCommand<CSelectConversationGroupDialog>(kCommandMoveConversationTopic, [&](CSelectConversationGroupDialog& d) {
        CNavigationDisplay& picker = d.GetTree();
        ASSERT_NE(picker.GetSelectedRecord(), nullptr);
        EXPECT_EQ(picker.GetSelectedRecord()->ID, source) << "opens on the current parent";
        // Choosing the current parent would move nothing, so OK is off until another group is
        // selected.
        EXPECT_FALSE(Enabled(d, ui::IDOK));
        picker.SelectItem(picker.FindEntryById(deep)->GetItem());
        EXPECT_TRUE(Enabled(d, ui::IDOK));
        Press(d, ui::IDOK);
        // The path runs from the chosen group up to the root. It is read after OK, while the
        // dialog object still exists.
        EXPECT_EQ(d.GetIdPath(), (std::vector<int64_t>{deep, holder, other, top}));
    });
    EXPECT_EQ(ServerTopicTitles(*Client(), deep), std::vector<std::string>{"Moving topic"});
    EXPECT_TRUE(ServerTopicTitles(*Client(), source).empty());
    ASSERT_NE(Tree().GetSelectedDocument(), nullptr);
    EXPECT_EQ(Tree().GetSelectedDocument()->ID, topic);
    // The selected entry must hang under the new parent and be gone from the old one, so the tree
    // moved it instead of showing it twice.
    EXPECT_EQ(Tree().GetSelectedNavigationEntry()->GetParentEntry(), Tree().FindEntryById(deep));
    EXPECT_EQ(Tree().FindEntryById(source)->FindTopicEntry(topic), nullptr);

    // The group "Plans": not onto a group holding a "Plans", not into itself.
    SelectPath({root, "source", "Plans"});
    RunCommand<CSelectConversationGroupDialog>(kCommandMoveConversationGroup, [&](CSelectConversationGroupDialog& d) {
        CNavigationDisplay& picker = d.GetTree();
        // In order: the current parent, a group already holding a "Plans", the group itself, its
        // own child, and a free group. The allowed one has to be last, because OK is pressed with
        // whatever the loop selected last.
        const std::pair<int64_t, bool> cases[] = {
            {source, false}, {holder, false}, {plans, false}, {plans_child, false}, {other, true}};
        for (const auto& [id, allowed] : cases) {
            picker.SelectItem(picker.FindEntryById(id)->GetItem());
            EXPECT_EQ(Enabled(d, ui::IDOK), allowed) << id;
        }
        Press(d, ui::IDOK);
    });
    std::vector<std::string> under_other = ServerGroupNames(*Client(), other);
    // Sorting makes the check independent of the server's order; capitals sort before small
    // letters, hence "Plans" before "holder".
    std::sort(under_other.begin(), under_other.end());
    EXPECT_EQ(under_other, (std::vector<std::string>{"Plans", "holder"}));
    ASSERT_NE(Tree().GetSelectedRecord(), nullptr);
    EXPECT_EQ(Tree().GetSelectedRecord()->ID, plans);
    EXPECT_EQ(Tree().GetSelectedNavigationEntry()->GetParentEntry(), Tree().FindEntryById(other));
}

TEST_F(NavigationCommands, DeletesAskWithNoAsDefaultAndRemoveOnYes) {
    LogInAs(UserA());
    const std::string root = Unique("Deletes");
    const int64_t group = AddGroup(*Client(), root, -1, Server().p1);
    const int64_t inner = AddGroup(*Client(), "inner", group);
    ASSERT_GE(AddTopic(*Client(), group, "Old topic"), 0);
    ASSERT_GE(inner, 0);
    Open();
    struct Case {
        std::initializer_list<std::string> path;
        int32_t command;
        int32_t question;
    };
    const Case cases[] = {
        {{root, "Old topic"}, kCommandDeleteConversationTopic, kStringDeleteTopicQuestion},
        {{root, "inner"}, kCommandDeleteConversationGroup, kStringDeleteGroupQuestion},
    };
    for (const Case& c : cases) {
        SelectPath(c.path);
        // The text is copied now because the entry no longer exists after the deletion, when the
        // name is still needed.
        const std::string name = Text(Tree().GetSelectedNavigationEntry()->GetText());
        frame_->messages.clear();
        control_->OnCommand(c.command, 0);  // no answer queued: the default
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, Format(c.question, name));
        // The second button of the question is No, so pressing Enter without reading deletes
        // nothing. The entry still found below confirms it.
        EXPECT_NE(frame_->messages[0].style & ui::MB_DEFBUTTON2, 0u);
        EXPECT_NE(Child(Tree(), Tree().FindEntryById(group), name), nullptr);
        // The same command runs again on the entry that is still selected, this time with Yes
        // waiting.
        frame_->answers.push_back(ui::IDYES);
        control_->OnCommand(c.command, 0);
        EXPECT_EQ(Child(Tree(), Tree().FindEntryById(group), name), nullptr);
    }
    EXPECT_TRUE(ServerTopicTitles(*Client(), group).empty());
    EXPECT_TRUE(ServerGroupNames(*Client(), group).empty());
}

TEST_F(NavigationCommands, CommenterSeesRightsAndPropertiesButMayNotChange) {
    // A makes the groups; B looks at them in the window.
    const std::string root = Unique("Shared");
    int64_t top = -1;
    {
        // A's session lives only in this block and ends before B logs in to the window. Only the
        // id of the top group is carried out.
        std::unique_ptr<CClientInterface> a = Server().LogOn(UserA());
        ASSERT_NE(a, nullptr);
        top = AddGroup(*a, root, -1, Server().p1);
        const int64_t middle = AddGroup(*a, "middle", top);
        ASSERT_GE(AddGroup(*a, "bottom", middle), 0);
        ASSERT_GE(AddTopic(*a, middle, "deep topic"), 0);
        ASSERT_GE(AddTopic(*a, top, "Topic"), 0);
    }
    LogInAs(UserB());
    Open();
    SelectPath({root});
    for (int32_t command : {kCommandAddConversationTopic, kCommandEditConversationGroup,
                            kCommandDeleteConversationGroup, kCommandMoveConversationGroup}) {
        EXPECT_FALSE(control_->IsCommandEnabled(command)) << command;
    }
    EXPECT_TRUE(control_->IsCommandEnabled(kCommandConversationProperties));
    // A, the creator, is no longer in B's cache.
    frame_->ClearUserCache();
    RunCommand<CConversationPropertiesDialog>(kCommandConversationProperties, [&](CConversationPropertiesDialog& d) {
        EXPECT_EQ(Text(d.GetDlgItemText(kPropertiesRights)), "Read Only");
        EXPECT_EQ(Text(d.GetDlgItemText(kPropertiesCreatedBy)), "Unknown User");
        EXPECT_EQ(Text(d.GetDlgItemText(kPropertiesProduct)), "P1");
        EXPECT_EQ(Text(d.GetDlgItemText(kPropertiesStatus)), "Public");
        // Everything below the group counts, not only its direct children: the groups "middle" and
        // "bottom" and the topics "deep topic" and "Topic" make 4.
        EXPECT_EQ(Text(d.GetDlgItemText(kPropertiesChildren)), "4");
        // The close is posted, so it is handled after this function has returned and not in the
        // middle of it.
        d.PostMessage(ui::WM_CLOSE);
    });
    SelectPath({root, "Topic"});
    RunCommand<CConversationPropertiesDialog>(kCommandConversationProperties, [&](CConversationPropertiesDialog& d) {
        EXPECT_EQ(Text(d.GetWindowText()), "Topic Properties");
        // The same user has different rights on the two kinds: a group can only be read, while a
        // topic may be commented on.
        EXPECT_EQ(Text(d.GetDlgItemText(kPropertiesRights)), "Comment Only");
        EXPECT_FALSE(d.GetDlgItem(kPropertiesChildren)->IsWindowVisible());
        Press(d, ui::IDOK);
    });
    for (int32_t command : {kCommandEditConversationTopic, kCommandMoveConversationTopic,
                            kCommandDeleteConversationTopic, kCommandCopyConversationTopic}) {
        EXPECT_FALSE(control_->IsCommandEnabled(command)) << command;
    }
}

TEST_F(NavigationCommands, StoredPathReselectsATopicTwoGroupsDown) {
    LogInAs(UserA());
    const std::string root = Unique("Path");
    const int64_t top = AddGroup(*Client(), root, -1, Server().p1);
    const int64_t sub = AddGroup(*Client(), "sub", top);
    const int64_t aside = AddGroup(*Client(), "aside", top);
    // "aside" gets a child so that there is something to load there; the last check relies on it.
    ASSERT_GE(AddGroup(*Client(), "below aside", aside), 0);
    const int64_t topic = AddTopic(*Client(), sub, "kept");
    ASSERT_GE(topic, 0);
    Open();
    SelectPath({root, "sub", "kept"});
    CBrixString stored;
    ASSERT_TRUE(frame_->GetClientOptions()->GetString(kClientOptionConversationNavigationText, &stored));
    // Selecting alone stores the path: the ids from the root down to the topic, joined by "|",
    // such as 5|8|12 for groups 5 and 8 and topic 12.
    EXPECT_EQ(Text(stored), std::to_string(top) + "|" + std::to_string(sub) + "|" + std::to_string(topic));

    // A new control, from the stored path.
    ASSERT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandDashboardSummary, 0));
    Open();
    ASSERT_NE(Tree().GetSelectedDocument(), nullptr);
    EXPECT_EQ(Tree().GetSelectedDocument()->ID, topic);
    EXPECT_TRUE(Tree().FindEntryById(top)->AreChildrenLoaded());
    EXPECT_TRUE(Tree().FindEntryById(sub)->AreChildrenLoaded());
    EXPECT_FALSE(Tree().FindEntryById(aside)->AreChildrenLoaded()) << "only the path's levels load";
}

// The document view holds an edited topic: leaving it asks first.
TEST_F(NavigationCommands, EditedTopicIsGuardedWhenLeavingIt) {
    LogInAs(UserA());
    const std::string root = Unique("Guard");
    const int64_t group = AddGroup(*Client(), root, -1, Server().p1);
    const int64_t topic = AddTopic(*Client(), group, "edited");
    ASSERT_GE(AddTopic(*Client(), group, "other"), 0);
    Open();
    // Both entries are kept as pointers for the whole loop, which works because no case removes or
    // reloads them.
    CNavigationDisplayEntry* edited = SelectPath({root, "edited"});
    ASSERT_NE(edited, nullptr);
    ASSERT_EQ(View().open_id, topic);
    CNavigationDisplayEntry* other = Child(Tree(), Tree().FindEntryById(group), "other");

    struct Case {
        int32_t answer;
        bool save_succeeds;
        bool moved;
        int32_t saves;
        int32_t discards;
    };
    // The columns are the answer, whether saving works, whether the selection moves, and the saves
    // and discards expected. Cancel does neither; Yes with a failing save tries once and must not
    // discard the text.
    const Case cases[] = {
        {ui::IDCANCEL, true, false, 0, 0},
        {ui::IDYES, false, false, 1, 0},  // the save failed: the user stays
        {ui::IDNO, true, true, 0, 1},
        {ui::IDYES, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        // After a case that moved, the selection stands on "other". Going back asks nothing,
        // because unsaved was reset at the end of the round and is set again only afterwards.
        Select(Tree(), edited);
        View().unsaved = true;
        View().save_succeeds = c.save_succeeds;
        View().saves = View().discards = 0;
        frame_->messages.clear();
        frame_->answers.push_back(c.answer);
        Tree().SelectItem(other->GetItem());
        ProcessEvents();
        ASSERT_FALSE(frame_->messages.empty());
        // The first message is the question; a failed save adds its own after it, which is read as
        // the last one.
        EXPECT_EQ(frame_->messages[0].text, Text(ui::Resources::String(kStringCurrentTopicEdited)));
        EXPECT_EQ(Tree().GetSelectedNavigationEntry(), c.moved ? other : edited) << c.answer;
        // The tree widget's selection is checked besides the control's entry, because a refused
        // move has to be taken back in both.
        EXPECT_EQ(Tree().GetSelectedItem(), (c.moved ? other : edited)->GetItem()) << c.answer;
        EXPECT_EQ(View().saves, c.saves) << c.answer;
        EXPECT_EQ(View().discards, c.discards) << c.answer;
        if (!c.save_succeeds) {
            EXPECT_EQ(LastMessage(), Format(kStringSaveTopicFailed, "edited"));
        }
        View().unsaved = false;
    }

    // The Delete key leaves an edited topic alone.
    Select(Tree(), edited);
    View().unsaved = true;
    frame_->messages.clear();
    // Yes is waiting on purpose: if the key led to a question, the topic would be deleted and the
    // count below would drop to 1.
    frame_->answers.push_back(ui::IDYES);
    Tree().OnTreeKeyDown(ui::VK_DELETE);
    ProcessEvents();
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(ServerTopicTitles(*Client(), group).size(), 2u);
    View().unsaved = false;
    // The answer was not used, so it is removed before it can reply to something else.
    frame_->answers.clear();
}

TEST_F(NavigationCommands, ShowTopicByIdOpensEveryGroupFromTheRootDown) {
    LogInAs(UserA());
    const std::string root = Unique("Show");
    const int64_t top = AddGroup(*Client(), root, -1, Server().p1);
    const int64_t middle = AddGroup(*Client(), "middle", top);
    const int64_t bottom = AddGroup(*Client(), "bottom", middle);
    const int64_t topic = AddTopic(*Client(), bottom, "found");
    ASSERT_GE(topic, 0);
    Open();
    // The starting point matters: with nothing loaded below the top group, ShowTopicById has to
    // find and load each level on the way to "found" itself.
    ASSERT_FALSE(Tree().FindEntryById(top)->AreChildrenLoaded());
    EXPECT_TRUE(control_->ShowTopicById(topic));
    ASSERT_NE(Tree().GetSelectedDocument(), nullptr);
    EXPECT_EQ(Tree().GetSelectedDocument()->ID, topic);
    EXPECT_EQ(View().open_id, topic);
    // With -1 in place of its group's id the topic is not found, although it exists and is shown.
    EXPECT_FALSE(control_->ShowTopic(topic, -1));
}

TEST_F(NavigationCommands, AddGroupWithATopicSelectedGoesToTheRootLikeTheServer) {
    LogInAs(UserA());
    const std::string root = Unique("Beside");
    const int64_t group = AddGroup(*Client(), root, -1, Server().p1);
    ASSERT_GE(AddTopic(*Client(), group, "a topic"), 0);
    Open();
    SelectPath({root, "a topic"});
    const std::string added = Unique("Rootward");
    // The at-root button is not pressed, so the place follows from the selected topic alone.
    AddGroupThroughDialog(added);
    ASSERT_NE(Child(Tree(), nullptr, added), nullptr);
    // A null parent makes Child search the root level. The server lists below confirm the place:
    // the name is among the roots and the topic's group has no subgroup.
    EXPECT_EQ(Tree().GetSelectedNavigationEntry(), Child(Tree(), nullptr, added));
    const std::vector<std::string> roots = ServerGroupNames(*Client(), -1);
    EXPECT_NE(std::find(roots.begin(), roots.end(), added), roots.end());
    EXPECT_TRUE(ServerGroupNames(*Client(), group).empty());
}

TEST_F(NavigationCommands, ContextMenuGreysByTheRulesAndRunsTheChoice) {
    LogInAs(UserA());
    const std::string root = Unique("Menu");
    const int64_t shared = AddGroup(*Client(), root, -1, Server().p1);
    const int64_t topic = AddTopic(*Client(), shared, "Open topic");
    const std::string secret = Unique("Secret");
    // The last argument makes this group private, and the -1 before it leaves it without a
    // product.
    const int64_t hidden = AddGroup(*Client(), secret, -1, -1, true);
    ASSERT_GE(AddTopic(*Client(), hidden, "private topic"), 0);
    ASSERT_GE(topic, 0);
    Open();
    // Request for Comment: a topic of a public group only.
    struct Case {
        std::initializer_list<std::string> path;
        bool offered;
    };
    for (const Case& c : {Case{{root, "Open topic"}, true}, Case{{secret, "private topic"}, false}}) {
        SelectPath(c.path);
        EXPECT_EQ(control_->IsCommandEnabled(kCommandRequestForComment), c.offered);
    }
    // A right click on the topic selects it; the menu's choice is posted.
    CNavigationDisplayEntry* entry = Child(Tree(), Tree().FindEntryById(shared), "Open topic");
    // The loop left the selection on the private topic, so the right click has to move it to "Open
    // topic" before the menu is built; otherwise Request for Comment would be off.
    ui::Rect rect;
    ASSERT_TRUE(Tree().GetItemRect(entry->GetItem(), &rect, true));
    const int32_t tracked = Scripted().menus_tracked;
    // The choice is queued before the click because the menu takes it as soon as it opens. Its
    // command is posted, so it runs only while events are processed.
    Scripted().QueueMenuChoice(kCommandRequestForComment);
    Click(&Tree(), ui::Point{rect.left + 4, (rect.top + rect.bottom) / 2}, Qt::RightButton);
    ProcessEvents();
    // The count is compared with its value before the click, so menus opened earlier do not
    // matter.
    EXPECT_EQ(Scripted().menus_tracked, tracked + 1);
    EXPECT_EQ(Tree().GetSelectedNavigationEntry(), entry);
    EXPECT_EQ(View().requests_for_comment, std::vector<int64_t>{topic});
}

TEST_F(NavigationCommands, DoubleClickOnAGroupEditsIt) {
    LogInAs(UserA());
    const std::string root = Unique("Twice");
    ASSERT_GE(AddGroup(*Client(), root, -1, Server().p1), 0);
    Open();
    CNavigationDisplayEntry* entry = SelectPath({root});
    ui::Rect rect;
    ASSERT_TRUE(Tree().GetItemRect(entry->GetItem(), &rect, true));
    bool edited = false;
    // WhileOpen is used directly because a double click, not a command, has to open the dialog.
    WhileOpen<CAddConversationGroupDialog>(
        [&] {
            DoubleClick(&Tree(), ui::Point{rect.left + 4, (rect.top + rect.bottom) / 2});
            ProcessEvents();
        },
        [&](CAddConversationGroupDialog& d) {
            // One dialog class serves both adding and editing, so the caption and the filled-in
            // name tell which it is. The flag stays false if no dialog appears.
            edited = Text(d.GetWindowText()) == Text(ui::Resources::String(kStringEditGroupCaption)) &&
                     Text(d.GetDlgItemText(kGroupName)) == root;
            d.PostMessage(ui::WM_CLOSE);
        });
    EXPECT_TRUE(edited);
}
