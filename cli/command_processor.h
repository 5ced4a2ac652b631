#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_generator.h"
#include "foundation/text/brix_string.h"
#include "platform/private_file.h"

class CBrixList;
class CCommandClientInterface;
class CCommandEntryBase;
class CCommandLineInterface;
class CCommandLineParser;
class CClientDataConversationDocument;
class CClientDataConversationGroup;
class CClientDataSprintDefinition;

// Runs commands: makes each command's entry, executes it against the server
// through the owner's client connection and reports one line per command.
// The name resolvers turn the texts of the commands into ids; every
// resolution asks the server anew.
// Told before a group of a path is asked for: the paths made so far and the
// path of the group to make.
using GroupMakeNotice =
    std::function<void(const std::vector<CBrixString>& made, const CBrixString& next)>;

class CCommandProcessor {
public:
    explicit CCommandProcessor(CCommandLineInterface* owner);
    virtual ~CCommandProcessor();
    CCommandProcessor(const CCommandProcessor&) = delete;
    CCommandProcessor& operator=(const CCommandProcessor&) = delete;

    // Runs every command of the parser in order, one report line each, and
    // for each failure its cause on standard error; true when every command
    // succeeded.
    bool RunCommands(CCommandLineParser* parser);
    // Runs each line of a command file; true when every line that holds
    // something but comments ran without a failure. A file already being run
    // (named again by itself or by a file it runs) is refused; the cause of
    // a failure says how many lines failed.
    bool RunCommandFile(const CBrixString& path);
    // Executes one valid entry; the result codes of console_report.h. A
    // failure leaves its cause for RunCommands (SetFailureCause).
    int32_t ExecuteCommand(CCommandEntryBase* entry);

    // Why the command being run failed, in words for standard error.
    void SetFailureCause(std::string cause) { cause_ = std::move(cause); }
    // What the command being run has stored so far, as its replies confirmed,
    // and what it has not done ("the sprint "S" was added but its users were
    // not set"); cut: the same should the connection be lost before the next
    // reply, which names the request in flight as not known ("... but whether
    // "bob" joined it is not known"). Its requests are no transaction, so a
    // command cut or refused after its first change says what it left.
    void SetProgress(std::string stored, std::string cut) {
        progress_ = std::move(stored);
        progress_if_cut_ = std::move(cut);
    }
    // Whether the command being run has told its steps.
    bool HasProgress() const { return !progress_.empty() || !progress_if_cut_.empty(); }
    // The commands that failed so far, those of command files included.
    int32_t GetFailedCount() const { return failed_commands_; }

    CCommandClientInterface* GetClientInterface();
    CCommandGenerator& GetGenerator() { return generator_; }

    // ---- Name resolution ----
    // An id, or below 0 for no one record: not found, named twice, or not
    // answered (name_match.h); false: not found.
    int64_t ResolveProductId(const CBrixString& name, bool active_only);
    // With description given, the release's description goes there.
    int64_t ResolveProductReleaseId(int64_t product_id, const CBrixString& name, bool active_only,
                                    CBrixString* description = nullptr);
    int64_t ResolveProductDefinitionId(int64_t product_id, int64_t release_id,
                                       int64_t child_product_id, int64_t child_release_id);
    int64_t ResolveItemTypeId(int64_t product_id, const CBrixString& name);
    int64_t ResolveItemPriorityId(const CBrixString& name);
    int64_t ResolveItemCategoryId(const CBrixString& name);
    int64_t ResolveUserId(const CBrixString& name);
    int64_t ResolveItemId(int64_t product_id, int64_t release_id, int64_t item_type_id,
                          const CBrixString& summary);
    int64_t ResolveSprintId(int64_t product_id, int64_t release_id, const CBrixString& name,
                            CClientDataSprintDefinition* sprint);
    bool IsItemLinked(int64_t item_id, int64_t other_item_id);
    int64_t ResolveAttachmentId(int64_t item_id, const CBrixString& name);
    int64_t ResolveConversationTopicId(int64_t group_id, const CBrixString& title,
                                       CClientDataConversationDocument* document);
    // Walks the path from the top level. With make_missing the groups
    // missing on the way are made (without product or description), and -1
    // says one could not be; made (when given) receives the path of each
    // group made, in order, and before_make (when given) is told before each
    // is asked for, with the paths made so far and the path to make. Without,
    // -1 says one is missing and group (when given) receives the record of
    // the group found. Nothing is made for a path with a blank level, nor at
    // a level whose name two groups carry or whose listing went unanswered.
    int64_t ResolveConversationGroupId(const CBrixString& path, bool make_missing,
                                       CClientDataConversationGroup* group = nullptr,
                                       std::vector<CBrixString>* made = nullptr,
                                       const GroupMakeNotice& before_make = nullptr);
    int64_t AddConversationGroupPath(int64_t parent_id, int64_t product_id, const CBrixString& name,
                                     const CBrixString& description);
    CBrixString MakeUniqueAttachmentName(int64_t item_id, const CBrixString& name);
    bool ListContainsText(const CBrixString& text, CBrixList& attachments);

private:
    static std::string CreationFailureCause(int32_t created, const CBrixString& name,
                                            const CCommandEntryBase* entry);

    CCommandLineInterface* owner_;
    CCommandGenerator generator_;
    // The command files being run, outermost first.
    std::vector<platform::FileIdentity> running_files_;
    std::string cause_;
    std::string progress_;
    std::string progress_if_cut_;
    int32_t failed_commands_ = 0;
};
