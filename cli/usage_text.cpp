/*
 * Builds the help text that the command line tool prints, and recognises the arguments that ask
 * for help or for the version. The text is a fixed introduction followed by one entry for each row
 * of the keyword table, in table order, so a command added to the table shows up without a change
 * here. An entry is made in two steps: the row's positions become bracketed or plain parameter
 * names, and these are then joined into lines that wrap at a fixed width. No state is kept between
 * calls.
 */
#include "cli/usage_text.h"

#include <cctype>
#include <cstring>

#include "cli/command_keyword_table.h"

namespace {

// The widest line that is still kept whole: the wrap test uses a greater-than, so a line of
// exactly 79 characters passes.
constexpr size_t kWidth = 79;
// Starts a continuation line, deeper than the two blanks before a keyword. Its last blank also
// separates the first parameter from the margin.
constexpr char kIndent[] = "      ";

// AppendWrapped never sees this text, so its line breaks are set by hand and have to be kept
// within the width when it is edited. A doubled backslash in the source prints as a single one.
constexpr char kIntroduction[] =
    "Usage: KVCommandLine -command [parameter ...] [-command [parameter ...]] ...\n"
    "       KVCommandLine --help | --version   (only as the first argument)\n"
    "\n"
    "Runs the commands in turn against a Korvane Server's client port and prints\n"
    "one time-stamped line per command on standard output; why a command failed\n"
    "goes to standard error, and the commands after it still run. Keywords may be\n"
    "written in any letter case; a parameter holding blanks is written in double\n"
    "quotes. Every word that begins with - (a lone - aside) starts a new command,\n"
    "quoted or not, so no parameter can begin with -.\n"
    "\n"
    "Parameters are positional: an optional one [in brackets] is left out as \"\"\n"
    "(an empty parameter) when a later one is given. Left out, it is none where a\n"
    "command adds (-additem with \"\" as its category adds an item without one)\n"
    "and keeps what is stored where a command changes: no update clears a value.\n"
    "A name that matches nothing fails the command before it changes anything,\n"
    "and so do parameters past its last position. So does a name that matches\n"
    "two things, and a new name for a group or topic that its group holds\n"
    "already: for the console a name is the only address. Group paths are the\n"
    "exception where a command adds: the groups missing on them are made. A path\n"
    "names its levels from the top, separated by / or \\, which no group name may\n"
    "hold; no level is empty or blank, the last included. In descriptions,\n"
    "comments and texts \\n starts a new line.\n"
    "\n"
    "Log-in: -login opens the connection that the later commands use, on port 8307\n"
    "unless a port follows the server. A password left off the command line (where\n"
    "other users of the computer can see it) is taken from the environment\n"
    "variable KORVANE_PASSWORD, else from the first line of the file that\n"
    "KORVANE_PASSWORD_FILE names, which must be readable by its owner only. The\n"
    "account is a user's, made in KorvaneAdministrator; the administrator logs in\n"
    "with KorvaneAdministrator only, at the server's administrator port.\n"
    "\n"
    "Command files: -cmd runs a file line by line, each line written like a\n"
    "command line; a command's parameters never go on to the next line. A line\n"
    "is cut at its first # and then at its first //, even inside double quotes,\n"
    "so neither can stand in a parameter of a command file. A line that holds an\n"
    "unclosed double quote, or words before its first command, fails and runs\n"
    "nothing. -cmd fails when any line of its file failed, and says how many did.\n"
    "\n"
    "Exit status: 0 when every command succeeded, those of command files\n"
    "included; 255 when any command failed; 2 for a command line that holds no\n"
    "command or words before its first one, which runs nothing.\n"
    "\n"
    "Commands:\n";

// Appends the words of one command, wrapping before a parameter that would
// pass the width.
void AppendWrapped(std::string* text, const std::string& keyword, const std::string* parameters,
                   int count) {
    std::string line = "  -" + keyword;
    for (int i = 0; i < count; ++i) {
        // The 1 is the blank between words. With 70 characters in the line, a parameter of 8 gives
        // 79 and stays, while one of 9 gives 80 and moves down. Parameters are never split, so one
        // too long for an indented line would still run past the width.
        if (line.size() + 1 + parameters[i].size() > kWidth) {
            *text += line + "\n";
            line = kIndent;
        } else {
            line += ' ';
        }
        line += parameters[i];
    }
    *text += line + "\n";
}

std::string CommandUsageLine(const CommandKeywordDefinition& command) {
    // The extra slot is for the port, which is added below without having a position of its own in
    // the table.
    std::string parameters[kMaxCommandPositions + 1];
    int count = 0;
    for (CommandField field : command.positions) {
        // The first empty position ends the list; whatever stands after it is not read.
        if (field == kFieldNone) {
            break;
        }
        // A field whose bit is in either mask is printed without brackets, so one that is needed
        // only when the command runs still reads as required.
        const bool optional =
            ((command.required | command.required_when_run) & FieldBit(field)) == 0;
        const std::string name = std::string("<") + CommandFieldName(field) + ">";
        parameters[count++] = optional ? "[" + name + "]" : name;
        if (command.rule == CommandRule::kLogin && field == kFieldServer) {
            // An all-digit second parameter is the port.
            parameters[count++] = "[<port>]";
        }
    }
    std::string text;
    AppendWrapped(&text, command.keyword, parameters, count);
    // Brackets describe one parameter at a time and cannot say that one of two must be given, so
    // that rule gets a line of its own.
    if (command.rule == CommandRule::kAnyAssignee) {
        text += std::string(kIndent) + "(at least one of the two users)\n";
    }
    return text;
}

}  // namespace

// The introduction already ends with the "Commands:" heading and a line break, so the entries can
// be appended directly.
std::string CommandLineUsage() {
    std::string text = kIntroduction;
    int32_t count = 0;
    const CommandKeywordDefinition* table = GetCommandKeywordTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        text += CommandUsageLine(table[i]);
    }
    return text;
}

namespace {

// "-name" or "--name", in any letter case.
bool IsProgramOption(const char* argument, const char* name) {
    // An empty argument is turned away here too, because its first character is the terminator.
    if (argument == nullptr || argument[0] != '-') {
        return false;
    }
    // Skips one or two dashes and no more: "---help" leaves "-help", whose five characters fail
    // the length test against "help".
    argument += argument[1] == '-' ? 2 : 1;
    const size_t length = std::strlen(name);
    // Equal lengths make this a match of the whole word, so "--helpme" is refused, and they keep
    // the loop's index inside both strings.
    if (std::strlen(argument) != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // Only the argument is lowered, so name has to be passed in lower case. The cast is needed
        // because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(argument[i])) != name[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsHelpArgument(const char* argument) {
    return IsProgramOption(argument, "help");
}

bool IsVersionArgument(const char* argument) {
    return IsProgramOption(argument, "version");
}
