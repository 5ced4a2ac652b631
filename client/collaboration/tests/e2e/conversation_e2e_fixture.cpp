/*
 * Starts one seeded server per test suite, adds two users with limited rights to it and gives each
 * test a client frame to log in with. Suite setup leaves an error text in a static, and the SetUp
 * of each test fails on it before any log-in. SetUp also registers a creator for the Collaborate
 * panel, which OpenControl later triggers through the main display to reach the navigation
 * control. A test therefore logs in first, then opens the control, then works on the tree. The
 * remaining helpers create and list records through a client connection, or find and select tree
 * entries by their text.
 */
#include "conversation_e2e_fixture.h"

#include "admin_protocol/user_rights_manager.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_display.h"
#include "client/shell/main_display_panel.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/text.h"

// These statics belong to the base fixture, so suites derived from it in one process share them.
// The server is replaced for each suite, while the name counter is not set back.
std::unique_ptr<SeededServer> ConversationE2ETest::server_;
// The id is still missing here; SeedUsers fills it in once the server has accepted the user.
SeededUser ConversationE2ETest::user_b_{"convUserB", SeededServer::kPassword};
SeededUser ConversationE2ETest::outsider_{"convOutsider", SeededServer::kPassword};
std::string ConversationE2ETest::failure_;
int32_t ConversationE2ETest::counter_ = 0;

namespace {

// The Collaborate panel of the tests: the navigation control filling it,
// beside the fixture's stand-in document view.
class ConversationTestPanel : public CMainDisplayPanel {
public:
    explicit ConversationTestPanel(StandInDocumentView* view) : view_(view) {}

    // The order matters: the panel window must exist to be the control's parent, and the control
    // gets its frame and view before it is created. The stored path is restored last, in a control
    // that already has its size. A failure in either creation step returns false at once.
    bool Create(ui::Window* parent, int32_t id) override {
        if (!CMainDisplayPanel::Create(parent, id)) return false;
        control_.SetMainFrame(GetMainFrame());
        control_.SetDocumentView(view_);
        if (!control_.CreateIn(this, 101)) return false;
        ResizeControl(*this, control_);
        control_.RestoreNavigationPath();
        return true;
    }
    void OnSize(int32_t type, int32_t cx, int32_t cy) override {
        CMainDisplayPanel::OnSize(type, cx, cy);
        ResizeControl(*this, control_);
    }
    CConversationNavigationControl& GetControl() { return control_; }

private:
    // Not owned: it points at the fixture's view, which has to outlive the panel.
    StandInDocumentView* view_;
    CConversationNavigationControl control_;
};

}  // namespace

// The server object is kept even when Start fails, because its Failure text is still needed. The
// old error is cleared first, since the static may hold one from an earlier suite.
void ConversationE2ETest::SetUpTestSuite() {
    server_ = std::make_unique<SeededServer>();
    failure_.clear();
    if (!server_->Start()) {
        failure_ = "the seeded server did not start: " + server_->Failure();
        return;
    }
    failure_ = SeedUsers();
}

void ConversationE2ETest::TearDownTestSuite() { server_.reset(); }

// Returns an empty string on success, otherwise words for what could not be made. Each rights
// group comes before its user, as AddUser needs the group's id.
std::string ConversationE2ETest::SeedUsers() {
    ServerSessionFixture& session = server_->Session();
    const int64_t commenters = session.AddGroup(
        "Conversation commenters",
        {{server_->p1, kRightsCommentOnly}, {server_->p2, kRightsReadOnly}, {server_->p3, kRightsNone}});
    // A negative group id skips AddUser and gives -1, so one check on the user id covers both
    // failures.
    user_b_.id = commenters >= 0 ? session.AddUser(user_b_.name, user_b_.password, commenters) : -1;
    if (user_b_.id < 0) return "user B";
    const int64_t nowhere = session.AddGroup(
        "Conversation outsiders",
        {{server_->p1, kRightsNone}, {server_->p2, kRightsNone}, {server_->p3, kRightsNone}});
    outsider_.id = nowhere >= 0 ? session.AddUser(outsider_.name, outsider_.password, nowhere) : -1;
    return outsider_.id < 0 ? "the outsider" : "";
}

void ConversationE2ETest::SetUp() {
    ClientFrameTest::SetUp();
    ASSERT_TRUE(failure_.empty()) << failure_;
    // The creator captures this test's fixture and view. GoogleTest makes a new fixture object for
    // each test, so it has to be registered again in every SetUp.
    CMainDisplay::RegisterPanelCreator(kCommandCollaborate,
                                       [this](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                                           auto panel = std::make_unique<ConversationTestPanel>(&view_);
                                           // Needed before the panel is returned, since its Create
                                           // hands GetMainFrame on to the control.
                                           panel->SetMainFrame(frame);
                                           return panel;
                                       });
}

int32_t ConversationE2ETest::ClientPort() const { return server_->ClientPort(); }

std::string ConversationE2ETest::Unique(const std::string& prefix) {
    // The counter rises whatever the prefix is: Unique("G") and then Unique("Topic") give "G 1"
    // and "Topic 2" in a fresh process.
    return prefix + " " + std::to_string(++counter_);
}

// ASSERT_TRUE leaves only this helper when it fails; the calling test is not ended by it.
void ConversationE2ETest::LogInAs(const SeededUser& user) {
    CreateFrameLoggedIn(user.name, user.password);
    ASSERT_TRUE(frame_->IsLoggedIn());
}

// Shows the panel and lets pending events run before the control is handed out. Needs a logged-in
// frame.
CConversationNavigationControl& ConversationE2ETest::OpenControl() {
    CMainDisplay& display = frame_->GetMainDisplay();
    EXPECT_TRUE(display.ShowPanel(kCommandCollaborate, 0));
    ProcessEvents();
    auto* panel = dynamic_cast<ConversationTestPanel*>(display.GetCurrentPanel());
    if (panel == nullptr) {
        ADD_FAILURE() << "no Collaborate panel";
        // A reference must be returned even on failure, and a fatal assertion is not possible in a
        // function with a return value. The failure is recorded and an unconnected control is
        // returned instead.
        static CConversationNavigationControl none;
        return none;
    }
    return panel->GetControl();
}

int64_t ConversationE2ETest::AddGroup(CClientInterface& client, const std::string& name, int64_t parent,
                                      int64_t product, bool is_private) {
    CClientDataConversationGroup group;
    group.Name = CBrixString(name.c_str());
    group.ParentGroupID = parent;
    group.ProductID = product;
    // Type 1 marks a private group. The id is read after the call because the client fills it in.
    group.Type = is_private ? 1 : 0;
    return client.AddConversationGroup(group) ? group.ID : -1;
}

int64_t ConversationE2ETest::AddTopic(CClientInterface& client, int64_t group, const std::string& title) {
    CClientDataConversationDocument topic;
    topic.Title = CBrixString(title.c_str());
    topic.ParentGroupID = group;
    return client.AddConversationTopic(topic) ? topic.ID : -1;
}

std::vector<std::string> ConversationE2ETest::ServerGroupNames(CClientInterface& client, int64_t parent) {
    COwnedRecordMap<CClientDataConversationGroup> groups;
    // The names are copied out, as the record map ends with this function.
    std::vector<std::string> names;
    client.GetConversationGroups(parent, groups.map());
    groups.ForEach([&](CClientDataConversationGroup& g) { names.push_back(Text(g.Name)); });
    return names;
}

std::vector<std::string> ConversationE2ETest::ServerTopicTitles(CClientInterface& client, int64_t group) {
    COwnedRecordMap<CClientDataConversationDocument> topics;
    std::vector<std::string> titles;
    client.GetConversationTopics(group, topics.map(), true);
    topics.ForEach([&](CClientDataConversationDocument& d) { titles.push_back(Text(d.Title)); });
    return titles;
}

std::vector<std::string> ConversationE2ETest::ChildTexts(CNavigationDisplay& tree, CNavigationDisplayEntry* entry) {
    std::vector<std::string> texts;
    // Item 0 stands for the root, so a null entry lists the top level.
    for (ui::TreeItem item : tree.GetChildItems(entry != nullptr ? entry->GetItem() : 0)) {
        texts.push_back(Text(tree.GetItemText(item)));
    }
    return texts;
}

// Gives the first match in display order, so texts need to differ among siblings. The result is
// null when nothing matches or the item has no entry of this type.
CNavigationDisplayEntry* ConversationE2ETest::Child(CNavigationDisplay& tree, CNavigationDisplayEntry* entry,
                                                    const std::string& text) {
    for (ui::TreeItem item : tree.GetChildItems(entry != nullptr ? entry->GetItem() : 0)) {
        if (Text(tree.GetItemText(item)) == text) {
            return dynamic_cast<CNavigationDisplayEntry*>(tree.LookupEntry(item));
        }
    }
    return nullptr;
}

void ConversationE2ETest::Select(CNavigationDisplay& tree, CNavigationDisplayEntry* entry) {
    ASSERT_NE(entry, nullptr);
    tree.SelectItem(entry->GetItem());
    // Lets the handlers of the selection run before the caller checks their effects.
    ProcessEvents();
}

// The result is UTF-8, so umlauts compare correctly with the literals in UTF-8 source files.
std::string ConversationE2ETest::Text(const CBrixString& text) { return ui::ToQString(text).toStdString(); }

std::string ConversationE2ETest::LastMessage() const {
    return frame_->messages.empty() ? std::string() : frame_->messages.back().text;
}
