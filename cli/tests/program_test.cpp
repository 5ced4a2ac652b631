// Runs the real KVCommandLine program against a scripted server on
// 127.0.0.1 and checks its report lines, its exit code and the requests it
// sent.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_keyword_table.h"
#include "cli/usage_text.h"
#include "foundation/files/version_info.h"
#include "foundation/text/vl_string_manager.h"
#include "scripted_replies.h"
#include "testing/command_line_program.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. The exit code stays -1 if the program did not run to its end, a value
// no case expects.
struct Outcome {
    std::vector<std::string> lines;   // without their time stamps
    std::vector<std::string> causes;  // standard error, without "KVCommandLine: "
    int exit_code = -1;
};

// Gives each test its own folder and a scripted server that knows one log-in. Tests call Run for
// stamped report lines and causes together, or RunSplit, outside the class, when it matters which
// stream a text went to.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-kvcl-XXXXXX").string();
        // A fatal failure here keeps the test body from running without a folder or a server.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(server_.Start());
        port_ = std::to_string(server_.GetPort());
        // The user "alice" with password "secret" logs in as user 77.
        server_.SetHandler([](const ScriptedRequest& request) -> ScriptedReply {
            if (request.type == 27) {
                // A good log-in is answered with result 0 and user 77, any other with result 2 and
                // user -1. The type-6 reply further down meets every other request, so look-ups
                // and changes get no useful answer from this server.
                bool good = LoginHolds(request.body, "alice", "secret");
                return {29, ScriptedBody().I32(good ? 0 : 2).I64(good ? 77 : -1).Texts({""})};
            }
            return {6, {}};
        });
    }
    void TearDown() override {
        // The server stops before the folder goes, and before the members its handler runs in are
        // destroyed.
        server_.Stop();
        fs::remove_all(root_);
    }

    // The name and password records at the start of a log-in body.
    static bool LoginHolds(const std::vector<uint8_t>& body, const char* user,
                           const char* password) {
        // The expected bytes are built with the server's own record encoder and compared as a
        // prefix, so whatever follows the two records is ignored. The size test comes first
        // because std::equal would otherwise read past a short body.
        std::vector<uint8_t> expected = ScriptedBody().Record(user).Record(password);
        return body.size() >= expected.size() &&
               std::equal(expected.begin(), expected.end(), body.begin());
    }

    Outcome Run(const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // The password variables are cleared unless the case sets them.
        std::vector<std::pair<std::string, std::string>> environment = env;
        for (const char* name : {"KORVANE_PASSWORD", "KORVANE_PASSWORD_FILE"}) {
            // A variable the case sets is kept, and one it does not set is added as empty. With
            // KORVANE_PASSWORD given as "secret", only KORVANE_PASSWORD_FILE="" is appended, so
            // settings of the calling shell cannot decide a log-in.
            bool given = false;
            for (const auto& setting : env) {
                given = given || setting.first == name;
            }
            if (!given) {
                environment.push_back({name, ""});
            }
        }
        ProgramOutcome run = RunCommandLineProgram(KVCOMMANDLINE_PATH, args, environment,
                                                   (root_ / "output.txt").string());
        Outcome outcome;
        if (!run.started) {
            // ADD_FAILURE rather than a fatal assertion, since those cannot be used in a function
            // that returns a value. The caller's own checks then fail on the empty outcome as
            // well.
            ADD_FAILURE() << "KVCommandLine did not run to its end";
            return outcome;
        }
        EXPECT_EQ(run.unstamped, 0) << run.output;
        outcome.lines = run.lines;
        for (const std::string& error : run.errors) {
            const std::string prefix = "KVCommandLine: ";
            EXPECT_EQ(error.compare(0, prefix.size(), prefix), 0) << error;
            // The smaller of the two lengths keeps substr within range when a line is shorter than
            // the 15 characters of the prefix. Such a line has already failed the check above and
            // is stored as an empty cause.
            outcome.causes.push_back(error.substr(std::min(prefix.size(), error.size())));
        }
        outcome.exit_code = run.exit_code;
        return outcome;
    }

    std::vector<std::string> Login(std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"-login", "127.0.0.1", port_, "alice", "secret"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        fs::path path = root_ / name;
        // The temporary stream closes at the end of the statement, so the program started next
        // finds the whole text.
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path root_;
    ScriptedServer server_;
    std::string port_;
};

// Runs the program with its standard output and standard error in files of
// their own; answers the exit code.
int RunSplit(const std::vector<std::string>& args, const fs::path& folder, std::string* out,
             std::string* err) {
    // Single quotes keep the shell from expanding a word or dropping an empty one. An argument or
    // path that itself holds a single quote would end the quoting early, so callers must not pass
    // one.
    std::string command = std::string("'") + KVCOMMANDLINE_PATH + "'";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    command += " >'" + (folder / "out").string() + "' 2>'" + (folder / "err").string() +
               "'; echo $? >'" + (folder / "code").string() + "'";
    // The last command in the line is echo, so this status tells only whether the shell did its
    // part. The program's own exit code travels through the file "code", where "255\n" is read
    // back as 255.
    if (std::system(command.c_str()) != 0) {
        return -1;
    }
    auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    *out = read(folder / "out");
    *err = read(folder / "err");
    return std::stoi(read(folder / "code"));
}

TEST_F(ProgramTest, HelpPrintsEveryKeywordAndWrongUsageSaysSo) {
    // Taken from the same version class at run time, so a new version number does not break the
    // test.
    const std::string version_line =
        std::string("KVCommandLine ") + CVersionInfo().GetProductVersion().GetAnsi() + "\n";
    // The last field defaults to false, so only the rows that expect the version name it.
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        bool usage_on_stdout;
        bool usage_on_stderr;
        bool version_on_stdout = false;
    } cases[] = {
        {{"--help"}, 0, true, false},
        {{"-help"}, 0, true, false},
        {{"-HELP"}, 0, true, false},
        {{"--help", "-logout"}, 0, true, false},
        {{"--version", "-logout"}, 0, false, false, true},
        {{"-version"}, 0, false, false, true},
        {{"-Version", "-logout"}, 0, false, false, true},
        // Only the first argument: later they are commands like any other,
        // which never end a run unseen before its commands.
        {{"-logout", "--help"}, 255, false, false},
        {{"-logout", "--version"}, 255, false, false},
        {{}, 2, false, true},
        {{"abc", "def"}, 2, false, false},
        // Words before the first command: nothing runs (no request below).
        {{"stray", "-logout"}, 2, false, false},
        {{"login", "127.0.0.1", "-logout"}, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
        std::string out, err;
        EXPECT_EQ(RunSplit(c.args, root_, &out, &err), c.exit_code);
        // "Commands:" is the heading that marks the usage text. Comparing its presence with a flag
        // checks both ways: that the usage appears where it should and stays away elsewhere, as
        // for "abc def", which gets an error text but no usage.
        EXPECT_EQ(out.find("Commands:") != std::string::npos, c.usage_on_stdout) << out;
        EXPECT_EQ(err.find("Commands:") != std::string::npos, c.usage_on_stderr) << err;
        EXPECT_EQ(out.find(version_line) != std::string::npos, c.version_on_stdout) << out;
        // Wrong usage must leave standard output empty, so a script reading it gets nothing, and
        // must still explain itself on standard error.
        if (c.exit_code == 2) {
            EXPECT_TRUE(out.empty()) << out;
            EXPECT_FALSE(err.empty());
        }
    }
    // No row may reach the server, not even those that hold a valid command after a stray word.
    EXPECT_EQ(server_.RequestCount(), 0u);

    std::string usage, err;
    ASSERT_EQ(RunSplit({"--help"}, root_, &usage, &err), 0);
    int32_t count = 0;
    const CommandKeywordDefinition* table = GetCommandKeywordTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        // Each keyword starts a line of its own, whole.
        const std::string start = std::string("\n  -") + table[i].keyword;
        const size_t at = usage.find(start);
        ASSERT_NE(at, std::string::npos) << table[i].keyword;
        // The character after the keyword must end the word. Otherwise a longer keyword with the
        // same beginning would pass for this one.
        const char after = usage[at + start.size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << table[i].keyword;
    }
    for (const char* line :
         {"  -login <server> [<port>] <user name> [<password>]\n", "  -logout\n",
          "  -assignuser <product> <release> <item type> <summary>",
          "  -updateitem <product> <release> <item type> <summary> [<new release>]",
          "KORVANE_PASSWORD_FILE", "--help | --version   (only as the first argument)"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    }
    // The rules as they are, however the text is wrapped.
    std::string flat = usage;
    // Each line end becomes one blank, so a rule broken over two lines still matches as one
    // sentence, provided the second line is not indented.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (const char* rule :
         {"readable by its owner only", "left out as \"\" (an empty parameter)",
          "cut at its first # and then at its first //, even inside double quotes",
          "Exit status: 0 when every command succeeded", "255 when any command failed",
          "Every word that begins with - (a lone - aside) starts a new command",
          "A name that matches nothing fails the command before it changes anything, and so "
          "do parameters past its last position",
          "keeps what is stored where a command changes: no update clears a value",
          "So does a name that matches two things, and a new name for a group or topic that its "
          "group holds already",
          "A line that holds an unclosed double quote, or words before its first command, fails "
          "and runs nothing"}) {
        EXPECT_NE(flat.find(rule), std::string::npos) << rule;
    }
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        // getline drops the line end, so 79 is the count of visible characters, which fits a
        // terminal of 80 columns.
        EXPECT_LE(line.size(), 79u) << line;
    }

    // The version, as the desktop programs print theirs.
    std::string version;
    ASSERT_EQ(RunSplit({"--version"}, root_, &version, &err), 0);
    // The whole output is compared here, where the table above only looked for the version line
    // somewhere in it.
    EXPECT_EQ(version, version_line);
    EXPECT_TRUE(err.empty()) << err;
}

// The manual page lists each command with the parameters the usage gives
// it, whatever the wrapping: the page is written by hand and must not drift.
TEST(KVCommandLineManual, ListsTheCommandsAsTheUsageDoes) {
    // Each command's entry, its lines joined and its blanks made single.
    auto entries = [](const std::string& text, const std::string& start) {
        std::vector<std::string> found;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // The start is cut off and a single "-" put in its place, so "  -logout" from the
            // usage and "-logout" from the page both become "-logout" and can be compared.
            if (line.compare(0, start.size(), start) == 0) {
                found.push_back("-" + line.substr(start.size()));
            } else if (!found.empty() && !line.empty() && line[0] == ' ') {
                // Joined without a separator, which is enough because a continuation line begins
                // with a blank.
                found.back() += line;
            } else if (!found.empty()) {
                // The first blank or unindented line after an entry ends the list, so later text
                // is not taken for commands. Lines before the first entry, such as the heading,
                // are passed over.
                break;
            }
        }
        for (std::string& entry : found) {
            std::istringstream words(entry);
            std::string word;
            entry.clear();
            // Reading word by word drops runs of blanks and indentation, so only the words and
            // their order count.
            while (words >> word) {
                entry += (entry.empty() ? "" : " ") + word;
            }
        }
        return found;
    };
    const std::string usage = CommandLineUsage();
    std::ifstream file(KVCOMMANDLINE_MANUAL);
    ASSERT_TRUE(file.is_open()) << KVCOMMANDLINE_MANUAL;
    std::string page(std::istreambuf_iterator<char>(file), {});
    const size_t commands = page.find(".SH COMMANDS\n.nf\n");
    ASSERT_NE(commands, std::string::npos);
    // Only the unfilled block between .nf and .fi is kept, where the page's own line breaks stand
    // as written.
    page = page.substr(commands, page.find(".fi\n", commands) - commands);
    // The page writes a hyphen as \-, the usage as a plain one. After a replacement the search
    // goes on from the same place, which now holds the plain hyphen and cannot match again.
    for (size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) {
        page.replace(at, 2, "-");
    }
    const std::vector<std::string> listed = entries(usage.substr(usage.find("Commands:\n")), "  -");
    // The fixed count keeps the comparison below from passing on two empty or cut-off lists. It
    // has to change whenever a command is added or removed.
    EXPECT_EQ(listed.size(), 36u);
    EXPECT_EQ(entries(page, "-"), listed);
}

TEST_F(ProgramTest, FailuresWithoutAConnection) {
    // Nothing creates this file, so the path is sure to name none.
    const std::string missing_file = (root_ / "missing.txt").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
        std::string cause;
    } cases[] = {
        {{"-logout"}, "logout << Failed (Command Processing Failed) >>", "logout: not logged in"},
        {{"-additem", "P", "R", "T", "High", "Cat", "Title", "Text"},
         "additem << Failed (Not Logged In) >>",
         "additem: not logged in (no -login before it succeeded)"},
        // The report line says what the connection lacks, the cause what
        // the command lacks.
        {{"-additem", "P", "R"},
         "additem << Failed (Not Logged In) >>",
         "additem: parameter 3 (item type) is missing"},
        {{"-nosuchcommand", "x"},
         "nosuchcommand << Failed (Unknown Command) >>",
         "nosuchcommand: no command -nosuchcommand (KVCommandLine --help lists them)"},
        {{"-login", "127.0.0.1", "1", "alice"},
         "login << Failed (Invalid Parameter) >>",
         "login: port 1 is not from 2 to 65534"},
        {{"-login", "127.0.0.1"},
         "login << Failed (Invalid Parameter) >>",
         "login: parameter 2 (user name) is missing"},
        {{"-login", "127.0.0.1", "8306"},
         "login << Failed (Invalid Parameter) >>",
         "login: parameter 3 (user name) is missing"},
        {{"-cmd", missing_file},
         "cmd << Failed (Not Logged In) >>",
         "cmd: no file \"" + missing_file + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome outcome = Run(c.args);
        // Comparing whole vectors with one entry also proves that nothing else was reported.
        EXPECT_EQ(outcome.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(outcome.causes, std::vector<std::string>{c.cause});
        EXPECT_EQ(outcome.exit_code, 255);
    }
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(ProgramTest, LoginAgainstTheServer) {
    const std::string closed_port = std::to_string(server_.GetPort());
    // The arguments are built when the test runs, after SetUp, since they hold the server's port.
    // Causes are not compared in this test.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        std::vector<std::string> lines;
        int exit_code;
    } cases[] = {
        {"good password", Login(), {}, {"login completed successfully"}, 0},
        {"keyword in capitals",
         {"-LOGIN", "127.0.0.1", port_, "alice", "secret"},
         {},
         {"login completed successfully"},
         0},
        {"wrong password",
         {"-login", "127.0.0.1", port_, "alice", "wrong"},
         {},
         {"login << Failed (Command Processing Failed) >>"},
         255},
        {"password from the environment",
         {"-login", "127.0.0.1", port_, "alice"},
         {{"KORVANE_PASSWORD", "secret"}},
         {"login completed successfully"},
         0},
        {"logout after login",
         Login({"-logout"}),
         {},
         {"login completed successfully", "logout completed successfully"},
         0},
        // Any failure fails the run, not only the last command's.
        {"only the second of three fails",
         Login({"-nosuchcommand", "-logout"}),
         {},
         {"login completed successfully", "nosuchcommand << Failed (Unknown Command) >>",
          "logout completed successfully"},
         255},
        {"a success then a failure",
         Login({"-nosuchcommand"}),
         {},
         {"login completed successfully", "nosuchcommand << Failed (Unknown Command) >>"},
         255},
        {"missing parameters while connected",
         Login({"-additem", "P", "R"}),
         {},
         {"login completed successfully", "additem << Failed (Invalid Parameter) >>"},
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row with -additem P R reports Invalid Parameter because a connection exists; the
        // same words without a log-in give Not Logged In in the test above. The rows with a
        // failure between or after successes show that later commands still run while the exit
        // code stays 255.
        Outcome outcome = Run(c.args, c.env);
        EXPECT_EQ(outcome.lines, c.lines);
        EXPECT_EQ(outcome.exit_code, c.exit_code);
    }
}

TEST_F(ProgramTest, NoServerListening) {
    // Starting and stopping a second server yields a port that was free a moment ago and has no
    // listener now. A fixed number could be in use on the machine that runs the test.
    ScriptedServer gone;
    ASSERT_TRUE(gone.Start());
    std::string port = std::to_string(gone.GetPort());
    gone.Stop();
    Outcome outcome = Run({"-login", "127.0.0.1", port, "alice", "secret"});
    EXPECT_EQ(outcome.lines,
              std::vector<std::string>{"login << Failed (Command Processing Failed) >>"});
    EXPECT_EQ(outcome.causes, std::vector<std::string>{"login: cannot connect to 127.0.0.1:" +
                                                       port + ": Connection refused"});
    EXPECT_EQ(outcome.exit_code, 255);
}

// A listing the server answers with something else than the list (here
// the transport's unsupported result, as a stopping server gives) tells
// nothing about the name: the cause says so.
TEST_F(ProgramTest, AnUnansweredLookUpIsNoNameNotFound) {
    // The log-in succeeds, but the look-ups that follow get the handler's type-6 reply. One run
    // with three commands shows that each failure leaves the next command to run on the same
    // connection.
    Outcome outcome = Run(Login({"-addrelease", "Alpha", "R1", "-assignuser", "Alpha", "R1",
                                 "Defect", "Login", "bob", "-deleteconversationgroup", "Team"}));
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{
                  "login completed successfully", "addrelease << Failed (Error Parameter 1) >>",
                  "assignuser << Failed (Error Parameter 5) >>",
                  "deleteconversationgroup << Failed (Command Processing Failed) >>"}));
    // For assignuser both the product and the user go unanswered. Its report line has room for one
    // number and names parameter 5, while the cause lists parameters 1 and 5 in order.
    EXPECT_EQ(outcome.causes,
              (std::vector<std::string>{
                  "addrelease: parameter 1: the server did not answer the look-up of the active "
                  "product \"Alpha\"",
                  "assignuser: parameter 1: the server did not answer the look-up of the active "
                  "product \"Alpha\"; parameter 5: the server did not answer the look-up of the "
                  "user \"bob\"",
                  "deleteconversationgroup: parameter 1: the server did not answer the look-up of "
                  "the group \"Team\""}));
    EXPECT_EQ(outcome.exit_code, 255);
}

TEST_F(ProgramTest, PasswordFileMustBePrivate) {
    std::string path = WriteFile("password", "secret\n");
    // Sets the mode outright, since the umask decides what a new file gets.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // No password among the arguments, because one given there would be used before the file.
    std::vector<std::string> args = {"-login", "127.0.0.1", port_, "alice"};
    Outcome good = Run(args, {{"KORVANE_PASSWORD_FILE", path}});
    EXPECT_EQ(good.lines, std::vector<std::string>{"login completed successfully"});
    EXPECT_EQ(good.exit_code, 0);

    // The add option keeps the owner's bits. Replacing the mode would take reading away from the
    // owner too, and the run could then fail as not readable instead of open to others.
    fs::permissions(path, fs::perms::group_read, fs::perm_options::add);
    // The good run before this has sent its log-in, which would spoil the count of 0 checked
    // below.
    server_.ClearRequests();
    Outcome refused = Run(args, {{"KORVANE_PASSWORD_FILE", path}});
    EXPECT_EQ(refused.lines,
              std::vector<std::string>{"login << Failed (Password File Readable By Others) >>"});
    EXPECT_EQ(refused.causes,
              std::vector<std::string>{"login: KORVANE_PASSWORD_FILE names a file that is open to "
                                       "others (chmod 600 it)"});
    EXPECT_EQ(refused.exit_code, 255);
    EXPECT_EQ(server_.RequestCount(), 0u) << "nothing is sent with a refused password file";

    Outcome missing = Run(args, {{"KORVANE_PASSWORD_FILE", (root_ / "none").string()}});
    EXPECT_EQ(missing.lines,
              std::vector<std::string>{"login << Failed (Password File Not Readable) >>"});
    EXPECT_EQ(missing.causes, std::vector<std::string>{
                                  "login: KORVANE_PASSWORD_FILE names a file that is missing or "
                                  "cannot be read"});
}

TEST_F(ProgramTest, CommandFileRunsEveryLineAndReportsItselfLast) {
    // Of these lines three hold a command: the log-in, the unknown command and the log-out. Blank
    // lines, comment lines and trailing comments with # or // do not count, which is why the cause
    // below says 1 of 3.
    std::string file = WriteFile("commands.txt",
                                 "# a comment line\n"
                                 "-login 127.0.0.1 " +
                                     port_ +
                                     " alice secret   // log in\n"
                                     "\n"
                                     "-nosuchcommand\n"
                                     "   \t  \n"
                                     "-logout # done\n");
    Outcome outcome = Run({"-cmd", file});
    // The file ran without a connection at its end, which the report line
    // of its failure names; the cause says which of its lines failed.
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                                 "login completed successfully",
                                 "nosuchcommand << Failed (Unknown Command) >>",
                                 "logout completed successfully",
                                 "cmd << Failed (Not Logged In) >>",
                             }));
    EXPECT_EQ(outcome.causes,
              (std::vector<std::string>{
                  "nosuchcommand: no command -nosuchcommand (KVCommandLine --help lists them)",
                  "cmd: 1 of 3 lines of \"" + file + "\" failed"}));
    EXPECT_EQ(outcome.exit_code, 255);

    // A log-in inside a file serves the commands after the file.
    std::string login_only =
        WriteFile("login.txt", "-login 127.0.0.1 " + port_ + " alice secret\n");
    // The file's own success line comes after those of its commands and before the log-out, so the
    // connection opened inside the file is still there when the file has ended.
    Outcome after = Run({"-cmd", login_only, "-logout"});
    EXPECT_EQ(after.lines, (std::vector<std::string>{"login completed successfully",
                                                     "cmd completed successfully",
                                                     "logout completed successfully"}));
    EXPECT_EQ(after.causes, std::vector<std::string>{});
    EXPECT_EQ(after.exit_code, 0);

    std::string comments = WriteFile("comments.txt", "# nothing to run\n\n   // at all\n");
    // A file with nothing to run counts as a failure, so an emptied script does not pass for a
    // success.
    Outcome empty = Run({"-cmd", comments});
    EXPECT_EQ(empty.causes, std::vector<std::string>{"cmd: \"" + comments + "\" holds no command"});
    EXPECT_EQ(empty.exit_code, 255);
}

TEST_F(ProgramTest, ACommandFileThatRunsItselfIsRefused) {
    // Both paths are fixed before either file is written, because each file names the other.
    std::string a = (root_ / "a.txt").string();
    std::string b = (root_ / "b.txt").string();
    WriteFile("a.txt", "-login 127.0.0.1 " + port_ + " alice secret\n-cmd " + b + "\n");
    WriteFile("b.txt", "-cmd " + a + "\n");
    Outcome outcome = Run({"-cmd", a});
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{
                                 "login completed successfully",
                                 "cmd << Failed (Command Processing Failed) >>",  // a inside b
                                 "cmd << Failed (Command Processing Failed) >>",  // b
                                 "cmd << Failed (Command Processing Failed) >>",  // a
                             }));
    EXPECT_EQ(outcome.causes,
              (std::vector<std::string>{
                  "cmd: \"" + a + "\" is running already (a command file cannot run itself)",
                  "cmd: 1 of 1 line of \"" + b + "\" failed",
                  "cmd: 1 of 2 lines of \"" + a + "\" failed"}));
    EXPECT_EQ(outcome.exit_code, 255);

    std::string self = WriteFile("self.txt", "-cmd " + (root_ / "self.txt").string() + "\n");
    // Here no log-in comes first, so both the inner refusal and the outer failure read Not Logged
    // In, where the pair above, being connected, read Command Processing Failed.
    Outcome direct = Run({"-cmd", self});
    EXPECT_EQ(direct.lines, (std::vector<std::string>{"cmd << Failed (Not Logged In) >>",
                                                      "cmd << Failed (Not Logged In) >>"}));
    EXPECT_EQ(direct.exit_code, 255);
}

}  // namespace
