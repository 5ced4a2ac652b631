// Runs the real KVCommandLine program against a scripted server that
// answers the catalogue, item and conversation requests from a small fixed
// world, and checks each command's report line and the requests it sent.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scripted_replies.h"
#include "testing/command_line_program.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace fs = std::filesystem;

namespace {

// Reads the 8 bytes at offset as an integer in this machine's byte order. A body of 8 bytes can be
// read at offset 0 but not at 1, where 9 would be needed.
int64_t ReadI64(const std::vector<uint8_t>& body, size_t offset) {
    // Returned when the body is too short. It is not -1, because World takes a first value of -1
    // as the request for the top-level groups.
    int64_t value = -2;
    if (body.size() >= offset + 8) {
        // memcpy works at any offset, whereas reading through a cast pointer would need the
        // address to be aligned.
        std::memcpy(&value, body.data() + offset, 8);
    }
    return value;
}

// The answers of the fixed world. Product 1 "Alpha" (active) with releases
// "R1" (10) and "Dup"/"DUP" (14, 15), item type "Defect" (20), the items
// "Login" (60) and "Login page" (61), the sprint "S1" (95) on R1 with the
// user carol, and the
// attachment "plan.txt" (97) of item 60; product 2 "Beta" (inactive) with
// release "R1" (13); products 3 and 4 both called "Twin"; product 5 "Gamma"
// with release "G1" (16), a child of Alpha R1 under definition 500. The
// top-level conversation group "Team" (70) holds "Sub" (71) and the topics
// "Hello" (110, plain) and "Styled" (111, formatted).
ScriptedReply World(const ScriptedRequest& request) {
    const std::vector<uint8_t>& body = request.body;
    // Many requests begin with the id they are about: a product for 134, an item for 179, a parent
    // group for 319. For a body without 8 bytes this is -2, which matches no id below.
    const int64_t first = ReadI64(body, 0);
    // World keeps no state: a record deleted or added by one command is unchanged for the next, so
    // the commands of a test can run in any order.
    switch (request.type) {
        case 27:
            // 77 is the id of the logged-in user. It comes back later as part of the body that
            // adds a conversation topic.
            return {29, ScriptedBody().I32(0).I64(77).Texts({"Alice"})};
        case 132:
            // The list carries the traps for finding a product by name: Beta is inactive, so
            // -addrelease refuses it while -activaterelease accepts it, and Twin stands twice and
            // so names no product.
            return {133, ProductsReply({{1, "Alpha"},
                                        {2, "Beta", -1, false},
                                        {3, "Twin"},
                                        {4, "Twin"},
                                        {5, "Gamma"}})};
        case 134:
            if (first == 1) {
                // "Dup" and "DUP" differ in case alone. Names match without regard to case, so
                // asking for "Dup" finds two releases and fails as ambiguous.
                return {135, ReleasesReply({{10, "R1", 1}, {14, "Dup", 1}, {15, "DUP", 1}})};
            }
            if (first == 2) {
                return {135, ReleasesReply({{13, "R1", 2}})};
            }
            if (first == 5) {
                return {135, ReleasesReply({{16, "G1", 5}})};
            }
            // Other products have no releases, the two called Twin among them.
            return {135, ReleasesReply({})};
        case 149:
            return {150, ProductItemTypesReply({{20, "Defect"}})};
        case 156:
            return {157, CatalogueReply({{30, "High"}})};
        case 239:
            return {240, CatalogueReply({{40, "UI"}})};
        case 163:
            return {164, UsersReply({{50, "bob"}, {51, "carol"}})};
        case 165:
            return {166, StatusReply(0)};
        case 167:
            // Ties definition 500 to product 5 and release 16, which is how
            // -deleteproductdefinition gets from the names Gamma and G1 to the record it removes.
            return {168, DefinitionTreeReply(500, 5, 16)};
        case 179:
            // An id other than 60 gets the summary "Login page", whether or not the world has such
            // an item.
            return {180, ItemReply(first, first == 60 ? "Login" : "Login page")};
        case 181:
            // Both items come back whatever the request asked for. The program must pick the one
            // whose whole summary fits: "Login" means 60, and "Log" means neither.
            return {182, ItemsReply({{60, "Login", 1}, {61, "Login page", 1}})};
        case 189:
            return {190, TransitionsReply({{90, "Fix"}, {91, "Close"}})};
        case 197:
            return {198, AttachmentsReply({{97, "plan.txt", 60}})};
        case 298:
            return {299, SprintsReply({{95, "S1", 1}})};
        case 302:
            // carol (51) is the one user of S1.
            return {303, ScriptedBody().I32(1).I64(51)};
        case 313:
            return {314, LinksReply({})};
        case 319:
            // -1 asks for the groups at the top level. A path is walked one level per request:
            // Team is found here, and Sub is found by asking again with 70.
            if (first == -1) {
                return {320, GroupsReply({{70, "Team", -1}})};
            }
            if (first == 70) {
                return {320, GroupsReply({{71, "Sub", 70}})};
            }
            // Sub and groups just created have no children, so a path that goes on below them
            // finds nothing and the missing levels must be made.
            return {320, GroupsReply({})};
        case 330:
            // The same two topics come back for every group. The false on "Styled" marks it as
            // formatted, and -setconversationtopictext refuses to replace its text.
            return {331, TopicsReply({{110, "Hello", 70}, {111, "Styled", 70, false}})};
        case 138:
        case 144:
        case 169:
        case 175:
        case 191:
        case 209:
        case 211:
        case 290:
            // Requests that add a record, or move or comment on one, get status 0 for success and
            // the id 100. The reply's number is one above the request's: 138 is answered by 139.
            return {request.type + 1, StatusAndIdReply(0, 100)};
        case 140:
        case 142:
        case 173:
        case 177:
        case 185:
        case 193:
        case 292:
        case 294:
            // Changes and deletions get a status without an id, again under the next number, as
            // 177 is answered by 178.
            return {request.type + 1, StatusReply(0)};
        case 315:
        case 321:
            // A new group or topic is answered by a yes and the id 80. A topic added to a group
            // that was just made must therefore carry 80 as its group.
            return {request.type + 1, AddedReply(true, 80)};
        default:
            // Every request answered by the generic boolean reply.
            return {7, BoolReply(true)};
    }
}

// Starts a scripted server and a temporary folder for each test. The program runs as a process of
// its own and meets the test only through the connection, its output and its exit code.
class CommandExecutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-exec-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Has the same name as attachment 97 of World, so -addattachment is tried on an item that
        // already holds a file of that name.
        attachment_ = (root_ / "plan.txt").string();
        std::ofstream(attachment_) << "the plan";
        ASSERT_TRUE(server_.Start());
        // No client connects before a test runs the program, so setting the handler after the
        // start loses no request. A test may put another handler in its place later.
        server_.SetHandler(World);
    }
    void TearDown() override {
        // The server stops before the folder goes and before the fixture's members are destroyed.
        server_.Stop();
        fs::remove_all(root_);
    }

    // Logs in, runs one command and answers its report line and exit code.
    std::pair<std::string, int> RunCommand(const std::vector<std::string>& command) {
        // Log-in and command share one command line, because the session lasts only as long as the
        // process. The server's port is known once it has started, so it is read here.
        std::vector<std::string> args = {"-login", "127.0.0.1", std::to_string(server_.GetPort()),
                                         "alice", "secret"};
        args.insert(args.end(), command.begin(), command.end());
        // Overriding both password variables keeps values from the tester's own environment out of
        // the run.
        ProgramOutcome run = RunCommandLineProgram(
            KVCOMMANDLINE_PATH, args, {{"KORVANE_PASSWORD", ""}, {"KORVANE_PASSWORD_FILE", ""}},
            (root_ / "output.txt").string());
        // One line for the log-in and one for the command is the whole output expected. The size
        // is tested before lines[0] is read, so empty output is reported and not read past its
        // end.
        if (!run.started || run.unstamped != 0 || run.lines.size() != 2 ||
            run.lines[0] != "login completed successfully") {
            ADD_FAILURE() << "unexpected output: " << run.output;
            // The empty line matches no expected report, so the caller's comparison fails too.
            return {"", run.exit_code};
        }
        return {run.lines[1], run.exit_code};
    }

    // The request types after the log-in.
    std::vector<int32_t> CommandRequests() {
        std::vector<int32_t> types;
        for (const ScriptedRequest& request : server_.Requests()) {
            // Every run logs in first, and 27 would head each list without saying anything about
            // the command. The rest stay in the order they arrived, repeats included.
            if (request.type != 27) {
                types.push_back(request.type);
            }
        }
        return types;
    }

    ScriptedServer server_;
    fs::path root_;
    std::string attachment_;
};

// Runs each command from a fresh log-in and checks three things: the report, the exit code and the
// exact list of requests. The list matters most for failures, as it shows that a command with a
// wrong name stops before the request that would change something.
TEST_F(CommandExecutionTest, EachCommandSendsItsRequestsAndReports) {
    struct Case {
        // The words as a user would type them, keyword first; RunCommand puts the log-in in front.
        std::vector<std::string> command;
        // The number in "Error Parameter" counts the words after the keyword from 1, so an unknown
        // release in -updaterelease gives 2. Two cases differ: -additem with an unknown product
        // reports 3, and -addsprint whose release is ambiguous reports 3 because the sprint's name
        // comes first.
        std::string line;
        // Lookups come first and the change last. A successful -additem asks for products (132),
        // releases (134), item types (149), priorities (156) and categories (239), then adds with
        // 175. With an unknown product there is no id to ask releases or item types for, so the
        // list shrinks to 132, 156, 239. Commands with two products ask 132 twice, since each name
        // is looked up by itself.
        std::vector<int32_t> requests;
    } cases[] = {
        // Releases and product definitions.
        {{"-addrelease", "Alpha", "R9", "Notes"}, "addrelease completed successfully", {132, 138}},
        // A name that two records carry names neither.
        {{"-addrelease", "Twin", "R9"}, "addrelease << Failed (Error Parameter 1) >>", {132}},
        {{"-addrelease", "Nobody", "R9"}, "addrelease << Failed (Error Parameter 1) >>", {132}},
        {{"-addrelease", "Beta", "R9"}, "addrelease << Failed (Error Parameter 1) >>", {132}},
        {{"-updaterelease", "Alpha", "R1", "R1b"},
         "updaterelease completed successfully",
         {132, 134, 140}},
        {{"-updaterelease", "Alpha", "Dup", "R1b"},
         "updaterelease << Failed (Error Parameter 2) >>",
         {132, 134}},
        {{"-deleterelease", "Alpha", "R1"},
         "deleterelease completed successfully",
         {132, 134, 142}},
        {{"-copyrelease", "Alpha", "R1", "R3"},
         "copyrelease completed successfully",
         {132, 134, 144}},
        {{"-activaterelease", "Beta", "R1"},
         "activaterelease completed successfully",
         {132, 134, 146}},
        {{"-inactivaterelease", "Alpha", "R1"},
         "inactivaterelease completed successfully",
         {132, 134, 146}},
        {{"-addproductdefinition", "Alpha", "R1", "Gamma", "G1"},
         "addproductdefinition completed successfully",
         {132, 132, 134, 134, 169}},
        {{"-addproductdefinition", "Alpha", "R1", "Nobody", "G1"},
         "addproductdefinition << Failed (Error Parameter 3) >>",
         {132, 132}},
        {{"-deleteproductdefinition", "Alpha", "R1", "Gamma", "G1"},
         "deleteproductdefinition completed successfully",
         {132, 132, 134, 134, 167, 173}},
        // Items.
        {{"-additem", "Alpha", "R1", "Defect", "High", "UI", "Title", "Text"},
         "additem completed successfully",
         {132, 134, 149, 156, 239, 175}},
        // A name given that matches nothing fails before anything is sent.
        {{"-additem", "Alpha", "R1", "Defect", "High", "NoSuchCategory", "Title", "Text"},
         "additem << Failed (Error Parameter 5) >>",
         {132, 134, 149, 156, 239}},
        {{"-additem", "Nobody", "R1", "Defect", "High", "UI", "Title", "Text"},
         "additem << Failed (Error Parameter 3) >>",
         {132, 156, 239}},
        {{"-additem", "Alpha", "R1", "Defect", "Low", "UI", "Title", "Text"},
         "additem << Failed (Error Parameter 4) >>",
         {132, 134, 149, 156, 239}},
        {{"-updateitem", "Alpha", "R1", "Defect", "Login", "R1", "High", "UI", "Renamed"},
         "updateitem completed successfully",
         {132, 134, 149, 134, 156, 239, 181, 179, 177}},
        {{"-updateitem", "Alpha", "R1", "Defect", "Login", "", "Low"},
         "updateitem << Failed (Error Parameter 6) >>",
         {132, 134, 149, 156}},
        {{"-updateitem", "Alpha", "R1", "Defect"},
         "updateitem << Failed (Error Parameter 4) >>",
         {132, 134, 149}},
        {{"-deleteitem", "Alpha", "R1", "Defect", "Login"},
         "deleteitem completed successfully",
         {132, 134, 149, 181, 185}},
        {{"-deleteitem", "Alpha", "R1", "Defect", "Log"},
         "deleteitem << Failed (Command Processing Failed) >>",
         {132, 134, 149, 181}},
        {{"-transitionitem", "Alpha", "R1", "Defect", "Login", "fix"},
         "transitionitem completed successfully",
         {132, 134, 149, 181, 189, 209}},
        {{"-transitionitem", "Alpha", "R1", "Defect", "Login", "Reopen"},
         "transitionitem << Failed (Error Parameter 5) >>",
         {132, 134, 149, 181, 189}},
        {{"-assigntargetrelease", "Alpha", "R1", "Defect", "Login", "R1"},
         "assigntargetrelease completed successfully",
         {132, 134, 149, 134, 181, 179, 177}},
        {{"-assigntargetrelease", "Alpha", "R1", "Defect", "Login", "R7"},
         "assigntargetrelease << Failed (Error Parameter 5) >>",
         {132, 134, 149, 134}},
        {{"-assignuser", "Alpha", "R1", "Defect", "Login", "bob"},
         "assignuser completed successfully",
         {132, 134, 149, 163, 181, 179, 177}},
        {{"-assignuser", "Alpha", "R1", "Defect", "Login", "nobody", "none"},
         "assignuser << Failed (Error Parameter 6) >>",
         {132, 134, 149, 163, 163}},
        {{"-addcomment", "Alpha", "R1", "Defect", "Login", "Looks right"},
         "addcomment completed successfully",
         {132, 134, 149, 181, 211}},
        {{"-activateitem", "Alpha", "R1", "Defect", "Login"},
         "activateitem completed successfully",
         {132, 134, 149, 181, 179, 177}},
        {{"-inactivateitem", "Alpha", "R1", "Defect", "Login"},
         "inactivateitem completed successfully",
         {132, 134, 149, 181, 179, 177}},
        {{"-linkitems", "Alpha", "R1", "Defect", "Login", "Alpha", "R1", "Defect", "Login page"},
         "linkitems completed successfully",
         {132, 134, 149, 132, 134, 149, 181, 181, 313, 311}},
        {{"-unlinkitems", "Alpha", "R1", "Defect", "Login", "Alpha", "R1", "Defect", "Login page"},
         "unlinkitems << Failed (Command Processing Failed) >>",
         {132, 134, 149, 132, 134, 149, 181, 181, 313}},
        {{"-addattachment", "Alpha", "R1", "Defect", "Login", attachment_},
         "addattachment completed successfully",
         {132, 134, 149, 181, 197, 191}},
        {{"-deleteattachment", "Alpha", "R1", "Defect", "Login", "/some/where/plan.txt"},
         "deleteattachment completed successfully",
         {132, 134, 149, 181, 197, 193}},
        {{"-deleteattachment", "Alpha", "R1", "Defect", "Login", "other.txt"},
         "deleteattachment << Failed (Command Processing Failed) >>",
         {132, 134, 149, 181, 197}},
        // Sprints.
        // The users are found, and their rights on the product read, before
        // the sprint is added.
        {{"-addsprint", "S2", "Alpha", "R1", "Two weeks", "bob, carol"},
         "addsprint completed successfully",
         {132, 134, 163, 163, 165, 165, 290, 301, 300, 300}},
        {{"-addsprint", "S2", "Alpha", "R1", "Two weeks", "bob, carol,nobody"},
         "addsprint << Failed (Error Parameter 5) >>",
         {132, 134, 163, 163, 163}},
        {{"-addsprint", "S1", "Alpha", "Dup"},
         "addsprint << Failed (Error Parameter 3) >>",
         {132, 134}},
        {{"-updatesprint", "S1", "Alpha", "R1", "S1 renamed"},
         "updatesprint completed successfully",
         {132, 134, 298, 292}},
        {{"-updatesprint", "S1", "Alpha", "R1", "S1 renamed", "R7"},
         "updatesprint << Failed (Error Parameter 5) >>",
         {132, 134, 298, 134}},
        {{"-updatesprint", "S9", "Alpha", "R1", "S1 renamed"},
         "updatesprint << Failed (Error Parameter 1) >>",
         {132, 134, 298}},
        {{"-deletesprint", "S1", "Alpha", "R1"},
         "deletesprint completed successfully",
         {132, 134, 298, 294}},
        {{"-additemtosprint", "Alpha", "R1", "Defect", "Login", "S1"},
         "additemtosprint completed successfully",
         {132, 134, 149, 181, 179, 298, 304}},
        {{"-additemtosprint", "Alpha", "R1", "Defect", "Login", "S9"},
         "additemtosprint << Failed (Error Parameter 5) >>",
         {132, 134, 149, 181, 179, 298}},
        {{"-removeitemfromsprint", "Alpha", "R1", "Defect", "Login"},
         "removeitemfromsprint completed successfully",
         {132, 134, 149, 181, 310}},
        // Conversations: a command that adds makes the groups missing on its
        // paths; one that changes or deletes finds its group or fails.
        // A new name is looked for first: its parent must not hold it.
        {{"-addconversationgroup", "New", "About", "Alpha", "Team"},
         "addconversationgroup completed successfully",
         {132, 319, 319, 319, 319, 315}},
        {{"-addconversationgroup", "New", "About", "Nobody", "Team"},
         "addconversationgroup << Failed (Error Parameter 3) >>",
         {132}},
        // A path with an empty level is refused before any request.
        {{"-addconversationgroup", "New", "About", "Alpha", "Team//Sub"},
         "addconversationgroup << Failed (Command Processing Failed) >>",
         {}},
        {{"-updateconversationgroup", "Sub", "Nobody", "Team", "Sub2"},
         "updateconversationgroup << Failed (Error Parameter 2) >>",
         {132}},
        {{"-updateconversationgroup", "Sub", "Alpha", "Team", "Sub2"},
         "updateconversationgroup completed successfully",
         {132, 319, 319, 319, 319, 319, 317}},
        {{"-deleteconversationgroup", "Ghost"},
         "deleteconversationgroup << Failed (Command Processing Failed) >>",
         {319}},
        {{"-deleteconversationgroup", "Sub", "Team"},
         "deleteconversationgroup completed successfully",
         {319, 319, 318}},
        {{"-addconversationtopic", "Team/New", "Hello"},
         "addconversationtopic completed successfully",
         {319, 319, 319, 319, 315, 321}},
        {{"-updateconversationtopic", "Team", "Hello", "Hi"},
         "updateconversationtopic completed successfully",
         {319, 330, 330, 324}},
        {{"-updateconversationtopic", "Team/New", "Hello", "Hi"},
         "updateconversationtopic << Failed (Command Processing Failed) >>",
         {319, 319}},
        {{"-deleteconversationtopic", "Team", "Hello"},
         "deleteconversationtopic completed successfully",
         {319, 330, 325}},
        {{"-setconversationtopictext", "Team", "Hello", "New text"},
         "setconversationtopictext completed successfully",
         {319, 330, 323}},
        {{"-setconversationtopictext", "Team", "Styled", "New text"},
         "setconversationtopictext << Failed (Command Processing Failed) >>",
         {319, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The server collects requests over the whole test, so without this a case would also see
        // those of the cases before it.
        server_.ClearRequests();
        auto [line, exit_code] = RunCommand(c.command);
        EXPECT_EQ(line, c.line);
        // The expected line decides the exit code as well: 255 for a failed command and 0 for a
        // completed one.
        EXPECT_EQ(exit_code, c.line.find("<< Failed") == std::string::npos ? 0 : 255);
        // Compares order and repeats too. -addsprint with "bob, carol" looks up both users (163
        // twice) and their rights (165 twice) before 290, then clears the sprint's users with 301
        // and adds the two with 300 each.
        EXPECT_EQ(CommandRequests(), c.requests);
    }
}

// Compares whole request bodies, so that a wrong id, a field out of place or an untrimmed text is
// found. The success reports alone would not show this, as World accepts every change.
TEST_F(CommandExecutionTest, RequestBodiesCarryTheResolvedIds) {
    // "Title " ends in a blank and the description holds a typed \n, so the body also shows that
    // trimming and unescaping were done before sending.
    RunCommand({"-additem", "Alpha", "R1", "Defect", "High", "UI", "Title ", "First\\nSecond"});
    ScriptedRequest add;
    ASSERT_TRUE(server_.LastRequest(175, &add));
    // Six ids of 8 bytes come before the due date, which puts it at offset 48. It is copied from
    // the body received, so any date passes while the fields around it are still compared exactly.
    std::vector<uint8_t> expected =
        ScriptedBody()
            .I64(1)                      // product
            .I64(10)                     // release
            .I64(-1)                     // target release
            .I64(20)                     // item type
            .I64(30)                     // priority
            .I64(40)                     // category
            .I64(ReadI64(add.body, 48))  // due date: the record's own
            .F64(0.0)                    // estimated hours
            .Texts({"Title", "First\r\nSecond", "", "", "", "", "", "", "", ""})
            .Zero(80);
    EXPECT_EQ(add.body, expected);

    // New texts replace the old ones, formatted steps (their formatting
    // string the world's "{rich}") with their formatting.
    RunCommand({"-updateitem", "Alpha", "R1", "Defect", "Login", "R1", "High", "UI", "Login",
                "New d", "New steps"});
    ScriptedRequest update;
    ASSERT_TRUE(server_.LastRequest(177, &update));
    // The command names neither a creator nor an assignee nor a due date, yet the body has them:
    // 177 carries the full record, so the program reads the item with 179 before it sends the
    // change. A field left out here would shift all that follow.
    std::vector<uint8_t> updated =
        ScriptedBody()
            .I64(60)   // item
            .I64(1)    // product
            .I64(10)   // release
            .I64(10)   // target release
            .I64(-1)   // workflow
            .I64(20)   // item type
            .I64(-1)   // step
            .I64(30)   // priority
            .I64(40)   // the new category
            .I64(77)   // creator
            .I64(-1)   // assignee
            .I64(-1)   // resolver
            .I64(0)    // due date
            .F64(0.0)  // estimated hours
            .U8(1)     // its watchers told
            .U8(1)     // active
            .Texts({"Login", "New d", "", "", "New steps", "", "", "", "", ""})
            .Zero(80);
    EXPECT_EQ(update.body, updated);

    RunCommand({"-deleteitem", "Alpha", "R1", "Defect", "Login"});
    ScriptedRequest remove;
    ASSERT_TRUE(server_.LastRequest(185, &remove));
    // 60 is "Login" and 61 is "Login page"; taking the first text that merely begins with the word
    // could delete the wrong item.
    EXPECT_EQ(ReadI64(remove.body, 0), 60) << "the exact summary, not the longer one";

    // The typed path is Team\New, so a backslash separates levels as a slash does. Team exists as
    // 70 and New does not, so 315 makes New under 70 and is answered with id 80. Request 321 then
    // carries 80 as the group, 77 as the logged-in user and the title without the blanks on either
    // side.
    RunCommand({"-addconversationtopic", "Team\\New", "  Hello  "});
    ScriptedRequest group;
    ASSERT_TRUE(server_.LastRequest(315, &group));
    EXPECT_EQ(ReadI64(group.body, 0), 70) << "created under Team";
    ScriptedRequest topic;
    ASSERT_TRUE(server_.LastRequest(321, &topic));
    EXPECT_EQ(topic.body,
              std::vector<uint8_t>(
                  ScriptedBody().I32(0).I64(80).I64(77).Texts({"Hello", "", "", ""}).Zero(40)));
}

// A connection lost between the steps of a command that sends several
// changes: the cause names what the replies confirmed as stored, the step
// whose reply was lost as not known, and what was never sent. The scripted
// server leaves the request of the cut unanswered and closes the connection;
// whether a real server stored it or not, the words are the same
// (KVCommandLineTest.ACutCommandSaysWhatItStoredAgainstTheServer reads both
// back).
TEST_F(CommandExecutionTest, ACutCommandSaysWhatItStored) {
    // The beginning that all the causes share; what follows it tells how far the command had come.
    const std::string lost = "the connection to the server was lost";
    // Picks the request to leave unanswered by its type and its count among requests of that type.
    // {300, 2} lets the first user join and cuts at the second, so "bob" is confirmed and "carol"
    // is not known.
    struct Cut {
        int32_t request;
        int occurrence;  // from 1
    };
    struct Case {
        std::vector<std::string> command;
        // Moving the cut along one command covers its stages. For -addsprint these are the sprint
        // itself (290), clearing its users (301) and each user joining (300).
        Cut cut;
        // The full text after "KVCommandLine: ". In the cases with Team/New/Deeper, Team exists
        // already, so the first 315 makes New, the second makes Deeper and the third adds Child
        // itself. The last case is cut at 179, a read before any change, so nothing follows the
        // shared beginning.
        std::string cause;
    } cases[] = {
        {{"-addsprint", "S2", "Alpha", "R1", "", "bob, carol"},
         {290, 1},
         "addsprint: " + lost +
             "; whether the sprint \"S2\" was added is not known and its users were not set"},
        {{"-addsprint", "S2", "Alpha", "R1", "", "bob, carol"},
         {301, 1},
         "addsprint: " + lost + "; the sprint \"S2\" was added but its users were not set"},
        {{"-addsprint", "S2", "Alpha", "R1", "", "bob, carol"},
         {300, 1},
         "addsprint: " + lost +
             "; the sprint \"S2\" was added but whether \"bob\" joined it is not known and "
             "\"carol\" was never asked to join it"},
        {{"-addsprint", "S2", "Alpha", "R1", "", "bob, carol"},
         {300, 2},
         "addsprint: " + lost +
             "; the sprint \"S2\" was added and \"bob\" joined it, but whether \"carol\" joined "
             "it is not known"},
        {{"-updatesprint", "S1", "Alpha", "R1", "S1b", "", "", "bob, carol"},
         {292, 1},
         "updatesprint: " + lost +
             "; whether the sprint \"S1\" was changed (now \"S1b\") is not known and its users "
             "were left as they were"},
        {{"-updatesprint", "S1", "Alpha", "R1", "S1b", "", "", "bob, carol"},
         {301, 1},
         "updatesprint: " + lost +
             "; the sprint \"S1\" was changed (now \"S1b\") but whether its users were removed "
             "is not known and the new ones were not added"},
        {{"-updatesprint", "S1", "Alpha", "R1", "S1", "", "New words", "bob, carol"},
         {300, 1},
         "updatesprint: " + lost +
             "; the sprint \"S1\" was changed and its users were removed, but whether \"bob\" "
             "joined it is not known and \"carol\" was never asked to join it"},
        {{"-updatesprint", "S1", "Alpha", "R1", "S1b", "", "", "bob, carol"},
         {300, 2},
         "updatesprint: " + lost +
             "; the sprint \"S1\" was changed (now \"S1b\"), its users were removed and \"bob\" "
             "joined it, but whether \"carol\" joined it is not known"},
        // Groups made on the way to what the command adds.
        {{"-addconversationgroup", "Child", "", "", "Team/New/Deeper"},
         {315, 1},
         "addconversationgroup: " + lost +
             "; whether the group \"Team/New\" was made is not known and the group \"Child\" "
             "was not added"},
        {{"-addconversationgroup", "Child", "", "", "Team/New/Deeper"},
         {315, 2},
         "addconversationgroup: " + lost +
             "; the group \"Team/New\" was made but whether the group \"Team/New/Deeper\" was "
             "made is not known and the group \"Child\" was not added"},
        {{"-addconversationgroup", "Child", "", "", "Team/New/Deeper"},
         {315, 3},
         "addconversationgroup: " + lost +
             "; the groups \"Team/New\" and \"Team/New/Deeper\" were made but whether the "
             "group \"Child\" was added is not known"},
        {{"-addconversationtopic", "Team/New/Deeper", "T1"},
         {315, 1},
         "addconversationtopic: " + lost +
             "; whether the group \"Team/New\" was made is not known and the topic \"T1\" was "
             "not added"},
        {{"-addconversationtopic", "Team/New/Deeper", "T1"},
         {321, 1},
         "addconversationtopic: " + lost +
             "; the groups \"Team/New\" and \"Team/New/Deeper\" were made but whether the "
             "topic \"T1\" was added is not known"},
        // One change: named as not known; a read cut before it changed nothing.
        {{"-addrelease", "Alpha", "R9"},
         {138, 1},
         "addrelease: " + lost +
             "; whether the server carried out the request to add the release is not known"},
        {{"-addconversationgroup", "Solo"},
         {315, 1},
         "addconversationgroup: " + lost +
             "; whether the server carried out the request to add the group is not known"},
        {{"-assignuser", "Alpha", "R1", "Defect", "Login", "bob"}, {179, 1}, "assignuser: " + lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // The handler is called while this thread waits for the program, so the count it keeps is
        // guarded.
        std::mutex mutex;
        std::map<int32_t, int> seen;
        // Set by the handler and read by the cutter thread and this one, hence atomic.
        std::atomic<bool> cut{false};
        // The handler refers to locals of this round, so it must not be called after the round
        // ends. The program has exited by then, and the next round sets a new handler before it
        // starts another.
        server_.SetHandler([&](const ScriptedRequest& request) -> ScriptedReply {
            std::lock_guard<std::mutex> hold(mutex);
            // The count goes up only when the type fits, because && stops early otherwise. With
            // {315, 2} the first 315 counts 1 and is answered by World; the second counts 2 and is
            // cut.
            if (request.type == c.cut.request && ++seen[request.type] == c.cut.occurrence) {
                cut = true;
                return {0, {}};
            }
            return World(request);
        });
        std::atomic<bool> done{false};
        // The connection is closed from a thread of its own, because this one is held in
        // RunCommandLineProgram until the program ends, and the program is waiting for a reply
        // that will not come.
        std::thread cutter([&] {
            // Ends on either flag. Without done, a command that fails before it reaches the chosen
            // request would leave this loop running and the join below waiting for good.
            while (!cut && !done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // If the program ended without reaching the cut, there is no connection to break.
            if (cut) {
                server_.CloseConnections();
            }
        });
        std::vector<std::string> args = {"-login", "127.0.0.1", std::to_string(server_.GetPort()),
                                         "alice", "secret"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        // RunCommand is not used here because it returns just the report line and the exit code,
        // and this test needs the error output as well.
        const ProgramOutcome run = RunCommandLineProgram(
            KVCOMMANDLINE_PATH, args, {{"KORVANE_PASSWORD", ""}, {"KORVANE_PASSWORD_FILE", ""}},
            (root_ / "output.txt").string());
        // Must come before the join, as it is what releases the cutter when no cut took place.
        done = true;
        cutter.join();
        // Shows that the command got as far as the chosen request; otherwise a failure for some
        // other reason could be taken for the lost connection.
        EXPECT_TRUE(cut);
        // Guards the access to lines[1]. An ASSERT leaves the test at once, which is possible here
        // because the thread is already joined; destroying a std::thread that is still joinable
        // ends the whole process.
        ASSERT_EQ(run.lines.size(), 2u) << run.output;
        EXPECT_NE(run.lines[1].find("<< Failed"), std::string::npos) << run.lines[1];
        // Compares the whole list, so the cause must be the one and only error line.
        EXPECT_EQ(run.errors, std::vector<std::string>{"KVCommandLine: " + c.cause});
        EXPECT_EQ(run.exit_code, 255);
    }
}

}  // namespace
