/*
 * Turns one parsed command into a typed entry: the keyword selects a table row, and the row's
 * positions say which field each parameter fills. One running index consumes the parameters from
 * left to right, and those left over go to the entry as surplus. The finished entry passes to the
 * caller even when its own check rejects it.
 */
#include "cli/command_generator.h"

#include <climits>
#include <new>
#include <utility>
#include <vector>

#include "cli/command_entry.h"
#include "cli/command_line_parser.h"
#include "foundation/text/number_text.h"

int32_t CCommandGenerator::GetCommandType(const CBrixString& keyword) {
    CBrixString lower = keyword;
    lower.MakeLower();
    if (lower.IsEmpty()) {
        return kCommandNone;
    }
    const CommandKeywordDefinition* row = FindCommandKeyword(lower.GetAnsi());
    return row == nullptr ? kCommandNone : row->type;
}

int32_t CCommandGenerator::CreateCommandEntry(int32_t index, CCommandLineParser* parser,
                                              CCommandEntryBase** entry) {
    *entry = nullptr;
    CCommandLineParserCommandEntry* command =
        parser == nullptr ? nullptr : parser->GetCommand(index);
    if (command == nullptr || command->name.IsEmpty()) {
        return kCreationNoCommand;
    }
    const CommandKeywordDefinition* row = FindCommandDefinition(GetCommandType(command->name));
    if (row == nullptr) {
        return kCreationUnknownKeyword;
    }
    auto* made = new (std::nothrow) CCommandEntryBase(row);
    if (made == nullptr) {
        return kCreationNoCommand;
    }
    int32_t next = 0;
    for (int position = 0; position < kMaxCommandPositions; ++position) {
        CommandField field = row->positions[position];
        if (field == kFieldNone) {
            break;
        }
        // For login srv 8080 bob pw, 8080 becomes the port and next moves on to bob, who fills the
        // user name. An all-digit user name therefore needs a port before it.
        if (row->rule == CommandRule::kLogin && field == kFieldUserName) {
            // The second parameter is the port when it is all digits.
            CBrixString port = parser->GetParameter(command, next);
            if (!port.IsEmpty() && port.IsAllDigits()) {
                // Beyond the int32 range it reads as 0, which no port check
                // accepts.
                int64_t number = 0;
                made->SetPort(ReadWholeNumber(port.GetAnsi(), INT32_MAX, &number)
                                  ? static_cast<int32_t>(number)
                                  : 0);
                ++next;
            }
        }
        made->SetField(field, parser->GetParameter(command, next));
        ++next;
    }
    // next advances for each position, filled or not. After deleterelease P R x it is 2, so x goes
    // in as surplus starting at parameter 3, counted from 1.
    if (next < command->GetParameterCount()) {
        std::vector<CBrixString> surplus;
        for (int32_t i = next; i < command->GetParameterCount(); ++i) {
            surplus.push_back(parser->GetParameter(command, i));
        }
        made->SetSurplus(next + 1, std::move(surplus));
    }
    *entry = made;
    // *entry is set before this check, so an invalid entry still reaches the caller.
    return made->IsValid() ? kCreationValid : kCreationInvalid;
}
