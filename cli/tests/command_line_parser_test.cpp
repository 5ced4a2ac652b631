/*
 * Tests a parser that turns either an argument vector or a single text line into a list of named
 * commands with parameters, and a helper that cuts comments from a command file's line. Most cases
 * go through Commands(), which copies the parser's entries into plain values so that whole lists
 * can be compared with what is expected. Lines from a command file pass through
 * StripCommandFileComment first, which edits them in place, and then through ParseLine. The
 * table-driven tests build a new parser for each case, so nothing carries over from one to the
 * next.
 */
#include "cli/command_line_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Command {
    std::string name;
    std::vector<std::string> parameters;
    // Order and count both matter, so a parameter that is empty differs from one that is absent:
    // {"a", ""} is not equal to {"a"}.
    bool operator==(const Command& other) const {
        return name == other.name && parameters == other.parameters;
    }
};

// googletest finds this operator through the argument's namespace and uses it in failure messages.
// The brackets make empty parameters visible: additem with A, an empty one and C prints as
// additem([A][][C]).
std::ostream& operator<<(std::ostream& out, const Command& command) {
    out << command.name << "(";
    for (const std::string& p : command.parameters) {
        out << "[" << p << "]";
    }
    return out << ")";
}

// Reads the entries by index and copies their text, so the result does not depend on the parser
// afterwards. The index stays below GetCommandCount(), which is why the entry pointer is used
// without a null check.
std::vector<Command> Commands(CCommandLineParser& parser) {
    std::vector<Command> commands;
    for (int32_t i = 0; i < parser.GetCommandCount(); ++i) {
        CCommandLineParserCommandEntry* entry = parser.GetCommand(i);
        Command command{entry->name.GetAnsi(), {}};
        for (int32_t k = 0; k < entry->GetParameterCount(); ++k) {
            command.parameters.push_back(parser.GetParameter(entry, k).GetAnsi());
        }
        commands.push_back(command);
    }
    return commands;
}

TEST(CommandLineParser, ArgumentsBecomeCommands) {
    struct Case {
        const char* name;
        std::vector<const char*> args;  // after the program's name
        // The expected return value, which does not say that a command was found: {"abc", "def"}
        // gives true with an empty list. In this table only a vector holding nothing but the
        // program's name gives false.
        bool taken;
        std::vector<Command> expected;
    } cases[] = {
        {"one command", {"-additem", "A", "B", "C"}, true, {{"additem", {"A", "B", "C"}}}},
        {"leading tokens dropped",
         {"x", "-login", "srv", "usr"},
         true,
         {{"login", {"srv", "usr"}}}},
        {"keyword folded, parameters kept",
         {"-Login", "Srv", "Usr"},
         true,
         {{"login", {"Srv", "Usr"}}}},
        // An empty argument is an optional parameter left out: the later
        // ones keep their positions.
        {"empty argument keeps its place",
         {"-additem", "A", "", "C"},
         true,
         {{"additem", {"A", "", "C"}}}},
        {"empty argument is no command", {"", "-x", ""}, true, {{"x", {""}}}},
        {"blanks inside an argument stay",
         {"-additem", "My Product", "\"q\""},
         true,
         {{"additem", {"My Product", "\"q\""}}}},
        {"lone dash is a parameter", {"-x", "-", "-5"}, true, {{"x", {"-"}}, {"5", {}}}},
        {"several commands",
         {"-login", "s", "u", "-LOGOUT", "-cmd", "f"},
         true,
         {{"login", {"s", "u"}}, {"logout", {}}, {"cmd", {"f"}}}},
        {"no command", {"abc", "def"}, true, {}},
        {"nothing", {}, false, {}},
        {"only empty arguments", {"", ""}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first element stands for the program's name and must not show up in the results. It
        // makes the count 1 for the "nothing" case, which is still expected to return false.
        std::vector<const char*> argv = {"KVCommandLine"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CCommandLineParser parser;
        EXPECT_EQ(parser.ParseArguments(static_cast<int>(argv.size()), argv.data()), c.taken);
        EXPECT_EQ(Commands(parser), c.expected);
    }
}

TEST(CommandLineParser, NoVectorTakesNothing) {
    CCommandLineParser parser;
    // A null vector must be refused whatever the count says, since a count of 3 would otherwise
    // lead to reading through the null pointer.
    EXPECT_FALSE(parser.ParseArguments(3, nullptr));
    EXPECT_FALSE(parser.ParseArguments(0, nullptr));
    EXPECT_EQ(parser.GetCommandCount(), 0);
}

TEST(CommandLineParser, LinesBecomeCommands) {
    struct Case {
        const char* line;
        // False when the line yields no token at all. An unclosed quote alone gives false, but
        // after "-login srv usr" it gives true, because the tokens before it were taken.
        bool taken;
        // A quote ends the token before it even with no blank between, so ab"cd ef" gives two
        // parameters, ab and cd ef. A tab is skipped at the start of a line but does not split a
        // token: a, tab, b stays one parameter.
        std::vector<Command> expected;
    } cases[] = {
        {"-additem \"My Product\" R1 Defect High Normal \"Title text\" \"Text\"",
         true,
         {{"additem", {"My Product", "R1", "Defect", "High", "Normal", "Title text", "Text"}}}},
        {"-login srv usr \"", true, {{"login", {"srv", "usr"}}}},
        {"-login srv \"\" usr", true, {{"login", {"srv", "", "usr"}}}},
        {"-additem P R T High \"\" Title Text",
         true,
         {{"additem", {"P", "R", "T", "High", "", "Title", "Text"}}}},
        {"-x a \"\"", true, {{"x", {"a", ""}}}},
        {"-x ab\"cd ef\"", true, {{"x", {"ab", "cd ef"}}}},
        {"  \t -x   a    b  ", true, {{"x", {"a", "b"}}}},
        {"-x a\tb", true, {{"x", {"a\tb"}}}},
        {"-x \"  padded  \" y", true, {{"x", {"  padded  ", "y"}}}},
        {"-x a -y b", true, {{"x", {"a"}}, {"y", {"b"}}}},
        {"a b", true, {}},
        {"\"unclosed", false, {}},
        {"   \t  ", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CCommandLineParser parser;
        EXPECT_EQ(parser.ParseLine(c.line), c.taken);
        EXPECT_EQ(Commands(parser), c.expected);
    }
}

// What a line holds besides its commands is kept aside, for the caller to
// fail the line with: words before the first command, and the rest of a
// line from a quote that nothing closes.
TEST(CommandLineParser, WordsBeforeTheFirstCommandAndUnclosedQuotesAreKept) {
    struct Case {
        const char* line;
        std::vector<std::string> stray;
        // The kept text includes its opening quote, so even a lone quote at the end of a line
        // leaves something that is not empty.
        std::string unclosed;
    } cases[] = {
        {"-updateitem P R T S \"\" \"new desc from file", {}, "\"new desc from file"},
        {"-x a \"b c\" \"", {}, "\""},
        {"stray words -addcomment P", {"stray", "words"}, ""},
        {"a b", {"a", "b"}, ""},
        {"x \"open", {"x"}, "\"open"},
        {"-x a \"\" b", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CCommandLineParser parser;
        parser.ParseLine(c.line);
        std::vector<std::string> stray;
        for (const CBrixString& token : parser.GetStrayTokens()) {
            // The temporary copy lives until the end of the statement, long enough for push_back
            // to store its text as a std::string.
            stray.push_back(CBrixString(token).GetAnsi());
        }
        EXPECT_EQ(stray, c.stray);
        EXPECT_EQ(CBrixString(parser.GetUnclosedText()).GetAnsi(), c.unclosed);
        parser.RemoveAll();
        EXPECT_TRUE(parser.GetStrayTokens().empty());
        EXPECT_TRUE(parser.GetUnclosedText().IsEmpty());
    }
    // Arguments: an empty one before the first command is a parameter left
    // out, not a word.
    const char* argv[] = {"KVCommandLine", "", "x", "-login", "srv"};
    CCommandLineParser parser;
    parser.ParseArguments(5, argv);
    // Stops the test here on a mismatch, so that the next line cannot index an empty list.
    ASSERT_EQ(parser.GetStrayTokens().size(), 1u);
    EXPECT_TRUE(parser.GetStrayTokens()[0] == "x");
}

TEST(CommandLineParser, WideLinesTokeniseAlike) {
    CCommandLineParser parser;
    // The UTF-16 text must give the same result as narrow text, with the command's name folded to
    // lower case and the parameters left as written.
    EXPECT_TRUE(parser.ParseLine(CBrixString(u"-AddItem \"My Product\" R1")));
    std::vector<Command> expected = {{"additem", {"My Product", "R1"}}};
    EXPECT_EQ(Commands(parser), expected);
}

TEST(CommandLineParser, SplitLineAndDelimiters) {
    CCommandLineParser parser;
    // The result is the zero-based position of the first blank or quote, or -1 if there is
    // neither.
    EXPECT_EQ(parser.FindFirstDelimiter(""), -1);
    EXPECT_EQ(parser.FindFirstDelimiter("abc"), -1);
    EXPECT_EQ(parser.FindFirstDelimiter("ab c"), 2);
    EXPECT_EQ(parser.FindFirstDelimiter("a\"b"), 1);

    CBrixString token;
    CBrixString line = "\"a b\"   rest of it";
    // One call takes one token off the front and shortens the line itself, also dropping the
    // blanks that follow the token.
    EXPECT_TRUE(parser.SplitLine(line, &token));
    EXPECT_TRUE(token == "a b");
    EXPECT_TRUE(line == "rest of it");
    CBrixString empty = "\"\" b";
    // An empty pair of quotes is a real token, so the return value, not the token's length, tells
    // whether one was taken.
    EXPECT_TRUE(parser.SplitLine(empty, &token));
    EXPECT_TRUE(token.IsEmpty());
    EXPECT_TRUE(empty == "b");
    CBrixString open = "\"no end";
    EXPECT_FALSE(parser.SplitLine(open, &token));
    // On failure the line keeps its text, opening quote included.
    EXPECT_TRUE(open == "\"no end");
}

TEST(CommandLineParser, RemoveAllEmptiesBetweenLines) {
    CCommandLineParser parser;
    ASSERT_TRUE(parser.ParseLine("-a 1"));
    parser.RemoveAll();
    ASSERT_TRUE(parser.ParseLine("-b 2"));
    std::vector<Command> expected = {{"b", {"2"}}};
    EXPECT_EQ(Commands(parser), expected);
    EXPECT_EQ(parser.GetCommand(-1), nullptr);
    EXPECT_EQ(parser.GetCommand(1), nullptr);
    // An index past the last parameter gives an empty string, which looks the same as a parameter
    // given as empty. Only the entry's parameter count tells them apart.
    EXPECT_TRUE(parser.GetParameter(parser.GetCommand(0), 1).IsEmpty());
}

TEST(StripCommandFileComment, CutsAtMarkersAndTrims) {
    struct Case {
        const char* line;
        // The earliest marker wins and quotes do not protect it, so "Fault #12" is cut to an
        // opening quote and Fault. The blanks left at either end go too, as does a trailing
        // carriage return.
        const char* expected;
    } cases[] = {
        {"-logout # close", "-logout"},
        {"# -logout", ""},
        {"-x \"Fault #12\"", "-x \"Fault"},
        {"-x a // note", "-x a"},
        {"-x http://host", "-x http:"},
        {"-x a # one // two", "-x a"},
        {"// only", ""},
        {" \t-x a \r", "-x a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CBrixString line = c.line;
        StripCommandFileComment(line);
        EXPECT_STREQ(line.GetAnsi(), c.expected);
    }
}

// What a command file's line runs: comments cut first, anywhere on the
// line (also inside quotes), then the tokens.
TEST(CommandFileLine, CommentsThenTokens) {
    struct Case {
        const char* line;
        std::vector<Command> expected;
    } cases[] = {
        {"-logout # close", {{"logout", {}}}},
        {"# -logout", {}},
        {"// -logout", {}},
        {"-addrelease Alpha R1 \"First // draft\"", {{"addrelease", {"Alpha", "R1"}}}},
        {"-addrelease Alpha \"R#1\" Notes", {{"addrelease", {"Alpha"}}}},
        {"-addrelease Alpha R1 http://host/notes", {{"addrelease", {"Alpha", "R1", "http:"}}}},
        {"-additem P R T High \"\" \"A title\" Text # no category",
         {{"additem", {"P", "R", "T", "High", "", "A title", "Text"}}}},
        {" \t-login srv 8307 usr\r", {{"login", {"srv", "8307", "usr"}}}},
        {"-login s u -logout", {{"login", {"s", "u"}}, {"logout", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CBrixString line = c.line;
        StripCommandFileComment(line);
        CCommandLineParser parser;
        // The result is not checked because a line that was all comment is empty by now, and
        // ParseLine returns false for that.
        parser.ParseLine(line);
        EXPECT_EQ(Commands(parser), c.expected);
    }
}

TEST(StripCommandFileComment, QuotedHashLeavesCommandShort) {
    CBrixString line = "-addcomment P R T S \"Fault #12 fixed\"";
    StripCommandFileComment(line);
    CCommandLineParser parser;
    // The cut leaves an open quote before Fault, yet the call still returns true because earlier
    // tokens were taken. The command ends up with four parameters instead of five, so a true
    // result does not mean the command is complete.
    ASSERT_TRUE(parser.ParseLine(line));
    std::vector<Command> expected = {{"addcomment", {"P", "R", "T", "S"}}};
    EXPECT_EQ(Commands(parser), expected);
}

}  // namespace
