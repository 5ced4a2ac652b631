/*
 * Runs a parser's commands one after another: each is made into an entry, executed over the
 * owner's connection and reported, and a failure does not stop those after it. A command file
 * sends each line through the same RunCommands on a parser of its own, so calls can nest. Nested
 * calls share the cause, the progress texts and the failure count; each command therefore starts
 * with the texts cleared, and RunCommandFile sets its summary cause only after its lines have run.
 */
#include "cli/command_processor.h"

#include <memory>
#include <string>

#include "cli/command_entry.h"
#include "cli/command_line_interface.h"
#include "cli/command_line_parser.h"
#include "cli/console_report.h"
#include "cli/failure_cause.h"
#include "foundation/files/folders.h"
#include "foundation/files/text_file_manager.h"
#include "foundation/text/utf8.h"

namespace {

// Command-file lines of UTF-16 files are handled as UTF-8, like arguments,
// so that no character is lost on the way to the server.
CBrixString ToUtf8(CBrixString text) {
    if (!text.IsWide() || text.IsEmpty()) {
        return text;
    }
    const int32_t units = text.GetLength();
    // A UTF-16 unit needs at most 3 bytes, and a surrogate pair takes 4 for its 2 units. Two units
    // thus get 6 bytes, and length tells how many were used.
    std::string bytes(static_cast<size_t>(units) * 3, '\0');
    size_t length = EncodeUtf8(text.GetWide(), static_cast<size_t>(units), bytes.data());
    CBrixString utf8;
    utf8.AssignBytes(bytes.data(), static_cast<int32_t>(length), false);
    return utf8;
}

}  // namespace

// Only keeps the pointer: the owner constructs its client after this member, so the client must
// not be used yet.
CCommandProcessor::CCommandProcessor(CCommandLineInterface* owner) : owner_(owner) {}

CCommandProcessor::~CCommandProcessor() = default;

CCommandClientInterface* CCommandProcessor::GetClientInterface() {
    return owner_ == nullptr ? nullptr : &owner_->client;
}

bool CCommandProcessor::RunCommands(CCommandLineParser* parser) {
    CCommandClientInterface* client = GetClientInterface();
    if (parser == nullptr || parser->GetCommandCount() < 1 || client == nullptr) {
        return false;
    }
    bool all_succeeded = true;
    // The count is read anew each time: a command file runs on its own parser.
    for (int32_t index = 0; index < parser->GetCommandCount(); ++index) {
        cause_.clear();
        progress_.clear();
        progress_if_cut_.clear();
        CCommandEntryBase* made = nullptr;
        int32_t created = generator_.CreateCommandEntry(index, parser, &made);
        // Owned from here whatever the result, since an invalid command can still come with an
        // entry, which words its cause.
        std::unique_ptr<CCommandEntryBase> entry(made);
        CCommandLineParserCommandEntry* command = parser->GetCommand(index);
        const CBrixString name = command == nullptr ? CBrixString() : command->name;
        // Read before the command runs, to tell a connection lost on the way from one that was
        // never there.
        const bool was_connected = client->IsConnected();
        int32_t reason = 0;
        if (created != kCreationValid) {
            reason = ReasonForCreationResult(created);
            cause_ = CreationFailureCause(created, name, entry.get());
        } else {
            int32_t executed = ExecuteCommand(entry.get());
            if (executed != kExecuteSuccess) {
                reason = ReasonForExecutionResult(executed);
            }
        }
        const bool failed = reason != 0;
        const int32_t type = entry == nullptr ? kCommandNone : entry->GetCommandType();
        // These can end or replace the connection themselves, so finding it gone after them does
        // not count as a loss.
        const bool connection_command =
            type == kCommandLogin || type == kCommandLogout || type == kCommandFile;
        // The missing log-in replaces the reason set above; the cause text stays as it was.
        if (failed && entry != nullptr && !client->IsLoggedIn() && type != kCommandLogin &&
            type != kCommandLogout) {
            reason = kTextNotLoggedIn;
        }
        const bool cut = failed && was_connected && !client->IsConnected() && !connection_command;
        if (cut) {
            // A lookup or request that failed on the way says less than this.
            cause_ = "the connection to the server was lost";
        }
        entry.reset();
        CBrixString line = FormatCommandResultLine(name, reason);
        if (!line.IsEmpty()) {
            WriteConsoleLine(line);
        }
        if (failed) {
            all_succeeded = false;
            // Counts across nested command files: one failing command in a file adds 1, and the
            // "cmd" that ran the file adds another when it fails in turn.
            ++failed_commands_;
            std::string cause = cause_.empty() ? "the command failed" : cause_;
            const std::string& progress = cut ? progress_if_cut_ : progress_;
            if (!progress.empty()) {
                cause += "; " + progress;
            }
            WriteFailureCause(name, cause);
        }
        // A command file's commands leave nothing to the command that ran it.
        progress_.clear();
        progress_if_cut_.clear();
    }
    return all_succeeded;
}

bool CCommandProcessor::RunCommandFile(const CBrixString& path) {
    if (path.IsEmpty() || !FileExists(path)) {
        cause_ = "no file " + Quoted(path);
        return false;
    }
    CBrixString native = path;
    platform::FileIdentity identity;
    // Files are compared by identity, not by the text of the path. While A runs B the list is A,
    // B, so B naming A is refused. A may name B twice in a row, as B is taken off in between.
    if (!platform::GetFileIdentity(native.GetAnsi(), &identity)) {
        cause_ = "cannot read " + Quoted(path);
        return false;
    }
    for (const platform::FileIdentity& running : running_files_) {
        if (running == identity) {
            // The file is already being run: running it again would never end.
            cause_ = Quoted(path) + " is running already (a command file cannot run itself)";
            return false;
        }
    }
    CReadOnlyTextFileManager file;
    if (file.LoadFile(path) != kTextFileOk) {
        cause_ = "cannot read " + Quoted(path);
        return false;
    }
    // Added only after the load, so the returns above leave the list as it was. A return placed
    // between here and pop_back would leave the file marked as running.
    running_files_.push_back(identity);
    CCommandLineParser parser;
    parser.SetOwner(owner_);
    int32_t lines_run = 0;
    int32_t lines_failed = 0;
    for (int32_t i = 0; i < file.GetLineCount(); ++i) {
        CReadOnlyTextFileLineEntry* line_entry = file.GetLine(i);
        CBrixString line = line_entry == nullptr ? CBrixString() : ToUtf8(line_entry->GetText());
        if (!line.IsEmpty()) {
            StripCommandFileComment(line);
        }
        if (!line.IsEmpty()) {
            // Faulty lines count too. A line of three plain commands of which two fail adds 1 to
            // lines_failed but 2 to failed_commands_.
            ++lines_run;
            parser.ParseLine(line);
            // A line that holds more than its commands takes is not run:
            // run without the rest, it would do less than it was told.
            std::string fault;
            // The first fault that fits is told: a line reading just logout has a stray word and
            // no command, and is reported as holding no command.
            if (!parser.GetUnclosedText().IsEmpty()) {
                fault = UnclosedQuoteCause(parser.GetUnclosedText());
            } else if (parser.GetCommandCount() == 0) {
                fault = "no command (a command starts with \"-\")";
            } else if (!parser.GetStrayTokens().empty()) {
                fault = StrayTokensCause(parser.GetStrayTokens());
            }
            if (!fault.empty()) {
                ++lines_failed;
                WriteFailureCause("cmd",
                                  Quoted(path) + " line " + std::to_string(i + 1) + ": " + fault);
            } else if (!RunCommands(&parser)) {
                ++lines_failed;
            }
        }
        // One parser serves all the lines; without this the next ParseLine would group this line's
        // tokens again and its commands would run twice.
        parser.RemoveAll();
    }
    running_files_.pop_back();
    file.Close();
    // A file of nothing but blank lines and comments counts as a failure.
    if (lines_run == 0) {
        cause_ = Quoted(path) + " holds no command";
        return false;
    }
    if (lines_failed > 0) {
        cause_ = std::to_string(lines_failed) + " of " + std::to_string(lines_run) +
                 (lines_run == 1 ? " line" : " lines") + " of " + Quoted(path) + " failed";
        return false;
    }
    return true;
}

std::string CCommandProcessor::CreationFailureCause(int32_t created, const CBrixString& name,
                                                    const CCommandEntryBase* entry) {
    // An invalid command that came without an entry gets the general text at the end.
    if (created == kCreationInvalid && entry != nullptr) {
        return entry->GetInvalidCause();
    }
    if (created == kCreationUnknownKeyword) {
        CBrixString keyword = name;
        return std::string("no command -") + keyword.GetAnsi() +
               " (KVCommandLine --help lists them)";
    }
    return "the command could not be made";
}
