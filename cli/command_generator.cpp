#include "cli/command_generator.h"

#include <climits>
#include <new>
#include <utility>
#include <vector>

#include "cli/command_entry.h"
#include "cli/command_line_parser.h"

namespace {

// Decimal digits read as a port; beyond the int32 range it reads as 0, which
// no port check accepts.
int32_t ReadPort(CBrixString text) {
    const char* digits = text.GetAnsi();
    int64_t value = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX) {
            return 0;
        }
    }
    return static_cast<int32_t>(value);
}

}  // namespace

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
        if (row->rule == CommandRule::kLogin && field == kFieldUserName) {
            // The second parameter is the port when it is all digits.
            CBrixString port = parser->GetParameter(command, next);
            if (!port.IsEmpty() && port.IsAllDigits()) {
                made->SetPort(ReadPort(port));
                ++next;
            }
        }
        made->SetField(field, parser->GetParameter(command, next));
        ++next;
    }
    if (next < command->GetParameterCount()) {
        std::vector<CBrixString> surplus;
        for (int32_t i = next; i < command->GetParameterCount(); ++i) {
            surplus.push_back(parser->GetParameter(command, i));
        }
        made->SetSurplus(next + 1, std::move(surplus));
    }
    *entry = made;
    return made->IsValid() ? kCreationValid : kCreationInvalid;
}
