/*
 * Runs the console program against a real server and checks its report lines, its causes on
 * standard error, its exit status and the rows it changed. Most tests share one server and
 * database through the fixture, so they use names of their own and compare a dump from before a
 * run with one from after it. The client library reads results back over a separate connection. To
 * test a lost connection, a relay between console and server cuts at a chosen request. The last
 * two tests start their own server: one needs a new one, the other stops it midway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "cutting_relay.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"
#include "testing/catalogue_seed.h"
#include "testing/command_line_program.h"
#include "testing/database_dump.h"
#include "testing/server_session_fixture.h"

// The real KVCommandLine against the real server: every keyword in one run,
// the failures with their report lines, causes and exit statuses, and what
// the commands changed as the client library sees it.

namespace {

namespace fs = std::filesystem;

// The one password given to the users made here, so LoginAs needs no more than a user's name.
constexpr char kPassword[] = "script-secret";

// Holds one server and one database for the whole suite. Nothing is reset between tests, so what
// one test stores is still there for the next: a new test should add its own release, as "Causes"
// or "Looks" are, and judge a run by the difference between two dumps rather than by what the
// database holds in all.
class KVCommandLineTest : public ::testing::Test {
protected:
    // The server starts with the first test, so that a failing start fails
    // that test rather than skipping the suite.
    void SetUp() override {
        // Only the first test finds no fixture and builds it. If an ASSERT below fails, SetUp
        // returns with fixture_ set but ready_ still false, so later tests skip the building and
        // fail at the check of ready_ instead of trying a second start.
        if (fixture_ == nullptr) {
            fixture_ = new ServerSessionFixture;
            std::string failure;
            // The catalogue is written into the database folder before Start, so the server finds
            // Alpha and Beta when it comes up.
            ASSERT_TRUE(SeedCatalogue(fixture_->Server().DatabaseFolder(), {"Alpha", "Beta"},
                                      &catalogue_, &failure))
                << failure;
            ASSERT_TRUE(fixture_->Start()) << fixture_->Failure();
            // alice and bob get level 0 on both products. Their commands go through, while carol,
            // at level 1 on Alpha below, is refused changes for want of full control and may still
            // join a sprint of Alpha. The tests of refusals and of sprint users build on that
            // difference.
            const int64_t group = fixture_->AddGroup(
                "Scripters", {{catalogue_.product_ids[0], 0}, {catalogue_.product_ids[1], 0}});
            ASSERT_GE(group, 0);
            ASSERT_GE(fixture_->AddUser("alice", kPassword, group), 0);
            ASSERT_GE(fixture_->AddUser("bob", kPassword, group), 0);
            const int64_t readers = fixture_->AddGroup("Readers", {{catalogue_.product_ids[0], 1}});
            ASSERT_GE(readers, 0);
            ASSERT_GE(fixture_->AddUser("carol", kPassword, readers), 0);
            // Set last, after the server, groups and users are all in place, so that it stands for
            // the whole preparation and not just for a started server.
            ready_ = true;
        }
        ASSERT_TRUE(ready_) << "the server did not start";
    }
    static void TearDownTestSuite() {
        // Deleting a null pointer does nothing, so this also holds when no test came as far as
        // making the fixture.
        delete fixture_;
        fixture_ = nullptr;
    }

    // Puts the log-in in front of the commands in one flat argument list, which is how the console
    // takes several commands in a run. With no commands the run is a log-in alone. The log-in
    // reports itself, so the expected lines of such a run begin with "login completed
    // successfully".
    static std::vector<std::string> Login(const std::vector<std::string>& commands = {}) {
        std::vector<std::string> args = {"-login", "127.0.0.1", Port(), "alice", kPassword};
        args.insert(args.end(), commands.begin(), commands.end());
        return args;
    }
    static std::string Port() { return std::to_string(fixture_->Server().ClientPort()); }
    static std::vector<std::string> LoginAs(const char* user,
                                            const std::vector<std::string>& commands) {
        std::vector<std::string> args = {"-login", "127.0.0.1", Port(), user, kPassword};
        args.insert(args.end(), commands.begin(), commands.end());
        return args;
    }
    // Runs the commands as alice, who has level 0 on both products. Tests that need another user,
    // port or password, or no log-in at all, call RunRaw with the full list.
    ProgramOutcome Run(const std::vector<std::string>& commands) { return RunRaw(Login(commands)); }
    ProgramOutcome RunRaw(const std::vector<std::string>& args) {
        // Both password variables are set to empty, so a password in the environment of whoever
        // runs the tests cannot reach the console. The row "no password anywhere" depends on it:
        // there the console has to say that no password was given.
        return RunCommandLineProgram(KVCommandLineBinary(), args,
                                     {{"KORVANE_PASSWORD", ""}, {"KORVANE_PASSWORD_FILE", ""}},
                                     fixture_->Server().PathInTemp("kvcommandline-output.txt"));
    }
    // A release of Alpha for one test's items.
    static void AddRelease(const std::string& name) {
        // The release is added through the client library, not the console, so a test's own runs
        // and dumps start with it in place. An ASSERT in a helper returns from the helper alone:
        // the caller goes on, and the test is still marked as failed.
        auto client = fixture_->LogOn("bob", kPassword);
        ASSERT_NE(client, nullptr);
        int64_t id = -1;
        ASSERT_EQ(client->AddProductRelease(catalogue_.product_ids[0], CBrixString(name.c_str()),
                                            CBrixString(), &id),
                  0);
    }
    // The stored item of Alpha with that summary, read back by the client.
    static bool ReadItem(CClientInterface* client, const char* summary, CClientDataItem* stored) {
        // Callers may pass the result of a log-on unchecked; a failed one arrives as null and
        // gives false like an item that is not there.
        if (client == nullptr) {
            return false;
        }
        // The query narrows the items by product and text, and the loop then asks for the exact
        // summary, because a text filter may also return items that merely contain the text.
        // Should several have that summary, the last one visited wins.
        CClientDataItemFilter filter;
        filter.AddProductID(catalogue_.product_ids[0]);
        filter.Text = CBrixString(summary);
        COwnedRecords<CClientDataItem, CBrixOptimizedMap> items;
        if (client->QueryItems(filter, items.map()) != 0) {
            return false;
        }
        int64_t id = -1;
        items.ForEach([&](CClientDataItem& item) {
            if (item.Summary == summary) {
                id = item.ID;
            }
        });
        // The id of -1 means that nothing matched. Otherwise the item is read once more by id, and
        // this second reading fills stored. The ALook test relies on the false result for rows
        // that have no item.
        return id != -1 && client->GetItem(id, *stored) == 0;
    }

    // Every row the server has stored, read from a copy of its folder.
    static DatabaseDump Stored() {
        // A failed dump is reported with EXPECT, since ASSERT can be used only in functions that
        // return nothing. The dump is returned in either case, so a comparison made with it may
        // fail as well.
        DatabaseDump dump = DumpServerDatabase(fixture_->Server().DatabaseFolder());
        EXPECT_TRUE(dump.ok) << dump.error;
        return dump;
    }

    // Owned by the suite: made in the first SetUp and deleted in TearDownTestSuite. It is static
    // because googletest makes a new object of the class for each test.
    static ServerSessionFixture* fixture_;
    // The product ids stand in the order of the names given to SeedCatalogue, so index 0 is Alpha
    // and index 1 is Beta.
    static SeededCatalogue catalogue_;
    // True once SetUp has run to its end; a fixture_ that is not null does not yet mean that the
    // server can be used.
    static bool ready_;
};

ServerSessionFixture* KVCommandLineTest::fixture_ = nullptr;
SeededCatalogue KVCommandLineTest::catalogue_;
bool KVCommandLineTest::ready_ = false;

// The sprints and conversation groups whose names hold tag, as a user reads
// them: "sprint S: alice bob", "group A/B", "topic A/B/T", a line each.
std::string ReadTagged(CClientInterface* client, const std::string& tag) {
    // Sprints list their users by id, so the names are gathered first and looked up below. An id
    // without a user gives an empty name, which shows in the line as a blank with nothing after
    // it.
    std::map<int64_t, std::string> names;
    COwnedRecordMap<CClientDataUser> users;
    client->GetClientUsers(users.map());
    users.ForEach([&](CClientDataUser& user) { names[user.ID] = user.FullName.GetAnsi(); });
    std::vector<std::string> lines;
    COwnedRecordMap<CClientDataSprintDefinition> sprints;
    client->GetSprints(sprints.map());
    sprints.ForEach([&](CClientDataSprintDefinition& sprint) {
        const std::string name = sprint.Name.GetAnsi();
        // The return leaves the lambda, not ReadTagged: a sprint without the tag is passed over
        // and the next one is visited.
        if (name.find(tag) == std::string::npos) {
            return;
        }
        // The list hands out its entries as untyped pointers to 64-bit ids. Each id is read and
        // turned into a name before RemoveAllKeys empties the list.
        CBrixList listed;
        client->GetSprintUsers(sprint.ID, listed);
        std::vector<std::string> joined;
        for (int32_t i = 0; i < listed.GetCount(); ++i) {
            joined.push_back(names[*static_cast<int64_t*>(listed.GetAt(i))]);
        }
        listed.RemoveAllKeys();
        // Sorted, so that the expected text does not depend on the order in which the users
        // joined: "bob,alice" and "alice,bob" both read "alice bob".
        std::sort(joined.begin(), joined.end());
        std::string line = "sprint " + name + ":";
        for (const std::string& user : joined) {
            line += " " + user;
        }
        lines.push_back(line);
    });
    // Visits the groups depth first, building each path from its parent's. It is a std::function
    // because a lambda held in an auto variable could not call itself by name; it captures walk by
    // reference, which is sound as it runs only while ReadTagged does.
    std::function<void(int64_t, const std::string&)> walk = [&](int64_t parent,
                                                                const std::string& path) {
        COwnedRecordMap<CClientDataConversationGroup> groups;
        client->GetConversationGroups(parent, groups.map());
        groups.ForEach([&](CClientDataConversationGroup& group) {
            const std::string here = path + group.Name.GetAnsi();
            // The tag is looked for in the whole path, so "Gcut10b/New" is listed though "New"
            // does not hold the tag. A topic is listed for being in such a group, whatever its
            // title.
            if (here.find(tag) != std::string::npos) {
                lines.push_back("group " + here);
                COwnedRecordMap<CClientDataConversationDocument> topics;
                client->GetConversationTopics(group.ID, topics.map(), true);
                topics.ForEach([&](CClientDataConversationDocument& topic) {
                    lines.push_back("topic " + here + "/" + topic.Title.GetAnsi());
                });
            }
            // Groups without the tag are descended into as well, since a tagged group may lie
            // below one.
            walk(group.ID, here + "/");
        });
    };
    // A parent of -1 stands for the top level.
    walk(-1, "");
    // Sorting whole lines puts groups before sprints and sprints before topics, and a group before
    // those below it, because a text sorts ahead of any longer one that begins with it. Expected
    // texts have to be written in that order. When nothing matches, the result is the empty text.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Each "{}" of the text becomes tag.
std::string Tagged(std::string text, const std::string& tag) {
    // The search goes on from the start of the tag just written, so a tag must not contain "{}"
    // itself, or the loop would not end. For the tag "cut1b", "U{} to U{}b" becomes "Ucut1b to
    // Ucut1bb".
    for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
        text.replace(at, 2, tag);
    }
    return text;
}

// Words sorted, one blank between.
std::string SortedWords(std::vector<std::string> words) {
    // Sorts its own copy, as the words come in by value. Repeated words stay repeated, which
    // matters to the shapes: two rows added to one table are two equal words, and a third row
    // would make the texts differ.
    std::sort(words.begin(), words.end());
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// What differs between two dumps in brief, sorted, for a row to name in
// full: "+Table" for each row added, "-Table" for each row removed,
// "Table.Column" for each column changed; "" for none.
std::string ChangedShape(const DatabaseDump& before, const DatabaseDump& after) {
    // A changed row gives one part for each changed column, while an added or removed row gives a
    // single part whatever it holds. In a plain character sort "+" comes before "-" and both
    // before letters, so removing two sprint users and adding one reads "+KorvaneSprintUser
    // -KorvaneSprintUser -KorvaneSprintUser".
    std::vector<std::string> parts;
    for (const DumpDifference& change : CompareDumps(before, after)) {
        if (change.kind == DumpDifference::kChanged) {
            parts.push_back(change.table + "." + change.column);
        } else {
            parts.push_back((change.kind == DumpDifference::kAdded ? "+" : "-") + change.table);
        }
    }
    return SortedWords(parts);
}

// A shape as a row writes it, in ChangedShape's order.
std::string SortedShape(const std::string& shape) {
    std::istringstream words(shape);
    // The braces build a vector from a pair of stream iterators, the second being the end of
    // input. Reading by words drops leading and doubled blanks, so a shape may be put together
    // from pieces that bring their own blank, and an empty shape stays empty.
    return SortedWords({std::istream_iterator<std::string>{words}, {}});
}

// Sends the commands as one argument list in one run, so their order is part of the test: later
// ones use what earlier ones made or renamed. The check of the items at the end expects Alpha to
// hold a single item, so tests that leave items in Alpha have to run after this one.
TEST_F(KVCommandLineTest, EveryKeywordWorksAgainstTheServer) {
    const std::string attachment = fixture_->Server().PathInTemp("plan.txt");
    // The stream is a temporary, closed and written out at the end of the statement, before the
    // console opens the file.
    std::ofstream(attachment) << "the plan";
    // These four words are how an item is named: product, release, item type, summary. The summary
    // is the one that -updateitem below gives to the item first added as "Login", so with_item can
    // be used only after that command.
    const std::string item[] = {"Alpha", "R1", "Defect", "Login form"};
    auto with_item = [&](const char* keyword, std::vector<std::string> rest) {
        std::vector<std::string> command = {keyword, item[0], item[1], item[2], item[3]};
        command.insert(command.end(), rest.begin(), rest.end());
        return command;
    };
    // R2 becomes R2b by the rename and is the later target release; R3 is made by copying,
    // switched off and on, and deleted again. Of the two items, "Login page" serves as the other
    // end of the link and is deleted near the end, which leaves "Login form" alone.
    const std::vector<std::vector<std::string>> commands = {
        {"-addrelease", "Alpha", "R1", "First release"},
        {"-addrelease", "Alpha", "R2"},
        {"-addrelease", "Beta", "B1"},
        {"-updaterelease", "Alpha", "R2", "R2b"},
        {"-copyrelease", "Alpha", "R1", "R3"},
        {"-inactivaterelease", "Alpha", "R3"},
        {"-activaterelease", "Alpha", "R3"},
        {"-deleterelease", "Alpha", "R3"},
        {"-addproductdefinition", "Alpha", "R1", "Beta", "B1"},
        {"-deleteproductdefinition", "Alpha", "R1", "Beta", "B1"},
        {"-additem", "Alpha", "R1", "Defect", "Priority 1", "User Interface", "Login",
         "The login page"},
        {"-additem", "Alpha", "R1", "Defect", "Priority 2", "Crash", "Login page", "Second"},
        {"-updateitem", "Alpha", "R1", "Defect", "Login", "R1", "Priority 2", "Crash",
         "Login form"},
        with_item("-transitionitem", {"Assign"}),
        with_item("-assigntargetrelease", {"R2b"}),
        with_item("-assignuser", {"bob"}),
        with_item("-addcomment", {"Looks right"}),
        with_item("-inactivateitem", {}),
        with_item("-activateitem", {}),
        with_item("-linkitems", {"Alpha", "R1", "Defect", "Login page"}),
        with_item("-unlinkitems", {"Alpha", "R1", "Defect", "Login page"}),
        with_item("-addattachment", {attachment}),
        with_item("-deleteattachment", {"plan.txt"}),
        // Items join sprints of their target release, which is R2b by now.
        {"-addsprint", "S1", "Alpha", "R2b", "Two weeks", "bob"},
        {"-updatesprint", "S1", "Alpha", "R2b", "S1b"},
        with_item("-additemtosprint", {"S1b"}),
        with_item("-removeitemfromsprint", {}),
        {"-deletesprint", "S1b", "Alpha", "R2b"},
        {"-addconversationgroup", "Team", "About the team", "Alpha"},
        {"-addconversationtopic", "Team", "Hello"},
        {"-setconversationtopictext", "Team", "Hello", "New text"},
        {"-updateconversationtopic", "Team", "Hello", "Hi"},
        {"-deleteconversationtopic", "Team", "Hi"},
        {"-deleteconversationgroup", "Team"},
        {"-deleteitem", "Alpha", "R1", "Defect", "Login page"},
        {"-logout"},
    };
    std::vector<std::string> args;
    // Run puts a log-in of its own in front, so its line is expected first although the table does
    // not list it.
    std::vector<std::string> expected = {"login completed successfully"};
    for (const auto& command : commands) {
        args.insert(args.end(), command.begin(), command.end());
        // The report line names the command without its dash: "-addrelease" gives "addrelease
        // completed successfully".
        expected.push_back(command[0].substr(1) + " completed successfully");
    }
    const ProgramOutcome outcome = Run(args);
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.unstamped, 0) << outcome.output;
    EXPECT_EQ(outcome.lines, expected);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(outcome.exit_code, 0);

    // What the commands left, through the client library.
    auto client = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(client, nullptr);
    CClientDataItemFilter filter;
    // Inactive items are asked for too, so an item that was merely switched off instead of deleted
    // would appear in the list and fail the comparison.
    filter.ShowInactive = 1;
    filter.AddProductID(catalogue_.product_ids[0]);
    CBrixOptimizedMap items;
    ASSERT_EQ(client->QueryItems(filter, items), 0);
    std::vector<std::string> summaries;
    // form points at a record that belongs to the items map, so it is used only before the records
    // are deleted at the end.
    CClientDataItem* form = nullptr;
    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
        auto* record = static_cast<CClientDataItem*>(v);
        summaries.emplace_back(record->Summary.GetAnsi());
        if (record->Summary == "Login form") {
            form = record;
        }
    }
    EXPECT_EQ(summaries, std::vector<std::string>{"Login form"});
    ASSERT_NE(form, nullptr);
    CClientDataItem stored;
    ASSERT_EQ(client->GetItem(form->ID, stored), 0);
    // The reader logs on as bob, the user that -assignuser named, so the reader's own id is the
    // expected one.
    EXPECT_EQ(stored.AssignedUserID, client->GetLoggedInUserID());
    // The item stays in R1 while its target release was set to R2b, so the two ids have to differ.
    EXPECT_NE(stored.TargetProductReleaseID, stored.ProductReleaseID);
    EXPECT_TRUE(stored.ItemActive);
    DeleteOwnedRecords<CClientDataItem>(items);
}

// Text outside ASCII goes through the command line, the wire and the
// database whole, and an item query finds it.
TEST_F(KVCommandLineTest, TextOutsideAsciiIsKeptWholeAndFound) {
    // The literal is split after \x9f because a hexadecimal escape takes in all the hexadecimal
    // digits that follow it. The next letter, "e", is such a digit and would otherwise become part
    // of the escape.
    const std::string text =
        "Gr\xc3\xbc\xc3\x9f"
        "e, \xe6\x9d\xb1\xe4\xba\xac";  // Grüße, 東京
    const ProgramOutcome outcome = Run({"-addrelease", "Beta", "U1", "-additem", "Beta", "U1",
                                        "Defect", "Priority 1", "User Interface", text, text});
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;

    auto client = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(client, nullptr);
    // Written as UTF-16 rather than made from the UTF-8 bytes above, so a wrong conversion cannot
    // spoil both sides of the comparison in the same way.
    const CBrixString expected(u"Gr\u00fc\u00dfe, \u6771\u4eac");
    CClientDataItemFilter filter;
    filter.AddProductID(catalogue_.product_ids[1]);
    // The filter holds the first word alone, so the query has to find the item by a part of its
    // text that lies outside ASCII.
    filter.Text = CBrixString(u"Gr\u00fc\u00dfe");
    CBrixOptimizedMap items;
    ASSERT_EQ(client->QueryItems(filter, items), 0);
    // Exactly one item is asserted before GetFirst, so found is not null when its id is read.
    ASSERT_EQ(items.GetCount(), 1);
    auto* found = static_cast<CClientDataItem*>(items.GetFirst());
    items.ResetCursor();
    CClientDataItem stored;
    ASSERT_EQ(client->GetItem(found->ID, stored), 0);
    EXPECT_TRUE(stored.Summary == expected) << stored.Summary.GetAnsi();
    EXPECT_TRUE(stored.Description == expected) << stored.Description.GetAnsi();
    // The map holds plain pointers and the test frees the records itself. RemoveAll then empties
    // the map, so it does not keep pointers to records that are gone.
    for (void* v = items.GetFirst(); v != nullptr; v = items.GetNext()) {
        delete static_cast<CClientDataItem*>(v);
    }
    items.RemoveAll();
}

// A file whose lines fail in part: each line reports itself, and the file's
// own command fails and says how many of its lines did.
TEST_F(KVCommandLineTest, ACommandFileRunsItsCommandsAgainstTheServer) {
    const std::string file = fixture_->Server().PathInTemp("release-plan.txt");
    std::ofstream(file) << "// the autumn release\n"
                           "-addrelease Alpha Autumn \"Planned from a file\"\n"
                           "\n"
                           "-updaterelease Alpha Autumn Autumn2   # renamed\n"
                           "-addrelease Nobody Winter\n"
                           "-additem Alpha Autumn2 Task \"Priority 1\" \"\" Title Text\n"
                           "addrelease Alpha Spring\n";
    const ProgramOutcome outcome = Run({"-cmd", file});
    ASSERT_TRUE(outcome.started);
    // The last line of the file has no command to name, so it gets no report line, only a cause on
    // standard error. The list therefore goes from additem straight to the line of cmd itself.
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                                 "login completed successfully",
                                 "addrelease completed successfully",
                                 "updaterelease completed successfully",
                                 "addrelease << Failed (Error Parameter 1) >>",
                                 "additem << Failed (Error Parameter 3) >>",
                                 "cmd << Failed (Command Processing Failed) >>",
                             }))
        << outcome.output;
    EXPECT_EQ(
        outcome.errors,
        (std::vector<std::string>{
            "KVCommandLine: addrelease: parameter 1: no active product named \"Nobody\"",
            "KVCommandLine: additem: parameter 3: no item type named \"Task\" in \"Alpha\"",
            "KVCommandLine: cmd: \"" + file + "\" line 7: no command (a command starts with \"-\")",
            "KVCommandLine: cmd: 3 of 5 lines of \"" + file + "\" failed",
        }));
    EXPECT_EQ(outcome.exit_code, 255);

    auto client = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(client, nullptr);
    CBrixOptimizedMap releases;
    ASSERT_TRUE(client->GetProductReleases(releases));
    std::vector<std::string> versions;
    // Each record is deleted once its version has been copied out, and RemoveAll afterwards clears
    // the pointers left in the map.
    for (void* v = releases.GetFirst(); v != nullptr; v = releases.GetNext()) {
        auto* release = static_cast<CClientDataProductRelease*>(v);
        if (release->ProductID == catalogue_.product_ids[0]) {
            versions.emplace_back(release->Version.GetAnsi());
        }
        delete release;
    }
    releases.RemoveAll();
    // The renamed release has to be there and the old name gone, which shows that the second
    // command of the file changed the release made by the first instead of adding another.
    EXPECT_NE(std::find(versions.begin(), versions.end(), "Autumn2"), versions.end());
    EXPECT_EQ(std::find(versions.begin(), versions.end(), "Autumn"), versions.end());
}

// Command sequences: their report lines, the cause of each failure on
// standard error, and an exit status that any failure makes 255, also one
// followed by successes.
TEST_F(KVCommandLineTest, FailuresSayTheirCauseAndFailTheRun) {
    // The failing rows name this release, so that they fail for the cause they are about and not
    // for a missing release.
    AddRelease("Causes");
    std::string closed_port;
    {
        // A server is started and stopped again just to learn a port on which nothing listens any
        // more, so the row "no server on the port" gets a refused connection rather than a log-on
        // answer.
        KorvaneServerProcess gone;
        ASSERT_TRUE(gone.Start());
        closed_port = std::to_string(gone.ClientPort());
        ASSERT_TRUE(gone.Stop());
    }
    const std::string cause = "KVCommandLine: ";
    // Each row holds the full argument list, log-in included, because several rows are about a
    // log-in that fails or is left out. changed is empty unless a row sets it, so the rows that
    // fail also check that nothing was stored.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
        int exit_code;
        std::string changed = "";  // ChangedShape of the run
    } cases[] = {
        {"every command succeeds",
         Login({"-addrelease", "Alpha", "Causes2", "-logout"}),
         {"login completed successfully", "addrelease completed successfully",
          "logout completed successfully"},
         {},
         0,
         "+KorvaneProductRelease"},
        {"wrong password",
         {"-login", "127.0.0.1", Port(), "alice", "wrong"},
         {"login << Failed (Command Processing Failed) >>"},
         {cause + "login: log-on refused for alice"},
         255},
        // What the reply tells, and what the name typed tells, never whether
        // a user of that name exists.
        {"the administrator port",
         {"-login", "127.0.0.1", std::to_string(fixture_->Server().AdministratorPort()), "alice",
          kPassword},
         {"login << Failed (Command Processing Failed) >>"},
         {cause + "login: log-on refused for alice: the port is the server's administrator "
                  "port, where only KorvaneAdministrator logs on; users log on at its client "
                  "port (8307 unless the server was given another)"},
         255},
        {"the administrator's account",
         {"-login", "127.0.0.1", Port(), "admin", ServerSessionFixture::kAdministratorPassword},
         {"login << Failed (Command Processing Failed) >>"},
         {cause + "login: log-on refused for admin (the administrator logs on with "
                  "KorvaneAdministrator, where the users that log on here are made)"},
         255},
        {"no password anywhere",
         {"-login", "127.0.0.1", Port(), "alice"},
         {"login << Failed (Command Processing Failed) >>"},
         {cause + "login: no password: set KORVANE_PASSWORD or KORVANE_PASSWORD_FILE"},
         255},
        {"no server on the port",
         {"-login", "127.0.0.1", closed_port, "alice", kPassword},
         {"login << Failed (Command Processing Failed) >>"},
         {cause + "login: cannot connect to 127.0.0.1:" + closed_port + ": Connection refused"},
         255},
        {"a refused item before a good log-out",
         Login(
             {"-additem", "Alpha", "Causes", "Task", "Priority 1", "", "Title", "Text", "-logout"}),
         {"login completed successfully", "additem << Failed (Error Parameter 3) >>",
          "logout completed successfully"},
         {cause + "additem: parameter 3: no item type named \"Task\" in \"Alpha\""},
         255},
        // What belongs to a missing product goes unnamed; the other misses
        // are each named.
        {"several names missing",
         Login({"-additem", "Nobody", "Causes", "Defect", "Priority 9", "", "Title", "Text"}),
         {"login completed successfully", "additem << Failed (Error Parameter 4) >>"},
         {cause + "additem: parameter 1: no active product named \"Nobody\"; parameter 4: no "
                  "priority named \"Priority 9\""},
         255},
        {"no item of that summary",
         Login({"-deleteitem", "Alpha", "Causes", "Defect", "No such item"}),
         {"login completed successfully", "deleteitem << Failed (Command Processing Failed) >>"},
         {cause + "deleteitem: parameter 4: no \"Defect\" item in \"Alpha\" \"Causes\" with "
                  "the summary \"No such item\""},
         255},
        {"unknown command between two good ones",
         Login({"-nosuchcommand", "-logout"}),
         {"login completed successfully", "nosuchcommand << Failed (Unknown Command) >>",
          "logout completed successfully"},
         {cause + "nosuchcommand: no command -nosuchcommand (KVCommandLine --help lists them)"},
         255},
        {"missing parameter",
         Login({"-additem", "Alpha", "Causes"}),
         {"login completed successfully", "additem << Failed (Invalid Parameter) >>"},
         {cause + "additem: parameter 3 (item type) is missing"},
         255},
        {"not logged in",
         {"-addrelease", "Alpha", "R9"},
         {"addrelease << Failed (Not Logged In) >>"},
         {cause + "addrelease: not logged in (no -login before it succeeded)"},
         255},
        {"log-out without a log-in",
         {"-logout"},
         {"logout << Failed (Command Processing Failed) >>"},
         {cause + "logout: not logged in"},
         255},
    };
    // One dump is taken before the loop, and the dump after each row then serves as the start of
    // the next. Every row is so compared with the state it met, including what the successful
    // first row left.
    DatabaseDump before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RunRaw, not Run: the rows bring their own log-in, and a second one in front would hide
        // those that have none.
        const ProgramOutcome outcome = RunRaw(c.args);
        EXPECT_EQ(outcome.unstamped, 0) << outcome.output;
        EXPECT_EQ(outcome.lines, c.lines) << outcome.output;
        EXPECT_EQ(outcome.errors, c.errors);
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        DatabaseDump after = Stored();
        EXPECT_EQ(ChangedShape(before, after), c.changed);
        before = std::move(after);
    }
}

// The desktop client saves a description with its formatting; a new text
// from the console replaces both, or the old formatting would stand over
// the new words (or, as it once did, the text would stay and success be
// reported).
TEST_F(KVCommandLineTest, UpdateItemReplacesFormattedTextWithPlainText) {
    // The console starts from an item with plain text, the client library then adds formatting to
    // it, and the console updates it again. The formatting has to come from the library, as
    // -additem is given plain words.
    AddRelease("Formats");
    ASSERT_EQ(Run({"-additem", "Alpha", "Formats", "Defect", "Priority 1", "", "Formatted",
                   "Old words", "Old steps"})
                  .exit_code,
              0);
    {
        // The block ends the client's session before the console run, and the item is read first
        // so that UpdateItem sends back the whole record with just the formatting members altered.
        auto client = fixture_->LogOn("bob", kPassword);
        ASSERT_NE(client, nullptr);
        CClientDataItem item;
        ASSERT_TRUE(ReadItem(client.get(), "Formatted", &item));
        item.DescriptionTL = "0,3,B;4,5,I";
        item.DescriptionIL = "7_0_0";
        // The steps get formatting too, though the update below leaves them out: they show that
        // the clearing touches the description alone.
        item.StepsToReproduceTL = "0,3,U";
        ASSERT_EQ(client->UpdateItem(item, false), 0);
    }
    // Four words name the item, so the new values begin at parameter 5: release, priority,
    // category and summary are left empty, parameter 9 is the new description, 10 (the steps) is
    // empty and 11 is the resolution.
    const ProgramOutcome outcome = Run({"-updateitem", "Alpha", "Formats", "Defect", "Formatted",
                                        "", "", "", "", "New words", "", "A resolution"});
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{"login completed successfully",
                                                       "updateitem completed successfully"}));
    EXPECT_EQ(outcome.exit_code, 0);

    CClientDataItem stored;
    // The client returned by LogOn is a temporary that lives until ReadItem has returned. That is
    // long enough, because the result is in stored by then.
    ASSERT_TRUE(ReadItem(fixture_->LogOn("bob", kPassword).get(), "Formatted", &stored));
    EXPECT_TRUE(stored.Description == "New words") << stored.Description.GetAnsi();
    // Both formatting members have to be empty along with the new words; positions such as 4 to 5
    // in "0,3,B;4,5,I" were meant for the old text.
    EXPECT_TRUE(stored.DescriptionTL.IsEmpty()) << stored.DescriptionTL.GetAnsi();
    EXPECT_TRUE(stored.DescriptionIL.IsEmpty()) << stored.DescriptionIL.GetAnsi();
    EXPECT_TRUE(stored.Resolution == "A resolution") << stored.Resolution.GetAnsi();
    // Texts not given keep their words and their formatting.
    EXPECT_TRUE(stored.StepsToReproduce == "Old steps") << stored.StepsToReproduce.GetAnsi();
    EXPECT_TRUE(stored.StepsToReproduceTL == "0,3,U");
}

// An empty category is none, and the parameters after it keep their places.
TEST_F(KVCommandLineTest, AnEmptyCategoryAddsAnItemWithoutOne) {
    // The item is added twice, once from the command line and once from a file, because the empty
    // parameter reaches the command by two ways: as an empty argument, and as a pair of quotes
    // that the file's reader has to keep.
    AddRelease("Plain");
    const std::string file = fixture_->Server().PathInTemp("no-category.txt");
    std::ofstream(file) << "-additem Alpha Plain Defect \"Priority 1\" \"\" \"From a file\" "
                           "Text Steps\n";
    // The "" is parameter 5, the category. If it were dropped, the title would move into its place
    // and fail as an unknown category, and the text and steps would each be one place off.
    const ProgramOutcome outcome = Run({"-additem", "Alpha", "Plain", "Defect", "Priority 1", "",
                                        "From the command line", "Text", "Steps", "-cmd", file});
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                                 "login completed successfully", "additem completed successfully",
                                 "additem completed successfully", "cmd completed successfully"}))
        << outcome.output;
    EXPECT_EQ(outcome.exit_code, 0);
    auto client = fixture_->LogOn("bob", kPassword);
    for (const char* summary : {"From the command line", "From a file"}) {
        SCOPED_TRACE(summary);
        CClientDataItem stored;
        ASSERT_TRUE(ReadItem(client.get(), summary, &stored));
        // An item without a category holds -1, not the id of some default one.
        EXPECT_EQ(stored.ItemCategoryID, -1);
        EXPECT_TRUE(stored.Description == "Text") << stored.Description.GetAnsi();
        EXPECT_TRUE(stored.StepsToReproduce == "Steps") << stored.StepsToReproduce.GetAnsi();
    }
}

// A name given that matches nothing, in any command that names things by
// text, and parameters past a command's last position fail the command
// with their cause, and the server holds what it held before, every row of
// it.
TEST_F(KVCommandLineTest, UnknownNamesAndSurplusParametersFailAndChangeNothing) {
    // One run makes what the rows need to find: a release, an item, a sprint and a group "Sub"
    // under "Names". "Names" is a parent path that does not exist yet, so adding "Sub" makes that
    // group too, and the topic "Hello" goes into it.
    const ProgramOutcome setup = Run({"-addrelease",
                                      "Alpha",
                                      "Names",
                                      "-additem",
                                      "Alpha",
                                      "Names",
                                      "Defect",
                                      "Priority 1",
                                      "",
                                      "Disk check",
                                      "Text",
                                      "-addsprint",
                                      "Plan",
                                      "Alpha",
                                      "Names",
                                      "Two weeks",
                                      "bob",
                                      "-addconversationgroup",
                                      "Sub",
                                      "",
                                      "Alpha",
                                      "Names",
                                      "-addconversationtopic",
                                      "Names",
                                      "Hello"});
    ASSERT_EQ(setup.exit_code, 0) << setup.output;
    const std::string file = fixture_->Server().PathInTemp("unquoted.txt");
    // Without quotes the summary falls apart: "Crash" is parameter 5, then "Disk" is 6, "full" 7
    // and "loses" 8, the last that -additem takes. "the" and "rest" are 9 and 10, hence
    // "parameters from 9 on".
    std::ofstream(file)
        << "-additem Alpha Names Defect \"Priority 1\" Crash Disk full loses the rest\n";
    const std::string item[] = {"Alpha", "Names", "Defect", "Disk check"};
    // The item takes parameters 1 to 4, so the first word of rest is parameter 5. In the row with
    // "" and "Priority 9" the wrong name is therefore reported as parameter 6.
    auto with_item = [&](const char* keyword, std::vector<std::string> rest) {
        std::vector<std::string> command = {keyword, item[0], item[1], item[2], item[3]};
        command.insert(command.end(), rest.begin(), rest.end());
        return command;
    };
    const std::string blanks = " (a parameter holding blanks goes in double quotes)";
    // The log-in's line and the program's name are left out of the rows and added in the loop. An
    // expected cause carries the position of the wrong word, so a parameter added to or taken from
    // a row changes its number.
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::vector<std::string> lines;   // after the log-in's
        std::vector<std::string> causes;  // without "KVCommandLine: "
    } cases[] = {
        {"a misspelt category",
         {"-additem", "Alpha", "Names", "Defect", "Priority 1", "Crsh", "Disk full", "Text"},
         {"additem << Failed (Error Parameter 5) >>"},
         {"additem: parameter 5: no category named \"Crsh\""}},
        {"a new release",
         with_item("-updateitem", {"Nope"}),
         {"updateitem << Failed (Error Parameter 5) >>"},
         {"updateitem: parameter 5: no active release named \"Nope\" in \"Alpha\""}},
        {"a new priority",
         with_item("-updateitem", {"", "Priority 9"}),
         {"updateitem << Failed (Error Parameter 6) >>"},
         {"updateitem: parameter 6: no priority named \"Priority 9\""}},
        {"a new category",
         with_item("-updateitem", {"", "", "Crsh", "Renamed"}),
         {"updateitem << Failed (Error Parameter 7) >>"},
         {"updateitem: parameter 7: no category named \"Crsh\""}},
        {"one of two users",
         with_item("-assignuser", {"bob", "nobody"}),
         {"assignuser << Failed (Error Parameter 6) >>"},
         {"assignuser: parameter 6: no user named \"nobody\""}},
        {"a user of a new sprint",
         {"-addsprint", "Plan 2", "Alpha", "Names", "", "bob, nobody"},
         {"addsprint << Failed (Error Parameter 5) >>"},
         {"addsprint: parameter 5: no user named \"nobody\""}},
        {"a sprint's new release",
         {"-updatesprint", "Plan", "Alpha", "Names", "Plan b", "Nope"},
         {"updatesprint << Failed (Error Parameter 5) >>"},
         {"updatesprint: parameter 5: no active release named \"Nope\" in \"Alpha\""}},
        {"a sprint's new user",
         {"-updatesprint", "Plan", "Alpha", "Names", "Plan", "", "", "nobody"},
         {"updatesprint << Failed (Error Parameter 7) >>"},
         {"updatesprint: parameter 7: no user named \"nobody\""}},
        {"a new group's product",
         {"-addconversationgroup", "Other", "", "Nobody"},
         {"addconversationgroup << Failed (Error Parameter 3) >>"},
         {"addconversationgroup: parameter 3: no active product named \"Nobody\""}},
        {"a new group's parent path with an empty name",
         {"-addconversationgroup", "Other", "", "", "Names//Sub"},
         {"addconversationgroup << Failed (Command Processing Failed) >>"},
         {"addconversationgroup: parameter 4: the group path \"Names//Sub\" has an empty level"}},
        {"a group to change",
         {"-updateconversationgroup", "Ghost", "", "", "Ghost 2"},
         {"updateconversationgroup << Failed (Command Processing Failed) >>"},
         {"updateconversationgroup: parameter 1: no group \"Ghost\""}},
        {"a changed group's product",
         {"-updateconversationgroup", "Sub", "Nobody", "Names"},
         {"updateconversationgroup << Failed (Error Parameter 2) >>"},
         {"updateconversationgroup: parameter 2: no active product named \"Nobody\""}},
        {"a group to delete",
         {"-deleteconversationgroup", "Ghost", "Names"},
         {"deleteconversationgroup << Failed (Command Processing Failed) >>"},
         {"deleteconversationgroup: parameter 1: no group \"Names/Ghost\""}},
        {"a topic's group",
         {"-updateconversationtopic", "Names/New", "Hello", "Hi"},
         {"updateconversationtopic << Failed (Command Processing Failed) >>"},
         {"updateconversationtopic: parameter 1: no group \"Names/New\""}},
        {"a description in words",
         {"-addrelease", "Alpha", "Names 2", "first", "release", "notes"},
         {"addrelease << Failed (Invalid Parameter) >>"},
         {"addrelease: parameters from 4 on are more than -addrelease takes: \"release\" "
          "\"notes\"" +
          blanks}},
        {"an unquoted summary in a command file",
         {"-cmd", file},
         {"additem << Failed (Invalid Parameter) >>",
          "cmd << Failed (Command Processing Failed) >>"},
         {"additem: parameters from 9 on are more than -additem takes: \"the\" \"rest\"" + blanks,
          "cmd: 1 of 1 line of \"" + file + "\" failed"}},
        // Not the first argument: a command like any other, not the usage.
        {"--help as a comment's text",
         with_item("-addcomment", {"--help"}),
         {"addcomment << Failed (Invalid Parameter) >>", "-help << Failed (Unknown Command) >>"},
         {"addcomment: parameter 5 (comment) is missing",
          "-help: no command --help (KVCommandLine --help lists them)"}},
    };
    // Each row changes nothing, so what one row leaves is the next one's start.
    DatabaseDump before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramOutcome outcome = Run(c.commands);
        // Run logs in first and that part succeeds, so each row's own lines come after the
        // log-in's.
        std::vector<std::string> lines = {"login completed successfully"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        std::vector<std::string> errors;
        for (const std::string& cause : c.causes) {
            errors.push_back("KVCommandLine: " + cause);
        }
        EXPECT_EQ(outcome.lines, lines) << outcome.output;
        EXPECT_EQ(outcome.errors, errors);
        EXPECT_EQ(outcome.exit_code, 255);
        DatabaseDump after = Stored();
        // DescribeDifferences is compared instead of the brief shape, so a failure prints the rows
        // and columns that changed and not just their tables.
        EXPECT_EQ(DescribeDifferences(CompareDumps(before, after)), "(no difference)");
        before = std::move(after);
    }
}

// Each request's refusals in its own words: one status means different
// things in different requests (2 is a duplicate summary for an item, a
// missing right for a release).
TEST_F(KVCommandLineTest, RefusalsSayWhatTheServerMeant) {
    // "Taken" is what the refused summaries collide with. "Other" is there so that the second row
    // can rename one existing item to the summary of another, a different refusal from adding a
    // duplicate.
    const ProgramOutcome setup =
        Run({"-addrelease", "Alpha", "Refusals", "-additem", "Alpha", "Refusals", "Defect",
             "Priority 1", "", "Taken", "Text", "-additem", "Alpha", "Refusals", "Defect",
             "Priority 1", "", "Other", "Text"});
    ASSERT_EQ(setup.exit_code, 0) << setup.output;
    const std::string refused = "the server refused to ";
    // The user belongs to the row because the same command is refused for different reasons:
    // alice, who may add releases to Alpha, meets a duplicate name with status 1, while carol is
    // turned down for her rights with status 2. The first row writes "taken" in lower case, so
    // letter case does not make a summary new.
    struct Case {
        const char* user;
        std::vector<std::string> commands;
        std::string line;
        std::string cause;
    } cases[] = {
        {"alice",
         {"-additem", "Alpha", "Refusals", "Defect", "Priority 1", "", "taken", "Again"},
         "additem << Failed (Command Processing Failed) >>",
         "additem: " + refused +
             "add the item: an item of that release and item type has that summary (status 2)"},
        {"alice",
         {"-updateitem", "Alpha", "Refusals", "Defect", "Other", "", "", "", "Taken"},
         "updateitem << Failed (Command Processing Failed) >>",
         "updateitem: " + refused +
             "update the item: another item of that release and item type has that summary "
             "(status 2)"},
        {"alice",
         {"-addrelease", "Alpha", "Refusals"},
         "addrelease << Failed (Command Processing Failed) >>",
         "addrelease: " + refused +
             "add the release: the product has a release of that name already (status 1)"},
        {"alice",
         {"-deleterelease", "Alpha", "Refusals"},
         "deleterelease << Failed (Command Processing Failed) >>",
         "deleterelease: " + refused +
             "delete the release: items still name the release (status 3)"},
        {"carol",
         {"-addrelease", "Alpha", "By carol"},
         "addrelease << Failed (Command Processing Failed) >>",
         "addrelease: " + refused +
             "add the release: the account has no full control of the product (status 2)"},
        {"carol",
         {"-additem", "Alpha", "Refusals", "Defect", "Priority 1", "", "By carol", "Text"},
         "additem << Failed (Command Processing Failed) >>",
         "additem: " + refused +
             "add the item: the account has no full control of the product (status 3)"},
        {"carol",
         {"-inactivaterelease", "Alpha", "Refusals"},
         "inactivaterelease << Failed (Command Processing Failed) >>",
         "inactivaterelease: " + refused +
             "inactivate the release (it needs full control of the release's product)"},
    };
    // A refusal stores nothing.
    DatabaseDump before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // The log-in succeeds in every row, carol's included; it is the command after it that the
        // server refuses.
        const ProgramOutcome outcome = RunRaw(LoginAs(c.user, c.commands));
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{"login completed successfully", c.line}))
            << outcome.output;
        EXPECT_EQ(outcome.errors, std::vector<std::string>{"KVCommandLine: " + c.cause});
        EXPECT_EQ(outcome.exit_code, 255);
        DatabaseDump after = Stored();
        EXPECT_EQ(DescribeDifferences(CompareDumps(before, after)), "(no difference)");
        before = std::move(after);
    }
}

// A command that fails changes nothing: every check it can fail is made
// before its first change. Each row fails, names its cause, and leaves every
// row of the server's database as it was.
TEST_F(KVCommandLineTest, ACommandThatFailsChangesNothing) {
    // dave's group has level 2 on Alpha and erin is put in no group, which the -1 says. Neither
    // may join a sprint of Alpha, so the rows about sprint users can mix them with bob, who may,
    // and see that one unfit user stops the whole command.
    const int64_t commenters = fixture_->AddGroup("Commenters", {{catalogue_.product_ids[0], 2}});
    ASSERT_GE(commenters, 0);
    ASSERT_GE(fixture_->AddUser("dave", kPassword, commenters), 0);
    ASSERT_GE(fixture_->AddUser("erin", kPassword, -1), 0);
    // Builds the state that the rows run up against: the releases Undo, Undo 2 and Undo 3 in a
    // chain of parent and child, a linked pair of items, a sprint with bob in it, and the group
    // "Team U" with a subgroup and a topic. The chain of three gives a loop through a child and
    // one through a grandchild.
    const ProgramOutcome setup = Run({"-addrelease",
                                      "Alpha",
                                      "Undo",
                                      "Release notes",
                                      "-additem",
                                      "Alpha",
                                      "Undo",
                                      "Defect",
                                      "Priority 1",
                                      "",
                                      "Kept",
                                      "Old words",
                                      "-addsprint",
                                      "Plan U",
                                      "Alpha",
                                      "Undo",
                                      "",
                                      "bob",
                                      "-addconversationgroup",
                                      "Team U",
                                      "About",
                                      "Alpha",
                                      "-addconversationgroup",
                                      "Sub",
                                      "",
                                      "",
                                      "Team U",
                                      "-addconversationtopic",
                                      "Team U",
                                      "Hello U",
                                      "-setconversationtopictext",
                                      "Team U",
                                      "Hello U",
                                      "Old text",
                                      "-addrelease",
                                      "Alpha",
                                      "Undo 2",
                                      "-addrelease",
                                      "Alpha",
                                      "Undo 3",
                                      "-addproductdefinition",
                                      "Alpha",
                                      "Undo",
                                      "Alpha",
                                      "Undo 2",
                                      "-addproductdefinition",
                                      "Alpha",
                                      "Undo 2",
                                      "Alpha",
                                      "Undo 3",
                                      "-additem",
                                      "Alpha",
                                      "Undo",
                                      "Defect",
                                      "Priority 1",
                                      "",
                                      "Linked U",
                                      "Words",
                                      "-linkitems",
                                      "Alpha",
                                      "Undo",
                                      "Defect",
                                      "Kept",
                                      "Alpha",
                                      "Undo",
                                      "Defect",
                                      "Linked U"});
    ASSERT_EQ(setup.exit_code, 0) << setup.output;
    {
        // Two groups of one name, made past the console.
        auto client = fixture_->LogOn("bob", kPassword);
        ASSERT_NE(client, nullptr);
        // The console refuses a group name that its parent already holds, as rows below check, so
        // two groups of one name can be had here only through the client library.
        for (int i = 0; i < 2; ++i) {
            CClientDataConversationGroup twin;
            twin.Name = "Twin U";
            ASSERT_TRUE(client->AddConversationGroup(twin));
        }
    }
    const std::string unclosed = fixture_->Server().PathInTemp("unclosed-quote.txt");
    // Apart from the quote that is never closed, this is a complete -updateitem that would replace
    // the description of "Kept". A console that ran the line anyway would leave a changed row for
    // the dump to show.
    std::ofstream(unclosed) << "-updateitem Alpha Undo Defect Kept \"\" \"\" \"\" \"\" "
                               "\"new desc from file\n";
    const std::string stray = fixture_->Server().PathInTemp("stray-words.txt");
    // The part from -addcomment on would work by itself, so a console that skipped the stray words
    // would store a comment and fail the row.
    std::ofstream(stray) << "stray words -addcomment Alpha Undo Defect Kept Hello\n";
    const std::string failed = "Command Processing Failed";
    // The text follows the quoted names, which may be several: for "erin, bob, dave" the cause
    // lists "erin" and "dave", in the order given, and leaves out bob, who may join.
    const std::string may_not_join =
        " may not join a sprint of \"Alpha\" (its users need read-only or full control of the "
        "product)";
    // Shared by the three rows that would close a loop: a release under itself, under its child
    // and under its grandchild. The server answers them alike with status 5.
    const std::string loop =
        "addproductdefinition: the server refused to add the child release: the child release is "
        "the release or holds it, which would make a loop (status 5)";
    const std::string separator = "\" holds / or \\, which separate the levels of a group path";
    // The exit status defaults to 255, a run in which a command failed. The one row with 2 is
    // refused before any command runs, and the loop uses that number to tell the two kinds apart.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;   // after the log-in's
        std::vector<std::string> causes;  // without "KVCommandLine: "
        int exit_code = 255;
    } cases[] = {
        {"a new sprint's user with comment rights only",
         Login({"-addsprint", "Plan V", "Alpha", "Undo", "", "bob, dave"}),
         {"addsprint << Failed (" + failed + ") >>"},
         {"addsprint: parameter 5: \"dave\"" + may_not_join}},
        {"new sprint's users in no group",
         Login({"-addsprint", "Plan V", "Alpha", "Undo", "", "erin, bob, dave"}),
         {"addsprint << Failed (" + failed + ") >>"},
         {"addsprint: parameter 5: \"erin\", \"dave\"" + may_not_join}},
        {"a changed sprint's user with comment rights only",
         Login({"-updatesprint", "Plan U", "Alpha", "Undo", "Plan U2", "", "New words", "dave"}),
         {"updatesprint << Failed (" + failed + ") >>"},
         {"updatesprint: parameter 7: \"dave\"" + may_not_join}},
        {"an unclosed quote in a command file",
         Login({"-cmd", unclosed}),
         {"cmd << Failed (" + failed + ") >>"},
         {"cmd: \"" + unclosed + "\" line 1: an unclosed double quote: \"new desc from file",
          "cmd: 1 of 1 line of \"" + unclosed + "\" failed"}},
        {"words before the first command of a command-file line",
         Login({"-cmd", stray}),
         {"cmd << Failed (" + failed + ") >>"},
         {"cmd: \"" + stray +
              "\" line 1: \"stray\" \"words\" before the first command (a command starts with "
              "\"-\")",
          "cmd: 1 of 1 line of \"" + stray + "\" failed"}},
        {"words before the first command of the command line",
         [&] {
             // The stray word has to stand before the log-in, where Login cannot put it, so the
             // list is built in place. The -addcomment at its end is valid and would be stored if
             // the console went on.
             std::vector<std::string> args = {"stray"};
             const std::vector<std::string> rest =
                 Login({"-addcomment", "Alpha", "Undo", "Defect", "Kept", "Hello"});
             args.insert(args.end(), rest.begin(), rest.end());
             return args;
         }(),
         {},
         {"\"stray\" before the first command (a command starts with \"-\"); nothing was run."},
         2},
        {"a group name its parent holds",
         Login({"-addconversationgroup", "team u", "Again"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 1: a group \"team u\" is there already"}},
        {"a group name under a parent path",
         Login({"-addconversationgroup", "Sub", "", "", "Team U"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 1: a group \"Sub\" is in \"Team U\" already"}},
        {"a topic title its group holds",
         Login({"-addconversationtopic", "Team U", "Hello U"}),
         {"addconversationtopic << Failed (" + failed + ") >>"},
         {"addconversationtopic: parameter 2: a topic \"Hello U\" is in \"Team U\" already"}},
        {"a group renamed to a name its parent holds",
         Login({"-updateconversationgroup", "Team U", "", "", "Twin U"}),
         {"updateconversationgroup << Failed (" + failed + ") >>"},
         {"updateconversationgroup: parameter 4: a group \"Twin U\" is there already"}},
        {"a group path naming two groups",
         Login({"-addconversationtopic", "Twin U/Deeper", "Hi"}),
         {"addconversationtopic << Failed (" + failed + ") >>"},
         {"addconversationtopic: parameter 1: more than one group named \"Twin U/Deeper\" (the "
          "console cannot tell them apart)"}},
        {"a new group's parent path naming two groups",
         Login({"-addconversationgroup", "New", "", "", "Twin U"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 4: more than one group named \"Twin U\" (the console "
          "cannot tell them apart)"}},
        {"a group to delete naming two",
         Login({"-deleteconversationgroup", "Twin U"}),
         {"deleteconversationgroup << Failed (" + failed + ") >>"},
         {"deleteconversationgroup: parameter 1: more than one group named \"Twin U\" (the "
          "console cannot tell them apart)"}},
        {"a topic's text left out",
         Login({"-setconversationtopictext", "Team U", "Hello U"}),
         {"setconversationtopictext << Failed (Invalid Parameter) >>"},
         {"setconversationtopictext: parameter 3 (text) is missing"}},
        // A release is never its own ancestor, whoever asks: the server
        // refuses it.
        {"a release made its own child",
         Login({"-addproductdefinition", "Alpha", "Undo", "Alpha", "Undo"}),
         {"addproductdefinition << Failed (" + failed + ") >>"},
         {loop}},
        {"a release made the child of its child",
         Login({"-addproductdefinition", "Alpha", "Undo 2", "Alpha", "Undo"}),
         {"addproductdefinition << Failed (" + failed + ") >>"},
         {loop}},
        {"a release made the child of its grandchild",
         Login({"-addproductdefinition", "Alpha", "Undo 3", "Alpha", "Undo"}),
         {"addproductdefinition << Failed (" + failed + ") >>"},
         {loop}},
        // A path is read whole before any level of it is made.
        {"a new group's parent path with a blank level",
         Login({"-addconversationgroup", "Child", "", "", "NewP/ /X"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 4: the group path \"NewP/ /X\" has an empty level"}},
        {"a new topic's group path with an empty level",
         Login({"-addconversationtopic", "NewT//X", "T1"}),
         {"addconversationtopic << Failed (" + failed + ") >>"},
         {"addconversationtopic: parameter 1: the group path \"NewT//X\" has an empty level"}},
        // Every level alike, the last included.
        {"a new group's parent path with a trailing empty level",
         Login({"-addconversationgroup", "Child", "", "", "NewQ/"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 4: the group path \"NewQ/\" has an empty level"}},
        {"a new group's parent path of a blank",
         Login({"-addconversationgroup", "Child", "", "", " "}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 4: the group path \" \" has an empty level"}},
        {"a new topic's group path with a trailing blank level",
         Login({"-addconversationtopic", "NewT2/ ", "T1"}),
         {"addconversationtopic << Failed (" + failed + ") >>"},
         {"addconversationtopic: parameter 1: the group path \"NewT2/\" has an empty level"}},
        {"a topic's group path with a trailing empty level",
         Login({"-deleteconversationtopic", "Team U\\", "Hello U"}),
         {"deleteconversationtopic << Failed (" + failed + ") >>"},
         {"deleteconversationtopic: parameter 1: the group path \"Team U\\\" has an empty "
          "level"}},
        // A name of blanks is missing, as an empty one.
        {"a new release named with blanks",
         Login({"-addrelease", "Alpha", "  "}),
         {"addrelease << Failed (Invalid Parameter) >>"},
         {"addrelease: parameter 2 (release) is missing"}},
        {"a release renamed to blanks",
         Login({"-updaterelease", "Alpha", "Undo", " "}),
         {"updaterelease << Failed (Invalid Parameter) >>"},
         {"updaterelease: parameter 3 (new release) is missing"}},
        // A group no path could name again.
        {"a group name holding /",
         Login({"-addconversationgroup", "a/b"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 1: the group name \"a/b" + separator}},
        {"a group name holding \\",
         Login({"-addconversationgroup", "a\\b", "", "", "Team U"}),
         {"addconversationgroup << Failed (" + failed + ") >>"},
         {"addconversationgroup: parameter 1: the group name \"a\\b" + separator}},
        {"a group renamed to a name holding /",
         Login({"-updateconversationgroup", "Team U", "", "", "x/y"}),
         {"updateconversationgroup << Failed (" + failed + ") >>"},
         {"updateconversationgroup: parameter 4: the group name \"x/y" + separator}},
        // A link or a file named again is no change to send.
        {"items linked already",
         Login({"-linkitems", "Alpha", "Undo", "Defect", "Kept", "Alpha", "Undo", "Defect",
                "Linked U"}),
         {"linkitems << Failed (" + failed + ") >>"},
         {"linkitems: the items are linked already"}},
        {"items not linked",
         Login({"-unlinkitems", "Alpha", "Undo", "Defect", "Kept", "Alpha", "Undo", "Defect",
                "Kept"}),
         {"unlinkitems << Failed (" + failed + ") >>"},
         {"unlinkitems: the items are not linked"}},
        {"a child release held already",
         Login({"-addproductdefinition", "Alpha", "Undo", "Alpha", "Undo 2"}),
         {"addproductdefinition << Failed (" + failed + ") >>"},
         {"addproductdefinition: the server refused to add the child release: the release holds "
          "that child release (status 3)"}},
        {"a file the item does not have",
         Login({"-deleteattachment", "Alpha", "Undo", "Defect", "Kept", "gone.txt"}),
         {"deleteattachment << Failed (" + failed + ") >>"},
         {"deleteattachment: parameter 5: the item has no attachment named \"gone.txt\""}},
        {"an item linked to itself",
         Login(
             {"-linkitems", "Alpha", "Undo", "Defect", "Kept", "Alpha", "Undo", "Defect", "Kept"}),
         {"linkitems << Failed (" + failed + ") >>"},
         {"linkitems: parameters 5 to 8 name the item of parameters 1 to 4: an item cannot be "
          "linked to itself"}},
    };
    // Each row changes nothing, so what one row leaves is the next one's start.
    DatabaseDump before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramOutcome outcome = RunRaw(c.args);
        std::vector<std::string> lines;
        // A status of 255 means that the run got as far as the log-in, whose line is then expected
        // first. The row with status 2 has no report lines, as nothing was run.
        if (c.exit_code == 255) {
            lines.push_back("login completed successfully");
        }
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        std::vector<std::string> errors;
        for (const std::string& cause : c.causes) {
            errors.push_back("KVCommandLine: " + cause);
        }
        EXPECT_EQ(outcome.lines, lines) << outcome.output;
        EXPECT_EQ(outcome.errors, errors);
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        DatabaseDump after = Stored();
        EXPECT_EQ(DescribeDifferences(CompareDumps(before, after)), "(no difference)");
        before = std::move(after);
    }
}

// The other side of the refused blank levels and names: blanks around the
// name of a level are no level of their own, and a release name that holds
// more than blanks is stored as given. Each row stores what it names and
// nothing else.
TEST_F(KVCommandLineTest, BlanksAroundANameAreNoLevel) {
    // The first row names this table three times: " Lvl1 / Lvl2 " makes two parent groups, and
    // "Child" is the third.
    const std::string group = "+KorvaneConversationGroup";
    // The rows depend on their order: the second puts its topic into the group that the first one
    // makes, and reaches it by the path without the extra blanks.
    const struct {
        std::vector<std::string> command;
        std::string stored;  // the rows added
        std::string shown;   // in the rows added
    } cases[] = {
        {{"-addconversationgroup", "Child", "", "", " Lvl1 / Lvl2 "},
         group + " " + group + " " + group,
         "Name=Lvl2;"},
        {{"-addconversationtopic", "Lvl1/Lvl2/Child ", "Talk"},
         "+KorvaneConversationDocument",
         "Title=Talk;"},
        {{"-addrelease", "Alpha", " R 9 "}, "+KorvaneProductRelease", "Version= R 9 ;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0]);
        // Both dumps are taken inside the loop, since each of these rows does store something and
        // the next has to start from it.
        const DatabaseDump before = Stored();
        const ProgramOutcome outcome = Run(c.command);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
        const DatabaseDump after = Stored();
        EXPECT_EQ(ChangedShape(before, after), c.stored);
        const std::string changes = DescribeDifferences(CompareDumps(before, after));
        // The semicolon in the expected text closes the value, so "Name=Lvl2;" fails if a blank
        // was kept around the name, and "Version= R 9 ;" fails if one was cut off.
        EXPECT_NE(changes.find(c.shown), std::string::npos) << changes;
    }
    auto reader = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(reader, nullptr);
    // Reading the groups back checks how they nest, which the count of added rows does not tell.
    // "Child" and the topic are listed because their paths hold "Lvl1".
    EXPECT_EQ(ReadTagged(reader.get(), "Lvl1"),
              "group Lvl1\ngroup Lvl1/Lvl2\ngroup Lvl1/Lvl2/Child\ntopic Lvl1/Lvl2/Child/Talk\n");
}

// A parameter left out of a command that changes something keeps what is
// stored, in every update command.
TEST_F(KVCommandLineTest, LeftOutParametersKeepWhatIsStored) {
    // The release and the group start with a description, and the group with a product, so that
    // each has something to lose when the update leaves those parameters out.
    const ProgramOutcome setup =
        Run({"-addrelease", "Alpha", "Keep", "Release notes", "-addconversationgroup", "Team K",
             "About", "Alpha", "-addconversationtopic", "Team K", "Hello K"});
    ASSERT_EQ(setup.exit_code, 0) << setup.output;
    const DatabaseDump before = Stored();
    // Covers both ways of leaving something out: empty parameters in the middle, which hold the
    // place for the new name "Team K2", and parameters missing at the end, which are the
    // descriptions of both commands.
    const ProgramOutcome outcome = Run({"-updaterelease", "Alpha", "Keep", "Keep 2",
                                        "-updateconversationgroup", "Team K", "", "", "Team K2"});
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{"login completed successfully",
                                        "updaterelease completed successfully",
                                        "updateconversationgroup completed successfully"}))
        << outcome.output;
    EXPECT_EQ(outcome.exit_code, 0);
    // The names and nothing else.
    EXPECT_EQ(
        ChangedShape(before, Stored()),
        SortedShape("KorvaneProductRelease.Version KorvaneProductRelease.RecordLastModTimestamp "
                    "KorvaneConversationGroup.Name "
                    "KorvaneConversationGroup.RecordLastModTimestamp"));

    auto client = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(client, nullptr);
    COwnedRecordMap<CClientDataProductRelease> releases;
    ASSERT_TRUE(client->GetProductReleases(releases.map()));
    // The starting text is what the check below prints if the release is not there, so a missing
    // release is not mistaken for a lost description.
    std::string description = "no release Keep 2";
    releases.ForEach([&](CClientDataProductRelease& release) {
        if (release.Version == "Keep 2") {
            description = release.Description.GetAnsi();
        }
    });
    EXPECT_EQ(description, "Release notes");
    COwnedRecordMap<CClientDataConversationGroup> groups;
    ASSERT_TRUE(client->GetConversationGroups(-1, groups.map()));
    // The checks on the group sit inside a condition and would be passed over in silence if it did
    // not exist; found turns that into a failure.
    bool found = false;
    groups.ForEach([&](CClientDataConversationGroup& group) {
        if (group.Name == "Team K2") {
            found = true;
            EXPECT_EQ(group.ProductID, catalogue_.product_ids[0]);
            EXPECT_TRUE(group.Description == "About") << group.Description.GetAnsi();
        }
    });
    EXPECT_TRUE(found);
}

// A user named twice in a sprint's users, in any letter case, joins once.
TEST_F(KVCommandLineTest, AUserNamedTwiceJoinsASprintOnce) {
    // "bob,BOB, bob" names one user in three ways: plain, in another letter case and after a
    // blank. The update of the second sprint goes through the same reading for a changed sprint,
    // where "alice,bob,Alice,bob" names two users.
    const ProgramOutcome outcome = Run({"-addrelease",
                                        "Alpha",
                                        "Twice",
                                        "-addsprint",
                                        "Plan T1",
                                        "Alpha",
                                        "Twice",
                                        "",
                                        "bob,BOB, bob",
                                        "-addsprint",
                                        "Plan T2",
                                        "Alpha",
                                        "Twice",
                                        "",
                                        "alice",
                                        "-updatesprint",
                                        "Plan T2",
                                        "Alpha",
                                        "Twice",
                                        "Plan T2",
                                        "",
                                        "",
                                        "alice,bob,Alice,bob"});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;

    auto client = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(client, nullptr);
    // Gathers user ids by sprint name for all sprints, those of other tests included; only "Plan
    // T1" and "Plan T2" are looked at.
    std::map<std::string, std::vector<int64_t>> joined;
    COwnedRecordMap<CClientDataSprintDefinition> sprints;
    ASSERT_TRUE(client->GetSprints(sprints.map()));
    sprints.ForEach([&](CClientDataSprintDefinition& sprint) {
        CBrixList users;
        client->GetSprintUsers(sprint.ID, users);
        for (int32_t i = 0; i < users.GetCount(); ++i) {
            joined[sprint.Name.GetAnsi()].push_back(*static_cast<int64_t*>(users.GetAt(i)));
        }
        users.RemoveAllKeys();
    });
    // Looking up a sprint that is not in the map makes an empty list, so a missing sprint shows as
    // size 0. The sizes are asserted, not just expected, because the line after them reads two
    // entries.
    ASSERT_EQ(joined["Plan T1"].size(), 1u);
    ASSERT_EQ(joined["Plan T2"].size(), 2u);
    // Two entries alone could be the same user twice, so the ids have to differ as well.
    EXPECT_NE(joined["Plan T2"][0], joined["Plan T2"][1]);
}

// A connection lost at each step of a command that sends several changes,
// twice: before the request reaches the server and after the server stored
// it, its reply lost. The console cannot tell the two apart, so its cause is
// the same, and true for both: what is read back after each differs only by
// the step in flight, and the whole database holds those rows and no other
// change.
TEST_F(KVCommandLineTest, ACutCommandSaysWhatItStoredAgainstTheServer) {
    // The sprints and items of the rows hang on this release. It is added once here, outside the
    // relay, and so is never part of what a row counts as changed.
    AddRelease("Cuts");
    const std::string lost = "the connection to the server was lost; ";
    const std::string sprint = "+KorvaneSprintDefinition";
    // The leading blank lets the pieces be strung together, as in sprint + joined + joined for a
    // sprint with two users. Where a piece stands first in a shape, SortedShape drops its blank.
    const std::string joined = " +KorvaneSprintUser";
    const std::string left = " -KorvaneSprintUser";
    const std::string renamed =
        "KorvaneSprintDefinition.Name KorvaneSprintDefinition.RecordLastModTimestamp";
    const std::string group = "+KorvaneConversationGroup";
    // Each row is one command and the request at which its connection is cut, and is run twice.
    // The texts hold "{}" where the loop puts a tag, so both runs and all the rows have names of
    // their own in the shared database.
    struct Case {
        std::vector<std::string> before;  // run first, uncut
        std::vector<std::string> command;
        // The number of the request to cut at. From the causes, in the sprint rows 290 adds the
        // sprint, 301 clears its users and 300 adds a user.
        int32_t request;
        // Picks one among several requests of the same number. With "alice,bob", the first 300
        // joins alice and the second bob, so occurrence 2 leaves alice in the sprint when cut
        // before the server, and both of them when cut after it.
        int occurrence;
        // One cause for both cuts, since the console sees the same thing in either case: no reply.
        // What came before the cut is stated as done, the request in flight as not known, and what
        // would have followed as not done.
        std::string cause;
        // These two texts are what ReadTagged gives, lines in sorted order with their line ends.
        // They are empty where nothing was stored, and also for releases and items, which
        // ReadTagged does not read.
        std::string stored_if_cut_before;
        std::string stored_if_cut_after;
        // ChangedShape of the command, cut before and after.
        std::string changed_if_cut_before;
        // Where the request only reads or has nothing to clear, both shapes are the same.
        // Otherwise the second has what the request in flight stored in addition to the first.
        std::string changed_if_cut_after;
    } cases[] = {
        {{},
         {"-addsprint", "N{}", "Alpha", "Cuts", "", "alice,bob"},
         290,
         1,
         "whether the sprint \"N{}\" was added is not known and its users were not set",
         "",
         "sprint N{}:\n",
         "",
         sprint},
        {{},
         {"-addsprint", "N{}", "Alpha", "Cuts", "", "alice,bob"},
         301,
         1,
         "the sprint \"N{}\" was added but its users were not set",
         "sprint N{}:\n",
         "sprint N{}:\n",
         sprint,
         sprint},
        // A new sprint has no users to clear, and the server says no: its
        // users are read to tell that from a refusal.
        {{},
         {"-addsprint", "N{}", "Alpha", "Cuts", "", "alice,bob"},
         302,
         1,
         "the sprint \"N{}\" was added but its users were not set",
         "sprint N{}:\n",
         "sprint N{}:\n",
         sprint,
         sprint},
        {{},
         {"-addsprint", "N{}", "Alpha", "Cuts", "", "alice,bob"},
         300,
         1,
         "the sprint \"N{}\" was added but whether \"alice\" joined it is not known and \"bob\" "
         "was never asked to join it",
         "sprint N{}:\n",
         "sprint N{}: alice\n",
         sprint,
         sprint + joined},
        {{},
         {"-addsprint", "N{}", "Alpha", "Cuts", "", "alice,bob"},
         300,
         2,
         "the sprint \"N{}\" was added and \"alice\" joined it, but whether \"bob\" joined it is "
         "not known",
         "sprint N{}: alice\n",
         "sprint N{}: alice bob\n",
         sprint + joined,
         sprint + joined + joined},
        {{"-addsprint", "U{}", "Alpha", "Cuts", "", "carol"},
         {"-updatesprint", "U{}", "Alpha", "Cuts", "U{}b", "", "", "alice,bob"},
         292,
         1,
         "whether the sprint \"U{}\" was changed (now \"U{}b\") is not known and its users were "
         "left as they were",
         "sprint U{}: carol\n",
         "sprint U{}b: carol\n",
         "",
         renamed},
        {{"-addsprint", "U{}", "Alpha", "Cuts", "", "carol"},
         {"-updatesprint", "U{}", "Alpha", "Cuts", "U{}b", "", "", "alice,bob"},
         301,
         1,
         "the sprint \"U{}\" was changed (now \"U{}b\") but whether its users were removed is "
         "not known and the new ones were not added",
         "sprint U{}b: carol\n",
         "sprint U{}b:\n",
         renamed,
         renamed + left},
        {{"-addsprint", "U{}", "Alpha", "Cuts", "", "carol"},
         {"-updatesprint", "U{}", "Alpha", "Cuts", "U{}", "", "", "alice,bob"},
         300,
         1,
         "the sprint \"U{}\" was changed and its users were removed, but whether \"alice\" "
         "joined it is not known and \"bob\" was never asked to join it",
         "sprint U{}:\n",
         "sprint U{}: alice\n",
         left,
         left + joined},
        {{"-addsprint", "U{}", "Alpha", "Cuts", "", "carol"},
         {"-updatesprint", "U{}", "Alpha", "Cuts", "U{}", "", "", "alice,bob"},
         300,
         2,
         "the sprint \"U{}\" was changed, its users were removed and \"alice\" joined it, but "
         "whether \"bob\" joined it is not known",
         "sprint U{}: alice\n",
         "sprint U{}: alice bob\n",
         left + joined,
         left + joined + joined},
        {{"-addconversationgroup", "G{}"},
         {"-addconversationgroup", "Child", "", "", "G{}/New/Deeper"},
         315,
         1,
         "whether the group \"G{}/New\" was made is not known and the group \"Child\" was not "
         "added",
         "group G{}\n",
         "group G{}\ngroup G{}/New\n",
         "",
         group},
        {{"-addconversationgroup", "G{}"},
         {"-addconversationgroup", "Child", "", "", "G{}/New/Deeper"},
         315,
         2,
         "the group \"G{}/New\" was made but whether the group \"G{}/New/Deeper\" was made is "
         "not known and the group \"Child\" was not added",
         "group G{}\ngroup G{}/New\n",
         "group G{}\ngroup G{}/New\ngroup G{}/New/Deeper\n",
         group,
         group + " " + group},
        {{"-addconversationgroup", "G{}"},
         {"-addconversationgroup", "Child", "", "", "G{}/New/Deeper"},
         315,
         3,
         "the groups \"G{}/New\" and \"G{}/New/Deeper\" were made but whether the group "
         "\"Child\" was added is not known",
         "group G{}\ngroup G{}/New\ngroup G{}/New/Deeper\n",
         "group G{}\ngroup G{}/New\ngroup G{}/New/Deeper\ngroup G{}/New/Deeper/Child\n",
         group + " " + group,
         group + " " + group + " " + group},
        {{"-addconversationgroup", "G{}"},
         {"-addconversationtopic", "G{}/NQ", "T"},
         315,
         1,
         "whether the group \"G{}/NQ\" was made is not known and the topic \"T\" was not added",
         "group G{}\n",
         "group G{}\ngroup G{}/NQ\n",
         "",
         group},
        {{"-addconversationgroup", "G{}"},
         {"-addconversationtopic", "G{}/NQ", "T"},
         321,
         1,
         "the group \"G{}/NQ\" was made but whether the topic \"T\" was added is not known",
         "group G{}\ngroup G{}/NQ\n",
         "group G{}\ngroup G{}/NQ\ntopic G{}/NQ/T\n",
         group,
         group + " +KorvaneConversationDocument"},
        // A command of one change names it as not known.
        {{},
         {"-addrelease", "Alpha", "C{}"},
         138,
         1,
         "whether the server carried out the request to add the release is not known",
         "",
         "",
         "",
         "+KorvaneProductRelease"},
        {{"-additem", "Alpha", "Cuts", "Defect", "Priority 1", "", "C{}", "Words"},
         {"-updateitem", "Alpha", "Cuts", "Defect", "C{}", "", "", "", "c{}"},
         177,
         1,
         "whether the server carried out the request to update the item is not known",
         "",
         "",
         "",
         "+KorvaneItemEditHistory KorvaneItem.RecordLastModTimestamp KorvaneItem.Summary"},
        {{"-addconversationgroup", "G{}", "-addconversationtopic", "G{}", "T"},
         {"-deleteconversationtopic", "G{}", "T"},
         325,
         1,
         "whether the server carried out the request to delete the topic is not known",
         "group G{}\ntopic G{}/T\n",
         "group G{}\n",
         "",
         "-KorvaneConversationDocument"},
    };
    // The reader is connected to the server itself and not through a relay, so the cuts do not
    // touch it and one session serves all the rows.
    auto reader = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(reader, nullptr);
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        for (const auto point :
             {CuttingRelay::CutPoint::kBeforeServer, CuttingRelay::CutPoint::kAfterServer}) {
            // A cut after the server means that the request was carried out and just its reply was
            // lost, so this run is held against the second set of expectations.
            const bool after = point == CuttingRelay::CutPoint::kAfterServer;
            // The letter after the number does two things: it keeps the two runs of a row apart,
            // and it ends the number. ReadTagged searches for the tag anywhere in a name, and
            // "cut1b" is not found within "cut11b", whereas a bare "cut1" would be.
            const std::string tag = "cut" + std::to_string(row) + (after ? "a" : "b");
            SCOPED_TRACE(tag + ": " + c.cause);
            std::vector<std::string> before;
            for (const std::string& word : c.before) {
                before.push_back(Tagged(word, tag));
            }
            // The preparation goes straight to the server by Run, before the relay exists, so its
            // requests are neither cut nor counted as occurrences.
            if (!before.empty()) {
                ASSERT_EQ(Run(before).exit_code, 0);
            }
            // Taken after the preparation, so the shape compared below holds the changes of the
            // cut command alone.
            const DatabaseDump start = Stored();
            // A new relay for each run starts its count of occurrences afresh.
            CuttingRelay relay(fixture_->Server().ClientPort(), c.request, c.occurrence, point);
            ASSERT_TRUE(relay.Start());
            // The console is pointed at the relay's port instead of the server's, so all its
            // requests, the log-in among them, pass through the relay.
            std::vector<std::string> args = {"-login", "127.0.0.1", std::to_string(relay.Port()),
                                             "alice", kPassword};
            for (const std::string& word : c.command) {
                args.push_back(Tagged(word, tag));
            }
            const ProgramOutcome outcome = RunRaw(args);
            // Shows that the command did send the chosen request. Without this check a row could
            // go by without the cut it is meant to test.
            EXPECT_TRUE(relay.HasCut());
            EXPECT_EQ(outcome.exit_code, 255) << outcome.output;
            EXPECT_EQ(outcome.errors,
                      std::vector<std::string>{"KVCommandLine: " + c.command[0].substr(1) + ": " +
                                               lost + Tagged(c.cause, tag)})
                << outcome.output;
            // Looks at the outcome as a user would see it; the comparison of shapes after it
            // covers the rest of the database, such as rows of other tables or other records.
            EXPECT_EQ(ReadTagged(reader.get(), tag),
                      Tagged(after ? c.stored_if_cut_after : c.stored_if_cut_before, tag));
            EXPECT_EQ(ChangedShape(start, Stored()),
                      SortedShape(after ? c.changed_if_cut_after : c.changed_if_cut_before));
        }
    }
}

// Users named as the sprint has them already, in another order or letter
// case, are not sent again: a connection lost between their clearing and
// their adding would leave the sprint with none. Other users are.
TEST_F(KVCommandLineTest, ASprintsOwnUsersAreNotSentAgain) {
    // The sprint starts with alice and bob; the first two rows name just these two in other
    // spellings, and the last names bob alone.
    AddRelease("Same");
    ASSERT_EQ(Run({"-addsprint", "Same1", "Alpha", "Same", "", "alice,bob"}).exit_code, 0);
    auto reader = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(reader, nullptr);
    // A row sent is cleared (both rows removed), then bob added.
    const struct {
        const char* users;
        // Whether the command is to send the users at all, which the loop reads off the relay:
        // request 301 clears them, and if it is not sent, the relay has nothing to cut.
        bool sent;
        const char* stored;
        const char* changed;
    } cases[] = {
        {"BOB, alice", false, "sprint Same1: alice bob\n", ""},
        {"bob,alice,Bob", false, "sprint Same1: alice bob\n", ""},
        {"bob", true, "sprint Same1: bob\n",
         "+KorvaneSprintUser -KorvaneSprintUser -KorvaneSprintUser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        const DatabaseDump before = Stored();
        // The clearing cut: a command that sends it fails.
        CuttingRelay relay(fixture_->Server().ClientPort(), 301, 1,
                           CuttingRelay::CutPoint::kAfterServer);
        ASSERT_TRUE(relay.Start());
        const ProgramOutcome outcome =
            RunRaw({"-login", "127.0.0.1", std::to_string(relay.Port()), "alice", kPassword,
                    "-updatesprint", "Same1", "Alpha", "Same", "Same1", "", "", c.users});
        // The same connection settles both kinds of row. If the users are unchanged, 301 does not
        // come, the relay cuts nothing and the command succeeds with 0; if they differ, 301 is cut
        // and the run ends with 255.
        EXPECT_EQ(relay.HasCut(), c.sent);
        EXPECT_EQ(outcome.exit_code, c.sent ? 255 : 0) << outcome.output;
        // The cut came after the server had cleared the users, so the sprint now has none. The
        // command is run again without a relay to finish the job, and the shape then counts both
        // steps: two rows removed by the first run, one added by the second.
        if (c.sent) {
            ASSERT_EQ(Run({"-updatesprint", "Same1", "Alpha", "Same", "Same1", "", "", c.users})
                          .exit_code,
                      0);
        }
        EXPECT_EQ(ReadTagged(reader.get(), "Same1"), c.stored);
        EXPECT_EQ(ChangedShape(before, Stored()), c.changed);
    }
}

// A command that sends back what is stored stores nothing: no row
// rewritten, no history line, no notice to a watcher. The smallest real
// change of the same field is stored, recorded once where the server
// records one, and told. bob watches each row's item for any change. A
// file or a link has no look: one named again is refused before anything
// is sent (ACommandThatFailsChangesNothing).
TEST_F(KVCommandLineTest, ALookStoresNothingAndAChangeIsRecordedAndTold) {
    // Items are added to "Looks"; "Looks 2" is there so that the row about the target release has
    // another release to move to.
    AddRelease("Looks");
    AddRelease("Looks 2");
    const std::string attachment = fixture_->Server().PathInTemp("look.txt");
    std::ofstream(attachment) << "looked at";
    // A template like the other words of the rows: "{}" becomes the row's tag in the loop, so each
    // row works on an item of its own, "Llook1", "Llook2" and so on.
    const std::vector<std::string> item = {"Alpha", "Looks", "Defect", "L{}"};
    auto on_item = [&](const char* keyword, std::vector<std::string> rest) {
        std::vector<std::string> command = {keyword};
        command.insert(command.end(), item.begin(), item.end());
        command.insert(command.end(), rest.begin(), rest.end());
        return command;
    };
    const std::vector<std::string> add_item = {"-additem",   "Alpha", "Looks", "Defect",
                                               "Priority 1", "",      "L{}",   "Words"};
    // Puts the adding of the item in front of further commands, for rows in which the item has to
    // be in some state, such as assigned or in a sprint, before anyone looks at it.
    auto after_item = [&](std::vector<std::string> more) {
        std::vector<std::string> commands = add_item;
        commands.insert(commands.end(), more.begin(), more.end());
        return commands;
    };
    // An item edit: its column and time, one history line, one notice.
    auto edited = [](const std::string& columns) {
        // The order of the words does not matter here, as the loop sorts the shape.
        // edited("KorvaneItem.Summary") gives one history row, one message and two changed columns
        // of the item: the summary and its time.
        return "+KorvaneItemEditHistory +KorvaneMessage " + columns +
               " KorvaneItem.RecordLastModTimestamp";
    };
    // A link joins two items, each edited, one of them watched.
    const std::vector<std::string> other = {"Alpha", "Looks", "Defect", "M{}"};
    auto with_other = [&](std::vector<std::string> command) {
        command.insert(command.end(), other.begin(), other.end());
        return command;
    };
    const std::vector<std::string> add_two = after_item(
        {"-additem", "Alpha", "Looks", "Defect", "Priority 1", "", "M{}", "Other words"});
    // Both items get a history row and a new time, hence those words twice, but there is one
    // message: bob watches the item "L{}" and not "M{}".
    const std::string linked =
        "+KorvaneItemEditHistory +KorvaneItemEditHistory +KorvaneMessage "
        "KorvaneItem.RecordLastModTimestamp KorvaneItem.RecordLastModTimestamp";
    const std::string release = "KorvaneProductRelease.";
    const std::string sprint = "KorvaneSprintDefinition.";
    const std::string group = "KorvaneConversationGroup.";
    const std::string topic = "KorvaneConversationDocument.";
    // Each row is run in three steps with the same tag: setup, look and change. The look names
    // values that are stored already, and the change differs from it as little as the field
    // allows, such as by one letter's case.
    struct Case {
        const char* name;
        std::vector<std::string> setup;
        std::vector<std::string> look;  // none when empty
        std::vector<std::string> change;
        // A word stands once for each row touched. Moving an item from one priority to another
        // names NumberItemReferences twice, once for the priority it leaves and once for the one
        // it joins; a new target release does the same with two releases.
        std::string changed;  // ChangedShape of the change
        // The shape tells which columns changed but not to what, so this text is looked for in the
        // full description, mostly as the new value after an arrow. A row about a link or a step
        // looks for the table or column name only.
        std::string shown;    // in the change's differences
    } cases[] = {
        {"an item's summary", add_item, on_item("-updateitem", {"", "", "", "L{}"}),
         on_item("-updateitem", {"", "", "", "l{}"}), edited("KorvaneItem.Summary"), "-> \"l{}\""},
        {"an item's description", add_item, on_item("-updateitem", {"", "", "", "", "Words"}),
         on_item("-updateitem", {"", "", "", "", "words"}), edited("KorvaneItem.Description"),
         "-> \"words\""},
        {"an item's description, a blank become another space",
         after_item(on_item("-updateitem", {"", "", "", "", "a b"})),
         on_item("-updateitem", {"", "", "", "", "a b"}),
         on_item("-updateitem", {"", "", "", "", "a\vb"}), edited("KorvaneItem.Description"),
         "-> \"a\\x0Bb\""},
        {"an item's priority", add_item, on_item("-updateitem", {"", "Priority 1"}),
         on_item("-updateitem", {"", "Priority 2"}),
         edited("KorvaneItem.ItemPriorityID KorvaneItemPriority.NumberItemReferences "
                "KorvaneItemPriority.NumberItemReferences"),
         "ItemPriorityID"},
        {"an item's assignee", after_item(on_item("-assignuser", {"alice"})),
         on_item("-assignuser", {"alice"}), on_item("-assignuser", {"carol"}),
         edited("KorvaneItem.AssignedUserID"), "AssignedUserID"},
        {"an item's target release", after_item(on_item("-assigntargetrelease", {"Looks"})),
         on_item("-assigntargetrelease", {"Looks"}), on_item("-assigntargetrelease", {"Looks 2"}),
         edited("KorvaneItem.TargetProductReleaseID KorvaneProductRelease.NumberItemReferences "
                "KorvaneProductRelease.NumberItemReferences"),
         "TargetProductReleaseID"},
        {"an item made active", add_item, on_item("-activateitem", {}),
         on_item("-inactivateitem", {}), edited("KorvaneItem.ItemActive"),
         "ItemActive: \"true\" -> \"false\""},
        {"an item's file added",
         add_item,
         {},
         on_item("-addattachment", {attachment}),
         edited("+(BLOB) +KorvaneItemExtFileRef"),
         "DisplayFilename=look.txt"},
        {"an item's file removed",
         after_item(on_item("-addattachment", {attachment})),
         {},
         on_item("-deleteattachment", {"look.txt"}),
         edited("-(BLOB) -KorvaneItemExtFileRef"),
         "DisplayFilename=look.txt"},
        {"an item's link added",
         add_two,
         {},
         with_other(on_item("-linkitems", {})),
         linked + " +KorvaneItemLink",
         "KorvaneItemLink"},
        {"an item's link removed",
         [&] {
             // The link has to exist before it can be removed, so the setup adds both items and
             // links them with the very words that the row above tests.
             std::vector<std::string> setup = add_two;
             const std::vector<std::string> link = with_other(on_item("-linkitems", {}));
             setup.insert(setup.end(), link.begin(), link.end());
             return setup;
         }(),
         {},
         with_other(on_item("-unlinkitems", {})),
         linked + " -KorvaneItemLink",
         "KorvaneItemLink"},
        {"an item's step",
         add_item,
         {},
         on_item("-transitionitem", {"Assign"}),
         "+KorvaneMessage +KorvaneWorkflowHistory KorvaneItem.StepID "
         "KorvaneItem.RecordLastModTimestamp",
         "StepID"},
        {"an item's comment",
         add_item,
         {},
         on_item("-addcomment", {"Seen"}),
         "+KorvaneComment",
         "Text=Seen"},
        {"an item's sprint",
         after_item({"-addsprint",           "S{}",   "Alpha", "Looks",  "",    "",
                     "-addsprint",           "T{}",   "Alpha", "Looks",  "",    "",
                     "-assigntargetrelease", "Alpha", "Looks", "Defect", "L{}", "Looks",
                     "-additemtosprint",     "Alpha", "Looks", "Defect", "L{}", "S{}"}),
         on_item("-additemtosprint", {"S{}"}), on_item("-additemtosprint", {"T{}"}),
         "+KorvaneSprintItem -KorvaneSprintItem", "SprintDefID"},
        {"an item out of a sprint",
         after_item({"-addsprint", "S{}", "Alpha", "Looks", "", "", "-assigntargetrelease", "Alpha",
                     "Looks", "Defect", "L{}", "Looks", "-additemtosprint", "Alpha", "Looks",
                     "Defect", "L{}", "S{}"}),
         {},
         on_item("-removeitemfromsprint", {}),
         "-KorvaneSprintItem",
         "SprintDefID"},
        {"an item sent back as read, then its resolution", add_item, on_item("-updateitem", {}),
         on_item("-updateitem", {"", "", "", "", "", "", "Fixed"}),
         edited("KorvaneItem.Resolution"), "-> \"Fixed\""},
        {"a release's child release",
         {"-addrelease", "Alpha", "R{}", "-addrelease", "Beta", "B{}", "-addproductdefinition",
          "Alpha", "R{}", "Beta", "B{}"},
         {},
         {"-deleteproductdefinition", "Alpha", "R{}", "Beta", "B{}"},
         "-KorvaneProductDefinition",
         "ChildProductReleaseID"},
        {"a release's name",
         {"-addrelease", "Alpha", "R{}", "Notes"},
         {"-updaterelease", "Alpha", "R{}", "R{}"},
         {"-updaterelease", "Alpha", "R{}", "r{}"},
         release + "RecordLastModTimestamp " + release + "Version",
         "-> \"r{}\""},
        {"a release's description",
         {"-addrelease", "Alpha", "R{}", "Notes"},
         {"-updaterelease", "Alpha", "R{}", "R{}", "Notes"},
         {"-updaterelease", "Alpha", "R{}", "R{}", "notes"},
         release + "Description " + release + "RecordLastModTimestamp",
         "-> \"notes\""},
        {"a release made active",
         {"-addrelease", "Alpha", "R{}", "Notes"},
         {"-activaterelease", "Alpha", "R{}"},
         {"-inactivaterelease", "Alpha", "R{}"},
         release + "Active " + release + "RecordLastModTimestamp",
         "Active: \"true\" -> \"false\""},
        {"a sprint's description and users",
         {"-addsprint", "S{}", "Alpha", "Looks", "Plan", "alice,bob"},
         {"-updatesprint", "S{}", "Alpha", "Looks", "S{}", "", "Plan", "Bob,alice"},
         {"-updatesprint", "S{}", "Alpha", "Looks", "S{}", "", "plan", "Bob,alice"},
         sprint + "Description " + sprint + "RecordLastModTimestamp",
         "-> \"plan\""},
        {"a sprint's name",
         {"-addsprint", "S{}", "Alpha", "Looks", "Plan", "alice,bob"},
         {"-updatesprint", "S{}", "Alpha", "Looks", "S{}"},
         {"-updatesprint", "S{}", "Alpha", "Looks", "s{}"},
         sprint + "Name " + sprint + "RecordLastModTimestamp",
         "-> \"s{}\""},
        {"a group's name and description",
         {"-addconversationgroup", "G{}", "About"},
         {"-updateconversationgroup", "G{}", "", "", "G{}", "About"},
         {"-updateconversationgroup", "G{}", "", "", "G{}", "about"},
         group + "Description " + group + "RecordLastModTimestamp",
         "-> \"about\""},
        {"a topic's title",
         {"-addconversationgroup", "G{}", "-addconversationtopic", "G{}", "T{}"},
         {"-updateconversationtopic", "G{}", "T{}", "T{}"},
         {"-updateconversationtopic", "G{}", "T{}", "t{}"},
         topic + "RecordLastModTimestamp " + topic + "Title",
         "-> \"t{}\""},
        {"a topic's text",
         {"-addconversationgroup", "G{}", "-addconversationtopic", "G{}", "T{}",
          "-setconversationtopictext", "G{}", "T{}", "Old"},
         {"-setconversationtopictext", "G{}", "T{}", "Old"},
         {"-setconversationtopictext", "G{}", "T{}", "Old."},
         topic + "RecordLastModTimestamp " + topic + "Text",
         "-> \"Old.\""},
    };
    // The watcher stays logged on through all the rows. It is bob, while Run works as alice, so
    // the changes are made by one user and watched by another.
    auto watcher = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(watcher, nullptr);
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = "look" + std::to_string(++row);
        auto tagged = [&](const std::vector<std::string>& words) {
            std::vector<std::string> out;
            for (const std::string& word : words) {
                out.push_back(Tagged(word, tag));
            }
            return out;
        };
        const ProgramOutcome setup = Run(tagged(c.setup));
        ASSERT_EQ(setup.exit_code, 0) << setup.output;
        CClientDataItem watched;
        // Rows about releases, sprints, groups and topics make no item "L{}". ReadItem gives false
        // for them and no watch is set, so their shapes have no message in them.
        if (ReadItem(watcher.get(), Tagged("L{}", tag).c_str(), &watched)) {
            CClientDataNotificationDefinition watch;
            watch.ItemID = watched.ID;
            watch.UserID = watcher->GetLoggedInUserID();
            watch.NotificationSource = 1;
            watch.UserDefinedWatchType = 0;
            ASSERT_EQ(watcher->AddItemWatch(watch), 0);
        }
        // Taken after the watch was added, so that the watch's own row does not count as a change.
        DatabaseDump looked = Stored();
        if (!c.look.empty()) {
            const ProgramOutcome look = Run(tagged(c.look));
            EXPECT_EQ(look.exit_code, 0) << look.output;
            // The look has to succeed and yet leave the database as it was. The dump after it then
            // becomes the start for the change.
            DatabaseDump after_look = Stored();
            EXPECT_EQ(DescribeDifferences(CompareDumps(looked, after_look)), "(no difference)");
            looked = std::move(after_look);
        }
        const ProgramOutcome change = Run(tagged(c.change));
        EXPECT_EQ(change.exit_code, 0) << change.output;
        const DatabaseDump changed = Stored();
        // The counts in the shape are what show that a change is recorded once: a second history
        // row or a second message would be one more word and fail the comparison.
        EXPECT_EQ(ChangedShape(looked, changed), SortedShape(c.changed));
        const std::string differences = DescribeDifferences(CompareDumps(looked, changed));
        // The expected text carries the row's tag like the commands, so "-> \"l{}\"" is looked for
        // as the new summary of this very item.
        EXPECT_NE(differences.find(Tagged(c.shown, tag)), std::string::npos) << differences;
    }
}

// "\n" starts a new line in every description, as the usage says.
TEST_F(KVCommandLineTest, EveryDescriptionReadsANewLineAlike) {
    // In the source this is a backslash and the letter n, two characters, as a user types them.
    // The console turns them into a line break, which is stored as carriage return and line feed.
    const std::string text = "one\\ntwo";
    // Seven descriptions by six commands: releases added, copied and updated, sprints added and
    // updated, groups added and updated. A record to be updated is first added without a
    // description, so the text it ends with can have come from the update alone.
    const ProgramOutcome outcome = Run({"-addrelease",
                                        "Alpha",
                                        "Lines 1",
                                        text,
                                        "-copyrelease",
                                        "Alpha",
                                        "Lines 1",
                                        "Lines 2",
                                        text,
                                        "-addrelease",
                                        "Alpha",
                                        "Lines 3",
                                        "-updaterelease",
                                        "Alpha",
                                        "Lines 3",
                                        "Lines 3",
                                        text,
                                        "-addsprint",
                                        "Lines S",
                                        "Alpha",
                                        "Lines 1",
                                        text,
                                        "-addsprint",
                                        "Lines T",
                                        "Alpha",
                                        "Lines 1",
                                        "-updatesprint",
                                        "Lines T",
                                        "Alpha",
                                        "Lines 1",
                                        "Lines T",
                                        "",
                                        text,
                                        "-addconversationgroup",
                                        "Lines G",
                                        text,
                                        "-addconversationgroup",
                                        "Lines H",
                                        "-updateconversationgroup",
                                        "Lines H",
                                        "",
                                        "",
                                        "",
                                        text});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;

    auto client = fixture_->LogOn("bob", kPassword);
    ASSERT_NE(client, nullptr);
    // The key begins with the kind of record, so a release, a sprint and a group of the same name
    // would not overwrite one another.
    std::map<std::string, std::string> descriptions;
    COwnedRecordMap<CClientDataProductRelease> releases;
    ASSERT_TRUE(client->GetProductReleases(releases.map()));
    releases.ForEach([&](CClientDataProductRelease& release) {
        descriptions["release " + std::string(release.Version.GetAnsi())] =
            release.Description.GetAnsi();
    });
    COwnedRecordMap<CClientDataSprintDefinition> sprints;
    ASSERT_TRUE(client->GetSprints(sprints.map()));
    sprints.ForEach([&](CClientDataSprintDefinition& sprint) {
        descriptions["sprint " + std::string(sprint.Name.GetAnsi())] = sprint.Description.GetAnsi();
    });
    COwnedRecordMap<CClientDataConversationGroup> groups;
    // Both groups were added without a parent, so reading the top level finds them. "Lines H" is
    // still found under that name because the empty new name in its update keeps the old one.
    ASSERT_TRUE(client->GetConversationGroups(-1, groups.map()));
    groups.ForEach([&](CClientDataConversationGroup& group) {
        descriptions["group " + std::string(group.Name.GetAnsi())] = group.Description.GetAnsi();
    });
    for (const char* record :
         {"release Lines 1", "release Lines 2", "release Lines 3", "sprint Lines S",
          "sprint Lines T", "group Lines G", "group Lines H"}) {
        // A record that was not found gives an empty description here and fails under its own
        // name.
        EXPECT_EQ(descriptions[record], "one\r\ntwo") << record;
    }
}

// The manual page's example, as written but for the server's address, on a
// new server where the administrator made what it names.
TEST(KVCommandLineManual, TheExampleWorksOnANewServer) {
    // Uses a server of its own and not the shared one, because the example has to work from what a
    // new server holds plus what the administrator adds below.
    ServerSessionFixture server;
    ASSERT_TRUE(server.Start()) << server.Failure();
    const int64_t product = server.AddProduct("Website");
    ASSERT_GE(product, 0);
    {
        // The administrator gives the product the workflow schema a new
        // server has.
        COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> schemas;
        ASSERT_TRUE(server.Admin().GetWorkflowSchemas(schemas.list(), -1));
        // Asserted before the first entry is taken, so GetAt(0) is not asked of an empty list.
        ASSERT_GE(schemas.list().GetCount(), 1);
        const int64_t schema =
            static_cast<CKorvaneDataWorkflowSchemaDefinition*>(schemas.list().GetAt(0))->ID;
        // The update sends the name along with the schema and gives an empty text for the
        // product's other one, so the schema is what changes.
        ASSERT_TRUE(
            server.Admin().UpdateProduct(product, CBrixString("Website"), CBrixString(), schema));
    }
    const int64_t group = server.AddGroup("Web team", {{product, 0}});
    ASSERT_GE(server.AddUser("alice", kPassword, group), 0);

    // The path of the manual page is a macro that the build has to define. The page is read whole,
    // since the example is cut out by searching it.
    std::ifstream file(KVCOMMANDLINE_MANUAL);
    const std::string page(std::istreambuf_iterator<char>(file), {});
    const size_t section = page.find(".SH EXAMPLES\n");
    ASSERT_NE(section, std::string::npos);
    // The example is the text between the first .nf and the next .fi after the heading. The 4 is
    // the length of ".nf" with its line end, so the script starts on the line below it.
    const size_t start = page.find(".nf\n", section) + 4;
    std::string script = page.substr(start, page.find(".fi\n", start) - start);
    // Undoes what the page writes differently from a shell: \e is a backslash and \- a minus in
    // roff. The host name is replaced by two words, the address and the port, because this server
    // does not listen where the example expects it.
    for (const auto& [roff, text] : std::vector<std::pair<std::string, std::string>>{
             {"\\e", "\\"},
             {"\\-", "-"},
             {"tracker.example.com",
              "127.0.0.1 " + std::to_string(server.Server().ClientPort())}}) {
        // The search goes on behind the text just put in, so what a replacement brings is not
        // itself replaced in the same pass.
        for (size_t at = script.find(roff); at != std::string::npos;
             at = script.find(roff, at + text.size())) {
            script.replace(at, roff.size(), text);
        }
    }
    // HOME points to a folder made for this test, so the password file read is the one written
    // below and not one belonging to whoever runs the tests. KORVANE_PASSWORD is set to empty for
    // the same reason.
    const fs::path home = server.Server().PathInTemp("home");
    fs::create_directories(home);
    std::ofstream(home / ".korvane-password") << kPassword << "\n";
    fs::permissions(home / ".korvane-password", fs::perms::owner_read | fs::perms::owner_write);
    // The script calls the program by its bare name, so the folder of the program under test goes
    // first in PATH, ahead of any installed one. The rest of PATH stays for the other tools of the
    // script, with a plain default if the variable is not set.
    const std::string folder = fs::path(KVCommandLineBinary()).parent_path().string();
    const char* path = std::getenv("PATH");
    const ProgramOutcome outcome =
        RunCommandLineProgram("/bin/sh", {"-c", script},
                              {{"HOME", home.string()},
                               {"PATH", folder + ":" + (path == nullptr ? "/usr/bin:/bin" : path)},
                               {"KORVANE_PASSWORD", ""}},
                              server.Server().PathInTemp("example-output.txt"));
    // The script is printed along with the output on a failure, since it was put together from the
    // page and cannot be read in this source.
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{
                  "login completed successfully", "addrelease completed successfully",
                  "additem completed successfully", "logout completed successfully"}))
        << script << outcome.output;
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(outcome.exit_code, 0);
}

// A server that stops while a command file runs: the lines after it say
// that the connection was lost, never that a name was not found, nor that
// there was no log-in.
TEST(KVCommandLineLostServer, LinesAfterTheServerStopsSaySo) {
    // A server of its own again, because this one is stopped in the middle of the test and the
    // shared one is needed by others.
    ServerSessionFixture server;
    SeededCatalogue catalogue;
    std::string failure;
    ASSERT_TRUE(SeedCatalogue(server.Server().DatabaseFolder(), {"Widget"}, &catalogue, &failure))
        << failure;
    ASSERT_TRUE(server.Start()) << server.Failure();
    const int64_t group = server.AddGroup("Planners", {{catalogue.product_ids[0], 0}});
    ASSERT_GE(server.AddUser("sam", kPassword, group), 0);
    const std::string file = server.Server().PathInTemp("long-plan.txt");
    {
        // The block closes the stream, and so writes the file out, before the console is given it.
        // The 5000 lines are there to keep the console busy: the server is stopped after about 50
        // reports, with most of the file still to come.
        std::ofstream lines(file);
        for (int i = 0; i < 5000; ++i) {
            lines << "-addrelease Widget L" << i << "\n";
        }
    }
    // The server stops once the console has reported some lines.
    const std::string output = server.Server().PathInTemp("long-plan-output.txt");
    // Written by the test's thread and read by the other one, so it has to be atomic.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        // An upper limit for the waiting: if the console never reports enough lines, the server is
        // stopped after 60 seconds all the same.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < give_up) {
            // The file is opened anew in each pass and counted from its start, so lines written
            // since the last pass are seen.
            std::ifstream text(output);
            const auto reported = std::count(std::istreambuf_iterator<char>(text), {}, '\n');
            if (reported >= 50) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Stop follows the loop however it ended: by enough lines, by done or by the time limit.
        server.Server().Stop();
    });
    const ProgramOutcome outcome =
        RunCommandLineProgram(KVCommandLineBinary(),
                              {"-login", "127.0.0.1", std::to_string(server.Server().ClientPort()),
                               "sam", kPassword, "-cmd", file},
                              {{"KORVANE_PASSWORD", ""}, {"KORVANE_PASSWORD_FILE", ""}}, output);
    // Ends the thread's waiting if the console finished before it had reported 50 lines. The join
    // comes before the first ASSERT below, because an ASSERT returns from the test, and destroying
    // a thread that has not been joined ends the whole program.
    done = true;
    stopper.join();
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exit_code, 255);
    // The last line's cause, before the file's count of failed lines.
    ASSERT_GE(outcome.errors.size(), 2u) << outcome.output;
    // The very last cause is the file's own count of failed lines, so the cause of its last
    // command is the one before it. The size is asserted above, as the subtraction would wrap
    // around with fewer than two causes.
    const std::string& last = outcome.errors[outcome.errors.size() - 2];
    EXPECT_NE(last.find("the connection to the server was lost"), std::string::npos) << last;
    // Goes through all the causes, not just the last, since a wrong one could also come from a
    // line close to the moment the connection broke.
    for (const std::string& error : outcome.errors) {
        EXPECT_EQ(error.find("no active product"), std::string::npos) << error;
        EXPECT_EQ(error.find("no -login"), std::string::npos) << error;
    }
}

}  // namespace
