#pragma once

// The end-to-end fixture of the conversation groups and topics: one real
// KorvaneServer per suite, seeded once (testing/seeded_server.h), and the
// client's frame in the test's process, offscreen, logged in as one of:
//   A (seeded: full control everywhere),
//   B (comment only on P1, read only on P2, no access to P3),
//   an outsider with no access to any product.
// The navigation control is hosted by a test panel of the Collaborate
// command (24041), beside a stand-in document view that records what the
// control asked of it. Every test makes its own groups (under P1, or
// private), named apart with Unique, so the suite's tests do not meet.
//
//   class MyTest : public ConversationE2ETest {};
//   TEST_F(MyTest, X) {
//       LogInAs(UserA());
//       const int64_t g = AddGroup(*Client(), Unique("G"), -1, Server().p1);
//       CConversationNavigationControl& control = OpenControl();
//       ...
//   }

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/collaboration/conversation_document_view.h"
#include "client/collaboration/conversation_navigation_control.h"
#include "client/testing/client_frame_fixture.h"
#include "testing/seeded_server.h"

// Records what the navigation control asks of the topic view; a test sets
// whether the open topic is edited and what saving and copying answer.
class StandInDocumentView : public CConversationDocumentView {
public:
    int64_t GetOpenDocumentId() const override { return open_id; }
    bool HasUnsavedChanges() const override { return unsaved; }
    bool SaveDocument() override {
        ++saves;
        if (save_succeeds) unsaved = false;
        return save_succeeds;
    }
    void DiscardChanges() override {
        ++discards;
        unsaved = false;
    }
    bool ShowDocument(const CClientDataConversationDocument& document) override {
        open_id = document.ID;
        shown.push_back(document.ID);
        return true;
    }
    bool ClearDocument() override {
        open_id = -1;
        ++clears;
        return true;
    }
    bool CopyDocumentContent(const CClientDataConversationDocument& source,
                             CClientDataConversationDocument& target) override {
        copies.push_back({source.ID, target.ID});
        return copy_succeeds;
    }
    bool LoadDocument(const CClientDataConversationDocument& document) override {
        open_id = document.ID;
        return true;
    }
    void RequestForComment(const CClientDataConversationDocument& document) override {
        requests_for_comment.push_back(document.ID);
    }

    int64_t open_id = -1;
    bool unsaved = false;
    bool save_succeeds = true;
    bool copy_succeeds = true;
    int32_t saves = 0;
    int32_t discards = 0;
    int32_t clears = 0;
    std::vector<int64_t> shown;
    std::vector<std::pair<int64_t, int64_t>> copies;
    std::vector<int64_t> requests_for_comment;
};

class ConversationE2ETest : public ClientFrameTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    int32_t ClientPort() const override;

    static SeededServer& Server() { return *server_; }
    static const SeededUser& UserA() { return server_->a; }
    static const SeededUser& UserB() { return user_b_; }
    static const SeededUser& Outsider() { return outsider_; }
    // A name no other test of the suite uses: prefix and a number.
    static std::string Unique(const std::string& prefix);

    // The frame logged in as the user, its caches filled.
    void LogInAs(const SeededUser& user);
    // The frame's own connection (a second log-in of its user would end
    // the frame's session).
    CClientInterface* Client() { return frame_->GetClientInterface(); }
    // The Collaborate panel shown, its navigation control loaded.
    CConversationNavigationControl& OpenControl();
    StandInDocumentView& View() { return view_; }

    // Made on the server through the client; -1 on failure.
    static int64_t AddGroup(CClientInterface& client, const std::string& name, int64_t parent,
                            int64_t product = -1, bool is_private = false);
    static int64_t AddTopic(CClientInterface& client, int64_t group, const std::string& title);
    // The groups under a parent (-1: the root) as the client sees them.
    static std::vector<std::string> ServerGroupNames(CClientInterface& client, int64_t parent);
    static std::vector<std::string> ServerTopicTitles(CClientInterface& client, int64_t group);

    // The texts of an entry's children (null: the root entries) in the
    // tree's display order.
    static std::vector<std::string> ChildTexts(CNavigationDisplay& tree, CNavigationDisplayEntry* entry);
    // The child of an entry (null: a root entry) with that text.
    static CNavigationDisplayEntry* Child(CNavigationDisplay& tree, CNavigationDisplayEntry* entry,
                                          const std::string& text);
    // Selects the entry as a click would.
    void Select(CNavigationDisplay& tree, CNavigationDisplayEntry* entry);
    static std::string Text(const CBrixString& text);
    // The last message box's text; empty when none was shown.
    std::string LastMessage() const;

private:
    static std::string SeedUsers();

    static std::unique_ptr<SeededServer> server_;
    static SeededUser user_b_;
    static SeededUser outsider_;
    static std::string failure_;
    static int32_t counter_;
    StandInDocumentView view_;
};
