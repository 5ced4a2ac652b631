// The client's edit dialogs opened on a fully filled record of the real
// server and closed with OK, nothing changed: the client sends no request
// that could change anything, and the server holds the record as before
// (same texts, times and ids). What the server does with an update equal to
// what it holds is its own affair; the client never asks. The other way, the
// smallest change a user makes (the blank a text ends in deleted, a title's
// last letter erased, a chart's product chosen anew) is sent once and
// stored. The whole database is compared as well: the look leaves no
// difference at all (no text rewritten in another form, no modification
// time moved), the change only the rows and columns its row names.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/charts/chart_data_manager.h"
#include "client/charts/dashboard_summary_panel.h"
#include "client/collaboration/conversation_group_dialog.h"
#include "client/collaboration/conversation_topic_dialog.h"
#include "client/collaboration/manage_conversations_panel.h"
#include "client/collaboration/template_dialogs.h"
#include "client/main/client_app.h"
#include "client/planning/release_dialogs.h"
#include "client/planning/release_panel.h"
#include "client/planning/sprint_dialog.h"
#include "client/planning/sprint_panel.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/testing/seeded_client_fixture.h"
#include "client_protocol/client_planning_records.h"
#include "client_protocol/client_transactions.h"
#include "desktop/ui/field_text.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "platform/ui/messages.h"
#include "testing/database_dump.h"

namespace {

constexpr int64_t kDay = 864000000000LL;

std::string Bytes(const CBrixString& text) {
    CBrixString copy(text);
    return std::string(copy.GetAnsi(), static_cast<size_t>(copy.GetLength()));
}

class ALookSendsNothing : public SeededClientTest {
protected:
    void SetUp() override {
        SeededClientTest::SetUp();
        RegisterClientPanels();
        LogInAs(seeded_.a);
        client_ = frame_->GetClientInterface();
    }

    // From here on, what the frame sends counts.
    void MarkSent() { marked_ = client_->GetSentRequestCounts(); }
    // The requests sent since MarkSent, by type, leaving out the inbox
    // check a timer may send at any moment.
    std::map<int32_t, int64_t> SentSinceMark() {
        std::map<int32_t, int64_t> sent;
        for (const auto& [type, count] : client_->GetSentRequestCounts()) {
            if (type != COMM_TRANSACTION_232_HAS_UNREAD_MESSAGES && count != marked_[type]) {
                sent[type] = count - marked_[type];
            }
        }
        return sent;
    }

    // The panel shown, the frame's caches read anew before it opens (a
    // panel that shows already keeps the records it lists).
    template <class Panel>
    Panel* ShowPanel(int32_t command) {
        if (frame_->GetMainDisplay().GetCurrentCommand() != command) {
            frame_->ReloadProductCache();
            frame_->ReloadProductReleaseCache();
            frame_->LoadSprintCache();
            EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(command, 0));
        }
        ProcessEvents();
        auto* panel = dynamic_cast<Panel*>(frame_->GetMainDisplay().GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    // Opens dialog D through open and presses its OK once it shows; the
    // count of what is sent starts there.
    template <class D>
    void PressOk(const std::function<void()>& open) {
        WhileOpen<D>(open, [&](D& dialog) {
            ProcessEvents();
            MarkSent();
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        ProcessEvents();
    }

    // Opens dialog D through open, deletes the last character of the text
    // field (a blank the record's text ends in) and presses OK; what the
    // field then held, read trimmed, is what the server should store.
    template <class D>
    std::string DeleteLastCharacter(const std::function<void()>& open, int32_t field) {
        std::string typed;
        WhileOpen<D>(open, [&](D& dialog) {
            ProcessEvents();
            CBrixString text = dialog.GetDlgItemText(field);
            EXPECT_GT(text.GetLength(), 0);
            text.Truncate(text.GetLength() - 1);
            dialog.SetDlgItemText(field, text);
            dialog.OnCommand(field, ui::EN_CHANGE);
            typed = Bytes(TrimmedText(dialog.GetDlgItemText(field)));
            MarkSent();
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        ProcessEvents();
        return typed;
    }

    // The Collaborate panel's navigation control with the root group's
    // entry selected, or its topic's; null (a failure recorded) when either
    // is not found.
    CConversationNavigationControl* SelectConversation(int64_t group, int64_t topic = -1) {
        auto* panel = ShowPanel<CManageConversationsPanel>(kCommandCollaborate);
        if (panel == nullptr) {
            return nullptr;
        }
        CConversationNavigationControl& control = panel->GetNavigationControl();
        CNavigationDisplayEntry* entry = control.GetTree().FindEntryById(group);
        if (entry != nullptr && topic != -1) {
            entry->Expand();
            ProcessEvents();
            entry = entry->FindTopicEntry(topic);
        }
        EXPECT_NE(entry, nullptr) << "no entry of group " << group << " topic " << topic;
        if (entry == nullptr) {
            return nullptr;
        }
        control.GetTree().SelectItem(entry->GetItem());
        ProcessEvents();
        return &control;
    }

    // Every row the server holds; a failed dump is recorded and yields an
    // empty one.
    DatabaseDump DumpDatabase() {
        DatabaseDump dump = DumpServerDatabase(seeded_.Session().Server().DatabaseFolder());
        EXPECT_TRUE(dump.ok) << dump.error;
        return dump;
    }

    // ---- The records ----

    int64_t AddRelease(const char* version, const char* description) {
        int64_t id = -1;
        EXPECT_EQ(client_->AddProductRelease(seeded_.p1, CBrixString(version),
                                             CBrixString(description), &id),
                  0);
        return id;
    }

    std::string StoredRelease(int64_t id) {
        COwnedRecordMap<CClientDataProductRelease> releases;
        EXPECT_TRUE(client_->GetProductReleases(releases.map()));
        const CClientDataProductRelease* release = releases.Lookup(id);
        return release == nullptr
                   ? "gone"
                   : Bytes(release->Version) + "|" + Bytes(release->Description) + "|" +
                         std::to_string(release->ProductID) + "|" + std::to_string(release->Active);
    }

    std::string ReleaseDescription(int64_t id) {
        COwnedRecordMap<CClientDataProductRelease> releases;
        EXPECT_TRUE(client_->GetProductReleases(releases.map()));
        const CClientDataProductRelease* release = releases.Lookup(id);
        return release != nullptr ? Bytes(release->Description) : "gone";
    }

    std::string SprintDescription(int64_t id) {
        COwnedRecordMap<CClientDataSprintDefinition> sprints;
        EXPECT_TRUE(client_->GetSprints(sprints.map()));
        const CClientDataSprintDefinition* s = sprints.Lookup(id);
        return s != nullptr ? Bytes(s->Description) : "gone";
    }

    std::string GroupDescription(int64_t id) {
        COwnedRecordMap<CClientDataConversationGroup> groups;
        EXPECT_TRUE(client_->GetConversationGroups(-1, groups.map()));
        const CClientDataConversationGroup* g = groups.Lookup(id);
        return g != nullptr ? Bytes(g->Description) : "gone";
    }

    std::string TopicTitle(int64_t id) {
        CClientDataConversationDocument document;
        EXPECT_TRUE(client_->GetConversationDocument(id, document));
        return Bytes(document.Title);
    }

    std::string StoredSprint(int64_t id) {
        COwnedRecordMap<CClientDataSprintDefinition> sprints;
        EXPECT_TRUE(client_->GetSprints(sprints.map()));
        const CClientDataSprintDefinition* s = sprints.Lookup(id);
        if (s == nullptr) {
            return "gone";
        }
        std::string text = Bytes(s->Name) + "|" + Bytes(s->Description) + "|" +
                           std::to_string(s->ProductID) + "|" + std::to_string(s->TargetReleaseID) +
                           "|" + std::to_string(s->StartTime) + "|" + std::to_string(s->EndTime) +
                           "|" + std::to_string(s->CreationUserID) + "|users";
        CBrixList users;
        users.UseInt64Keys();
        EXPECT_TRUE(client_->GetSprintUsers(id, users));
        for (CBrixListElement* e = users.GetHead(); e != nullptr; e = e->next) {
            text += " " + std::to_string(*static_cast<const int64_t*>(e->value));
        }
        users.RemoveAllKeys();
        return text;
    }

    std::string StoredGroup(int64_t id) {
        COwnedRecordMap<CClientDataConversationGroup> groups;
        EXPECT_TRUE(client_->GetConversationGroups(-1, groups.map()));
        const CClientDataConversationGroup* g = groups.Lookup(id);
        return g == nullptr ? "gone"
                            : Bytes(g->Name) + "|" + Bytes(g->Description) + "|" +
                                  std::to_string(g->ProductID) + "|" + std::to_string(g->Type);
    }

    std::string StoredDocument(int64_t id) {
        CClientDataConversationDocument document;
        EXPECT_TRUE(client_->GetConversationDocument(id, document));
        return Bytes(document.Title) + "|" + Bytes(document.Text) + "|" + Bytes(document.TextTL) +
               "|" + std::to_string(document.RecordLastModTimestamp);
    }

    std::string StoredCharts() {
        COwnedRecords<CClientDataDashboardChartDef> charts;
        EXPECT_TRUE(client_->GetDashboardCharts(frame_->GetLoggedInUserId(), charts.list()));
        std::string text;
        charts.ForEach([&](CClientDataDashboardChartDef& chart) {
            text += std::to_string(chart.ID) + ":" + std::to_string(chart.ChartType) + " ";
        });
        return text;
    }

    static std::string ProductList(const std::vector<int64_t>& ids) {
        std::string text = "[";
        for (int64_t id : ids)
            text += std::to_string(id) + " ";
        return text + "]";
    }

    // The products of each of the user's charts.
    std::string StoredChartProducts() {
        COwnedRecords<CClientDataDashboardChartDef> charts;
        EXPECT_TRUE(client_->GetDashboardCharts(frame_->GetLoggedInUserId(), charts.list()));
        std::string text;
        charts.ForEach([&](CClientDataDashboardChartDef& chart) {
            text += ProductList(CChartDataManager::ListIds(chart.ProductIDs));
        });
        return text;
    }

    int64_t TemplateId(const char* title) {
        COwnedRecordMap<CClientDataConversationDocument> templates;
        EXPECT_TRUE(client_->GetConversationTemplates(templates.map(), true));
        int64_t id = -1;
        templates.ForEach([&](const CClientDataConversationDocument& t) {
            if (t.Title == CBrixString(title)) {
                id = t.ID;
            }
        });
        return id;
    }

    CClientInterface* client_ = nullptr;
    std::map<int32_t, int64_t> marked_;
};

// One dialog of the table: what the server holds of its record, the look
// (the dialog opened on the record, OK pressed) and the smallest change
// through it: the changed value as stored, and the change, which gives back
// what it should be stored as.
struct Look {
    const char* dialog;
    std::function<std::string()> stored;
    std::function<void()> look;
    std::function<std::string()> text = nullptr;
    std::function<std::string()> change = nullptr;
    // The request the change goes by.
    int32_t update = 0;
    // The columns the change may touch in the whole database ("Table.Column").
    std::vector<std::string> touched = {};
};

TEST_F(ALookSendsNothing, OkOnAnUntouchedEditDialogSendsNothingAndTheServerKeepsTheRecord) {
    // Fully filled records; texts end in a blank and have CRLF line breaks,
    // as the console stores them, and the sprint's times are not at the
    // start or end of a day.
    const int64_t release = AddRelease("4.2", "The spring line\r\nand its fixes ");
    CClientDataSprintDefinition sprint;
    sprint.Name = CBrixString("Spring sprint");
    sprint.Description = CBrixString("Ship the importer\r\nthen test it ");
    sprint.ProductID = seeded_.p1;
    sprint.TargetReleaseID = release;
    sprint.StartTime = GetCurrentFileTime() - 3 * kDay;
    sprint.EndTime = GetCurrentFileTime() + 11 * kDay;
    ASSERT_EQ(client_->AddSprint(sprint), 0);
    ASSERT_TRUE(client_->AddSprintUser(sprint.ID, seeded_.a.id));
    ASSERT_TRUE(client_->AddSprintUser(sprint.ID, seeded_.b.id));
    CClientDataConversationGroup group;
    group.Name = CBrixString("Importer");
    group.Description = CBrixString("Talk about the importer\r\nand its fields ");
    group.ParentGroupID = -1;
    group.ProductID = seeded_.p1;
    ASSERT_TRUE(client_->AddConversationGroup(group));
    CClientDataConversationDocument topic;
    topic.Type = 0;
    topic.Title = CBrixString("Field mapping ");
    topic.Text = CBrixString("Which field goes where.\r\n");
    topic.ParentGroupID = group.ID;
    topic.UserID = frame_->GetLoggedInUserId();
    ASSERT_TRUE(client_->AddConversationTopic(topic));
    const int64_t release_notes = TemplateId("Release Notes");
    ASSERT_NE(release_notes, -1);

    CDashboardSummaryPanel* dashboard = nullptr;
    const std::vector<Look> looks = {
        {"Edit Template",
         [&] { return StoredDocument(release_notes); },
         [&] {
             CEditTemplateDialog dialog(frame_.get());
             dialog.SetTemplateId(release_notes);
             PressOk<CEditTemplateDialog>([&] { dialog.DoModal(); });
         },
         [&] { return TopicTitle(release_notes); },
         [&] {
             // The title's last letter erased with the keys.
             std::string typed;
             CEditTemplateDialog dialog(frame_.get());
             dialog.SetTemplateId(release_notes);
             WhileOpen<CEditTemplateDialog>([&] { dialog.DoModal(); },
                                            [&](CEditTemplateDialog& d) {
                                                ProcessEvents();
                                                ui::Window* title = d.GetDlgItem(kTemplateTitle);
                                                title->SetFocus();
                                                Key(Qt::Key_End, Qt::NoModifier, title);
                                                Key(Qt::Key_Backspace, Qt::NoModifier, title);
                                                ProcessEvents();
                                                typed = Bytes(d.GetTitle());
                                                MarkSent();
                                                d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                            });
             ProcessEvents();
             return typed;
         },
         COMM_TRANSACTION_323_SET_CONVERSATION_TOPIC_TEXT,
         // A save writes the text's formatting in the editor's own form
         // (empty runs left out, a run past its line mended), as a save of
         // Edit Template always has.
         {"KorvaneConversationDocument.RecordLastModTimestamp",
          "KorvaneConversationDocument.TextTL", "KorvaneConversationDocument.Title"}},
        {"Edit Product Release",
         [&] { return StoredRelease(release); },
         [&] {
             auto* panel = ShowPanel<CManageProductDefinitionPanel>(kCommandProductDefinitions);
             ASSERT_NE(panel, nullptr);
             panel->GetControl().GetDisplay().SelectRelease(release);
             PressOk<CAddProductReleaseDialog>(
                 [&] { panel->GetControl().OnCommand(kCommandEditRelease, 0); });
         },
         [&] { return ReleaseDescription(release); },
         [&] {
             auto* panel = ShowPanel<CManageProductDefinitionPanel>(kCommandProductDefinitions);
             panel->GetControl().GetDisplay().SelectRelease(release);
             return DeleteLastCharacter<CAddProductReleaseDialog>(
                 [&] { panel->GetControl().OnCommand(kCommandEditRelease, 0); },
                 kAddReleaseDescription);
         },
         COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE,
         {"KorvaneProductRelease.Description", "KorvaneProductRelease.RecordLastModTimestamp"}},
        {"Edit Sprint",
         [&] { return StoredSprint(sprint.ID); },
         [&] {
             auto* panel = ShowPanel<CManageSprintsPanel>(kCommandManageSprints);
             ASSERT_NE(panel, nullptr);
             ASSERT_TRUE(panel->GetControl().GetDisplay().SelectEntryById(sprint.ID));
             PressOk<CAddSprintDialog>(
                 [&] { panel->GetControl().OnCommand(kCommandEditSprint, 0); });
         },
         [&] { return SprintDescription(sprint.ID); },
         [&] {
             auto* panel = ShowPanel<CManageSprintsPanel>(kCommandManageSprints);
             EXPECT_TRUE(panel->GetControl().GetDisplay().SelectEntryById(sprint.ID));
             return DeleteLastCharacter<CAddSprintDialog>(
                 [&] { panel->GetControl().OnCommand(kCommandEditSprint, 0); },
                 kAddSprintDescription);
         },
         COMM_TRANSACTION_292_UPDATE_SPRINT,
         {"KorvaneSprintDefinition.Description", "KorvaneSprintDefinition.RecordLastModTimestamp"}},
        {"Edit Conversation Group",
         [&] { return StoredGroup(group.ID); },
         [&] {
             CConversationNavigationControl* control = SelectConversation(group.ID);
             ASSERT_NE(control, nullptr);
             PressOk<CAddConversationGroupDialog>(
                 [&] { control->OnCommand(kCommandEditConversationGroup, 0); });
         },
         [&] { return GroupDescription(group.ID); },
         [&] {
             CConversationNavigationControl* control = SelectConversation(group.ID);
             return DeleteLastCharacter<CAddConversationGroupDialog>(
                 [&] { control->OnCommand(kCommandEditConversationGroup, 0); }, kGroupDescription);
         },
         COMM_TRANSACTION_317_UPDATE_CONVERSATION_GROUP,
         {"KorvaneConversationGroup.Description",
          "KorvaneConversationGroup.RecordLastModTimestamp"}},
        {"Edit Topic Title",
         [&] { return StoredDocument(topic.ID); },
         [&] {
             CConversationNavigationControl* control = SelectConversation(group.ID, topic.ID);
             ASSERT_NE(control, nullptr);
             PressOk<CAddConversationTopicDialog>(
                 [&] { control->OnCommand(kCommandEditConversationTopic, 0); });
         },
         [&] { return TopicTitle(topic.ID); },
         [&] {
             CConversationNavigationControl* control = SelectConversation(group.ID, topic.ID);
             return DeleteLastCharacter<CAddConversationTopicDialog>(
                 [&] { control->OnCommand(kCommandEditConversationTopic, 0); }, kTopicTitle);
         },
         COMM_TRANSACTION_324_UPDATE_CONVERSATION_TOPIC,
         {"KorvaneConversationDocument.RecordLastModTimestamp",
          "KorvaneConversationDocument.Title"}},
        {"Edit Chart",
         [&] { return StoredCharts(); },
         [&] {
             dashboard = ShowPanel<CDashboardSummaryPanel>(kCommandDashboardSummary);
             ASSERT_NE(dashboard, nullptr);
             ASSERT_GE(dashboard->GetEntryCount(), 1u);
             dashboard->GetEntry(0)->SetSelected(true);
             dashboard->OnCommand(kCommandEditDashboardChart, 0);
             ASSERT_TRUE(dashboard->IsEditing());
             ProcessEvents();
             MarkSent();
             ui::CommandState save;
             save.id = kCommandSaveDashboardChanges;
             dashboard->OnUpdateCommand(save);
             EXPECT_FALSE(save.enabled) << "Save Changes with nothing changed";
             dashboard->OnCommand(kCommandSaveDashboardChanges, 0);
             EXPECT_FALSE(dashboard->IsEditing());
         },
         [&] { return StoredChartProducts(); },
         [&] {
             // The first chart's product chosen anew in its header: P2 alone.
             dashboard = ShowPanel<CDashboardSummaryPanel>(kCommandDashboardSummary);
             std::string expected;
             for (size_t i = 0; i < dashboard->GetEntryCount(); ++i) {
                 expected +=
                     ProductList(i == 0 ? std::vector<int64_t>{seeded_.p2}
                                        : CChartDataManager::ListIds(
                                              dashboard->GetEntry(i)->GetDefinition()->ProductIDs));
             }
             dashboard->GetEntry(0)->SetSelected(true);
             dashboard->OnCommand(kCommandEditDashboardChart, 0);
             EXPECT_TRUE(dashboard->IsEditing());
             CChartFilterControl& header = dashboard->GetEntry(0)->GetFilterHeader();
             header.GetProductSelector().ClearSelection();
             header.GetProductSelector().AddSelectedId(seeded_.p2);
             header.OnProductSelectionChanged();
             MarkSent();
             dashboard->OnCommand(kCommandSaveDashboardChanges, 0);
             EXPECT_FALSE(dashboard->IsEditing());
             return expected;
         },
         COMM_TRANSACTION_276_CLEAR_DASHBOARD,
         // A save rewrites the user's charts whole: the chart and its
         // product filter go and come again, with the new product.
         {"+KorvaneDashboardChartDef", "+KorvaneDashboardChartFilterID",
          "-KorvaneDashboardChartDef", "-KorvaneDashboardChartFilterID"}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.dialog);
        const std::string before = look.stored();
        ASSERT_NE(before, "gone");
        marked_.clear();
        DatabaseDump stored_before = DumpDatabase();
        look.look();
        EXPECT_EQ(SentSinceMark(), (std::map<int32_t, int64_t>{}));
        EXPECT_EQ(DescribeDifferences(CompareDumps(stored_before, DumpDatabase())),
                  "(no difference)");
        EXPECT_EQ(look.stored(), before);
        EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.back().text;
        frame_->messages.clear();
        if (!look.change)
            continue;

        SCOPED_TRACE("the smallest change");
        const std::string text_before = look.text();
        marked_.clear();
        stored_before = DumpDatabase();
        const std::string typed = look.change();
        const std::vector<DumpDifference> changes = CompareDumps(stored_before, DumpDatabase());
        EXPECT_EQ(DifferenceOutline(changes), look.touched) << DescribeDifferences(changes);
        EXPECT_NE(typed, text_before);
        const std::map<int32_t, int64_t> sent = SentSinceMark();
        const auto update = sent.find(look.update);
        EXPECT_TRUE(update != sent.end() && update->second == 1) << "one update";
        EXPECT_EQ(look.text(), typed);
        EXPECT_TRUE(frame_->messages.empty()) << frame_->messages.back().text;
        frame_->messages.clear();
    }
}

}  // namespace
