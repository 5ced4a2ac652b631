/*
 * Checks how command-line words become a command entry: the keyword picks the command, the words
 * after it fill named fields by position, and the entry is judged valid or not before any server
 * is involved. The tests go through Create, which runs the parser and the generator as one step
 * and keeps the result code beside the entry, and read the fields back with Field. The fixture
 * supplies a real file, because commands that take a path to read are valid only if that file
 * exists. The keyword table itself drives one of the tests, so a row added there is covered
 * without a change here.
 */
#include "cli/command_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_generator.h"
#include "cli/command_line_parser.h"

namespace fs = std::filesystem;

namespace {

// What one creation gave. The entry may be null, as for an unknown keyword, so a test checks it
// before reading fields; an invalid command still has an entry, which holds the cause.
struct Made {
    // Starts at -1 so that a result which was not filled in does not pass for a real one by
    // chance.
    int32_t result = -1;
    std::unique_ptr<CCommandEntryBase> entry;
};

// Runs the words through a fresh parser and generator, so that nothing carries over from one call
// to the next. The words start with the keyword and its dash, as in {"-login", "srv", "usr"}.
Made Create(const std::vector<std::string>& args) {
    // Stands in the place of the program name, which argv holds at index 0, before the first real
    // argument.
    std::vector<const char*> argv = {"KVCommandLine"};
    for (const std::string& a : args) {
        // These pointers borrow the bytes of args, which the caller keeps alive until Create
        // returns, longer than the parser lives.
        argv.push_back(a.c_str());
    }
    CCommandLineParser parser;
    parser.ParseArguments(static_cast<int>(argv.size()), argv.data());
    CCommandGenerator generator;
    CCommandEntryBase* entry = nullptr;
    Made made;
    made.result = generator.CreateCommandEntry(0, &parser, &entry);
    // The generator hands out a raw pointer that the caller must delete; the unique_ptr takes it
    // over here. A null pointer is fine and leaves the entry empty.
    made.entry.reset(entry);
    return made;
}

// Reads a field as a std::string, so that a failed comparison prints readable text. The entry must
// not be null. The returned string is complete before the local text is destroyed.
std::string Field(const Made& made, CommandField field) {
    CBrixString text = made.entry->GetField(field);
    return text.GetAnsi();
}

// Gives each test a folder of its own with one small file in it, and removes both afterwards.
class CommandEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place with a unique ending, so it needs a
        // writable buffer, and pattern holds the real folder name after the call.
        std::string pattern = (fs::temp_directory_path() / "korvane-entry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        file_ = (root_ / "file.txt").string();
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // test looks at it.
        std::ofstream(file_) << "x";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    std::string file_;
};

// Every keyword with the fewest parameters that make it valid; one fewer
// makes it invalid.
TEST_F(CommandEntryTest, EveryKeywordWithItsRequiredParameters) {
    // The type numbers are written out and not taken from the enum, so that renumbering the
    // commands makes this test fail. Commands that read a file get file_, since a made-up path
    // would make them invalid for another reason than the one tested.
    struct Case {
        const char* keyword;
        int32_t type;
        std::vector<std::string> minimal;
    } cases[] = {
        {"login", 1, {"srv", "usr"}},
        {"logout", 2, {}},
        {"cmd", 3, {file_}},
        {"additem", 4, {"P", "R", "T", "Pri", "Cat", "S", "D"}},
        {"updateitem", 5, {"P", "R", "T"}},
        {"deleteitem", 6, {"P", "R", "T", "S"}},
        {"addrelease", 7, {"P", "R"}},
        {"updaterelease", 8, {"P", "R", "N"}},
        {"deleterelease", 9, {"P", "R"}},
        {"copyrelease", 10, {"P", "R", "N"}},
        {"activaterelease", 11, {"P", "R"}},
        {"inactivaterelease", 12, {"P", "R"}},
        {"addproductdefinition", 13, {"P", "R", "CP", "CR"}},
        {"deleteproductdefinition", 14, {"P", "R", "CP", "CR"}},
        {"transitionitem", 15, {"P", "R", "T", "S", "Fix"}},
        {"assigntargetrelease", 16, {"P", "R", "T", "S", "R2"}},
        {"assignuser", 17, {"P", "R", "T", "S", "bob"}},
        {"addcomment", 18, {"P", "R", "T", "S", "Text"}},
        {"activateitem", 19, {"P", "R", "T", "S"}},
        {"inactivateitem", 20, {"P", "R", "T", "S"}},
        {"linkitems", 21, {"P", "R", "T", "S", "P2", "R2", "T2", "S2"}},
        {"unlinkitems", 22, {"P", "R", "T", "S", "P2", "R2", "T2", "S2"}},
        {"addattachment", 23, {"P", "R", "T", "S", file_}},
        {"deleteattachment", 24, {"P", "R", "T", "S", "plan.txt"}},
        {"addsprint", 25, {"Sprint", "P", "R"}},
        {"updatesprint", 26, {"Sprint", "P", "R", "New"}},
        {"deletesprint", 27, {"Sprint", "P", "R"}},
        {"additemtosprint", 28, {"P", "R", "T", "S", "Sprint"}},
        {"removeitemfromsprint", 29, {"P", "R", "T", "S"}},
        {"addconversationgroup", 30, {"G"}},
        {"updateconversationgroup", 31, {"G"}},
        {"deleteconversationgroup", 32, {"G"}},
        {"addconversationtopic", 33, {"A/B", "Topic"}},
        {"updateconversationtopic", 34, {"A/B", "Topic", "New"}},
        {"deleteconversationtopic", 35, {"A/B", "Topic"}},
        // The text is what the command sets: left out, there would be
        // nothing to do.
        {"setconversationtopictext", 36, {"A/B", "Topic", "Text"}},
    };
    CCommandGenerator generator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // The generator is asked with the bare keyword; the dash is put in front just for the
        // command line in args.
        EXPECT_EQ(generator.GetCommandType(c.keyword), c.type);
        std::vector<std::string> args = {std::string("-") + c.keyword};
        args.insert(args.end(), c.minimal.begin(), c.minimal.end());
        Made valid = Create(args);
        EXPECT_EQ(valid.result, kCreationValid);
        ASSERT_NE(valid.entry, nullptr);
        EXPECT_EQ(valid.entry->GetCommandType(), c.type);
        // Logout needs no parameters. Taking one off would remove the keyword itself and test an
        // empty command line instead.
        if (!c.minimal.empty()) {
            // Drops the last required word: {"-login", "srv", "usr"} becomes {"-login", "srv"},
            // which lacks the user name.
            args.pop_back();
            Made short_one = Create(args);
            EXPECT_EQ(short_one.result, kCreationInvalid);
            EXPECT_NE(short_one.entry, nullptr);
        }
    }
}

// A keyword must match over its full length: neither the beginning "add" nor the longer "additems"
// may find additem. An unknown keyword and a missing command have separate result codes, and both
// leave no entry.
TEST_F(CommandEntryTest, KeywordsMatchWholeAndIgnoreCase) {
    CCommandGenerator generator;
    EXPECT_EQ(generator.GetCommandType("ADDITEM"), kCommandAddItem);
    EXPECT_EQ(generator.GetCommandType("AddItem"), kCommandAddItem);
    EXPECT_EQ(generator.GetCommandType("add"), kCommandNone);
    EXPECT_EQ(generator.GetCommandType("additems"), kCommandNone);
    EXPECT_EQ(generator.GetCommandType(""), kCommandNone);

    Made unknown = Create({"-nosuchcommand", "a"});
    EXPECT_EQ(unknown.result, kCreationUnknownKeyword);
    EXPECT_EQ(unknown.entry, nullptr);

    CCommandLineParser empty;
    // A pointer that is not null and is not followed. It proves that the generator itself sets the
    // entry to null when there is no command, and does not merely leave the caller's value alone.
    CCommandEntryBase* entry = reinterpret_cast<CCommandEntryBase*>(1);
    EXPECT_EQ(CCommandGenerator().CreateCommandEntry(0, &empty, &entry), kCreationNoCommand);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(CCommandGenerator().CreateCommandEntry(0, nullptr, &entry), kCreationNoCommand);
}

// The word after the server is a port if it consists of digits; otherwise it is the user name and
// the port stays at 8307. So "1234", "5678" is port 1234 and user "5678", while "12a" is a user.
// Once taken as a port, a number is not given back: "srv", "8307" has no user and is invalid. Of
// the numbers here 1 and 70000 are refused and 65534 is accepted, and one too long to hold reads
// as 0.
TEST_F(CommandEntryTest, LoginPortUserAndPassword) {
    struct Case {
        std::vector<std::string> params;
        int32_t result;
        int32_t port;
        const char* user;
        const char* password;
    } cases[] = {
        {{"srv", "8306", "usr", "pw"}, kCreationValid, 8306, "usr", "pw"},
        {{"srv", "usr", "pw"}, kCreationValid, 8307, "usr", "pw"},
        {{"srv", "usr"}, kCreationValid, 8307, "usr", ""},
        {{"srv", "8307"}, kCreationInvalid, 8307, "", ""},
        {{"srv", "70000", "usr"}, kCreationInvalid, 70000, "usr", ""},
        {{"srv", "0123", "usr"}, kCreationValid, 123, "usr", ""},
        {{"srv", "1", "usr"}, kCreationInvalid, 1, "usr", ""},
        {{"srv", "65534", "usr"}, kCreationValid, 65534, "usr", ""},
        {{"srv", "99999999999999", "usr"}, kCreationInvalid, 0, "usr", ""},
        {{"srv", "1234", "5678"}, kCreationValid, 1234, "5678", ""},
        {{"srv", "12a", "pw"}, kCreationValid, 8307, "12a", "pw"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-login"};
        args.insert(args.end(), c.params.begin(), c.params.end());
        SCOPED_TRACE(testing::PrintToString(args));
        Made made = Create(args);
        EXPECT_EQ(made.result, c.result);
        ASSERT_NE(made.entry, nullptr);
        // The port is checked for invalid commands too: 70000 is kept as given although it makes
        // the command invalid.
        EXPECT_EQ(made.entry->GetPort(), c.port);
        EXPECT_EQ(Field(made, kFieldServer), "srv");
        EXPECT_EQ(Field(made, kFieldUserName), c.user);
        EXPECT_EQ(Field(made, kFieldPassword), c.password);
    }
}

// Uses a different word for nearly every position, so that two fields swapped in the table show
// up. Fields for new values are separate from those that find the record.
TEST_F(CommandEntryTest, PositionsFillTheirFields) {
    Made sprint = Create({"-updatesprint", "S", "P", "R", "N", "R2", "D", "a,b"});
    ASSERT_EQ(sprint.result, kCreationValid);
    EXPECT_EQ(Field(sprint, kFieldSprintName), "S");
    EXPECT_EQ(Field(sprint, kFieldProduct), "P");
    EXPECT_EQ(Field(sprint, kFieldRelease), "R");
    EXPECT_EQ(Field(sprint, kFieldNewSprintName), "N");
    EXPECT_EQ(Field(sprint, kFieldNewRelease), "R2");
    EXPECT_EQ(Field(sprint, kFieldNewDescription), "D");
    EXPECT_EQ(Field(sprint, kFieldUsers), "a,b");

    Made group = Create({"-updateconversationgroup", "G", "P", "A/B", "G2", "D2"});
    ASSERT_EQ(group.result, kCreationValid);
    EXPECT_EQ(Field(group, kFieldGroupName), "G");
    EXPECT_EQ(Field(group, kFieldProduct), "P");
    EXPECT_EQ(Field(group, kFieldParentPath), "A/B");
    EXPECT_EQ(Field(group, kFieldNewGroupName), "G2");
    EXPECT_EQ(Field(group, kFieldNewDescription), "D2");
    // The new description must not leak into the plain description field, which this command
    // leaves empty.
    EXPECT_EQ(Field(group, kFieldDescription), "");

    Made update =
        Create({"-updateitem", "P", "R", "T", "S", "R2", "Pri", "Cat", "S2", "D", "St", "Res"});
    ASSERT_EQ(update.result, kCreationValid);
    EXPECT_EQ(Field(update, kFieldNewRelease), "R2");
    EXPECT_EQ(Field(update, kFieldNewPriority), "Pri");
    EXPECT_EQ(Field(update, kFieldNewCategory), "Cat");
    EXPECT_EQ(Field(update, kFieldNewSummary), "S2");
    EXPECT_EQ(Field(update, kFieldNewDescription), "D");
    EXPECT_EQ(Field(update, kFieldNewStepsToReproduce), "St");
    EXPECT_EQ(Field(update, kFieldNewResolution), "Res");
    // The same for the item: "Pri" is a new value here, so the field that -additem fills with its
    // priority stays empty.
    EXPECT_EQ(Field(update, kFieldPriority), "");

    Made link = Create({"-linkitems", "P", "R", "T", "S", "P2", "R2", "T2", "S2"});
    ASSERT_EQ(link.result, kCreationValid);
    EXPECT_EQ(Field(link, kFieldSecondProduct), "P2");
    EXPECT_EQ(Field(link, kFieldSecondSummary), "S2");

    // The four words before the blank one are in order, so the user name alone can make this
    // invalid.
    Made assign = Create({"-assignuser", "P", "R", "T", "S", " "});
    EXPECT_EQ(assign.result, kCreationInvalid) << "a blank user name trims to nothing";
}

// A parameter past a command's last position is refused and named, for
// every keyword: taken without it, the command would store less than it was
// told (an unquoted summary once lost all but its first words).
TEST_F(CommandEntryTest, ParametersPastTheLastPositionAreRefused) {
    int32_t count = 0;
    const CommandKeywordDefinition* table = GetCommandKeywordTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        const CommandKeywordDefinition& row = table[i];
        SCOPED_TRACE(row.keyword);
        std::vector<std::string> args = {std::string("-") + row.keyword};
        // A row's positions end at the first kFieldNone, or at kMaxCommandPositions for a row that
        // uses them all.
        for (int position = 0; position < kMaxCommandPositions; ++position) {
            const CommandField field = row.positions[position];
            if (field == kFieldNone) {
                break;
            }
            // Path and file positions need a file that exists. For login, "x" is not a number, so
            // it is not taken as a port and the words stay in step with the row's positions.
            args.push_back(field == kFieldPath || field == kFieldFile ? file_ : "x");
        }
        // The list also holds the keyword, so its size is the number of the next parameter: a
        // keyword with two words gives 3, and the surplus word is parameter 3.
        const std::string last = std::to_string(args.size());
        // Shows that the command is valid with every position filled, so the failure below comes
        // from the surplus word and nothing else.
        ASSERT_EQ(Create(args).result, kCreationValid);
        args.push_back("more words");
        Made one = Create(args);
        EXPECT_EQ(one.result, kCreationInvalid);
        ASSERT_NE(one.entry, nullptr);
        EXPECT_EQ(one.entry->GetInvalidCause(),
                  "parameter " + last + " is more than -" + row.keyword +
                      " takes: \"more words\" (a parameter holding blanks goes in double quotes)");
        // An empty parameter counts as surplus too and appears as "" in the cause, and with two of
        // them the sentence changes to its plural form.
        args.push_back("");
        EXPECT_EQ(Create(args).entry->GetInvalidCause(),
                  "parameters from " + last + " on are more than -" + row.keyword +
                      " takes: \"more words\" \"\" (a parameter holding blanks goes in double "
                      "quotes)");
    }
    // A port given moves the positions after it, and the count with them.
    Made login = Create({"-login", "srv", "8306", "usr", "pw", "extra"});
    EXPECT_EQ(login.result, kCreationInvalid);
    EXPECT_EQ(login.entry->GetInvalidCause(),
              "parameter 5 is more than -login takes: \"extra\" (a parameter holding blanks goes "
              "in double quotes)");
}

// Which texts lose their trailing blanks depends on the command. -additem trims its fields;
// -addrelease keeps them as typed; -updatesprint and -updateconversationtopic keep the names that
// find a record and trim the new values.
TEST_F(CommandEntryTest, TrimmingFollowsTheCommand) {
    // Trailing blanks go for commands that normalise; leading ones stay.
    Made item = Create({"-additem", " P ", "R\t", "T", "Pri", "Cat", "S  ", "D"});
    ASSERT_EQ(item.result, kCreationValid);
    EXPECT_EQ(Field(item, kFieldProduct), " P");
    EXPECT_EQ(Field(item, kFieldRelease), "R");
    EXPECT_EQ(Field(item, kFieldSummary), "S");

    Made release = Create({"-addrelease", "P ", "R ", "D "});
    ASSERT_EQ(release.result, kCreationValid);
    EXPECT_EQ(Field(release, kFieldProduct), "P ");
    EXPECT_EQ(Field(release, kFieldRelease), "R ");

    // Kept blanks make no name: a required one of blanks alone is missing.
    Made blank_release = Create({"-addrelease", "P", "  "});
    EXPECT_EQ(blank_release.result, kCreationInvalid);
    EXPECT_EQ(blank_release.entry->GetInvalidCause(), "parameter 2 (release) is missing");

    Made sprint = Create({"-updatesprint", "S ", "P ", "R ", "N ", "R2 ", "D "});
    ASSERT_EQ(sprint.result, kCreationValid);
    EXPECT_EQ(Field(sprint, kFieldSprintName), "S ");
    EXPECT_EQ(Field(sprint, kFieldProduct), "P ");
    EXPECT_EQ(Field(sprint, kFieldNewSprintName), "N");
    EXPECT_EQ(Field(sprint, kFieldNewRelease), "R2");
    EXPECT_EQ(Field(sprint, kFieldNewDescription), "D");

    // A blank at the end may belong to the password, so cutting it would make the login fail.
    Made login = Create({"-login", "srv ", "usr ", "pw "});
    EXPECT_EQ(Field(login, kFieldPassword), "pw ");

    Made topic = Create({"-updateconversationtopic", "G ", "T ", "N "});
    EXPECT_EQ(Field(topic, kFieldGroupPath), "G ");
    EXPECT_EQ(Field(topic, kFieldNewTopicTitle), "N");
}

// The doubled backslashes in these literals are single ones in the text, as a user would type
// them. Both \n and \r\n, typed that way, become one carriage return and line feed, so the pair
// does not turn into two breaks.
TEST_F(CommandEntryTest, LongTextsAreUnescaped) {
    Made item = Create(
        {"-additem", "P", "R", "T", "Pri", "Cat", "S\\n", "First\\nSecond\\r\\nThird", "a\\Nb"});
    ASSERT_EQ(item.result, kCreationValid);
    EXPECT_EQ(Field(item, kFieldSummary), "S\\n") << "summaries are not unescaped";
    EXPECT_EQ(Field(item, kFieldDescription), "First\r\nSecond\r\nThird");
    EXPECT_EQ(Field(item, kFieldStepsToReproduce), "a\\Nb") << "lower-case letters only";

    Made comment = Create({"-addcomment", "P", "R", "T", "S", "line\\n"});
    EXPECT_EQ(Field(comment, kFieldCommentText), "line\r\n");
    Made text = Create({"-setconversationtopictext", "G", "T", "x\\ny"});
    EXPECT_EQ(Field(text, kFieldText), "x\r\ny");

    // Calls Unescape directly on an entry made from its table row. It changes the text in place
    // and returns true when it replaced something.
    CCommandEntryBase entry(FindCommandDefinition(kCommandAddItem));
    CBrixString plain = "no escapes";
    EXPECT_FALSE(entry.Unescape(plain));
    // The same replacement is expected from text built of 16-bit units.
    CBrixString wide = u"a\\nb";
    EXPECT_TRUE(entry.Unescape(wide));
    EXPECT_TRUE(wide == CBrixString(u"a\r\nb"));
}

// A path that is missing or names a folder makes the command invalid when its entry is created.
TEST_F(CommandEntryTest, FilesMustExist) {
    EXPECT_EQ(Create({"-cmd", (root_ / "missing").string()}).result, kCreationInvalid);
    EXPECT_EQ(Create({"-cmd", root_.string()}).result, kCreationInvalid) << "a folder";
    EXPECT_EQ(Create({"-addattachment", "P", "R", "T", "S", (root_ / "missing").string()}).result,
              kCreationInvalid);
    // Here the word is the name of an attachment the server holds, so no file of that name is
    // needed on this computer.
    EXPECT_EQ(Create({"-deleteattachment", "P", "R", "T", "S", "missing.txt"}).result,
              kCreationValid);
}

}  // namespace
