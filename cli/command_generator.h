#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CCommandEntryBase;
class CCommandLineParser;

// Results of CreateCommandEntry.
enum CommandCreationResult : int32_t {
    kCreationValid = 0,           // entry made and valid
    kCreationInvalid = 1,         // entry made, its parameters are not valid
    kCreationUnknownKeyword = 2,  // no entry
    kCreationNoCommand = 3,       // no entry
};

// Makes typed command entries from the parser's commands.
class CCommandGenerator {
public:
    CCommandGenerator() = default;
    virtual ~CCommandGenerator() = default;

    // The command type whose keyword equals the lower-cased text; 0 for none.
    int32_t GetCommandType(const CBrixString& keyword);
    // The entry of the command at the index, filled from its parameters. For
    // results 0 and 1 *entry receives it and the caller deletes it; otherwise
    // *entry is null.
    int32_t CreateCommandEntry(int32_t index, CCommandLineParser* parser,
                               CCommandEntryBase** entry);
};
