#include "cli/command_processor.h"

#include <memory>
#include <string>

#include "cli/command_entry.h"
#include "cli/command_line_interface.h"
#include "cli/command_line_parser.h"
#include "cli/console_report.h"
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
    std::string bytes(static_cast<size_t>(units) * 3, '\0');
    size_t length = EncodeUtf8(text.GetWide(), static_cast<size_t>(units), bytes.data());
    CBrixString utf8;
    utf8.AssignBytes(bytes.data(), static_cast<int32_t>(length), false);
    return utf8;
}

}  // namespace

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
    bool result = true;
    // The count is read anew each time: a command file runs on its own parser.
    for (int32_t index = 0; index < parser->GetCommandCount(); ++index) {
        CCommandEntryBase* made = nullptr;
        int32_t created = generator_.CreateCommandEntry(index, parser, &made);
        std::unique_ptr<CCommandEntryBase> entry(made);
        int32_t reason = 0;
        if (created != kCreationValid) {
            reason = ReasonForCreationResult(created);
        } else {
            int32_t executed = ExecuteCommand(entry.get());
            if (executed != kExecuteSuccess) {
                reason = ReasonForExecutionResult(executed);
            }
        }
        result = reason == 0;
        if (!result && entry != nullptr && !client->IsLoggedIn() &&
            entry->GetCommandType() != kCommandLogin && entry->GetCommandType() != kCommandLogout) {
            reason = kTextNotLoggedIn;
        }
        entry.reset();
        CCommandLineParserCommandEntry* command = parser->GetCommand(index);
        CBrixString line =
            FormatCommandResultLine(command == nullptr ? CBrixString() : command->name, reason);
        if (!line.IsEmpty()) {
            WriteConsoleLine(line);
        }
    }
    return result;
}

bool CCommandProcessor::RunCommandFile(const CBrixString& path) {
    if (path.IsEmpty() || !FileExists(path)) {
        return false;
    }
    CBrixString native = path;
    platform::FileIdentity identity;
    if (!platform::GetFileIdentity(native.GetAnsi(), &identity)) {
        return false;
    }
    for (const platform::FileIdentity& running : running_files_) {
        if (running == identity) {
            // The file is already being run: running it again would never end.
            return false;
        }
    }
    CReadOnlyTextFileManager file;
    if (file.LoadFile(path) != kTextFileOk || file.GetLineCount() < 1) {
        return false;
    }
    running_files_.push_back(identity);
    CCommandLineParser parser;
    parser.SetOwner(owner_);
    bool result = false;
    for (int32_t i = 0; i < file.GetLineCount(); ++i) {
        CReadOnlyTextFileLineEntry* line_entry = file.GetLine(i);
        CBrixString line = line_entry == nullptr ? CBrixString() : ToUtf8(line_entry->GetText());
        if (!line.IsEmpty()) {
            StripCommandFileComment(line);
        }
        if (!line.IsEmpty()) {
            parser.ParseLine(line);
            if (parser.GetCommandCount() > 0 && RunCommands(&parser)) {
                result = true;
            }
        }
        parser.RemoveAll();
    }
    running_files_.pop_back();
    file.Close();
    return result;
}
