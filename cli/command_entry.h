#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_keyword_table.h"
#include "foundation/text/brix_string.h"

// One typed command, filled from a command's positional parameters. Which
// fields it uses, which are required and how they are normalised comes from
// its row of the keyword table; fields a command does not use stay empty.
class CCommandEntryBase {
public:
    explicit CCommandEntryBase(const CommandKeywordDefinition* definition);
    virtual ~CCommandEntryBase() = default;
    CCommandEntryBase(const CCommandEntryBase&) = delete;
    CCommandEntryBase& operator=(const CCommandEntryBase&) = delete;

    // Replaces every literal backslash-r-backslash-n, then every literal
    // backslash-n, by a carriage return and a line feed (lower-case letters
    // only); true when anything was replaced.
    virtual bool Unescape(CBrixString& text);
    // Normalises the fields, then checks the required fields and the row's
    // rule.
    virtual bool IsValid();
    // Right-trims the row's trimmed fields and unescapes its long texts;
    // leading blanks stay. Nothing for rows that name no normalising.
    virtual void Normalize();

    int32_t GetCommandType() const { return definition_->type; }
    const CommandKeywordDefinition* GetDefinition() const { return definition_; }

    const CBrixString& GetField(CommandField field) const;
    void SetField(CommandField field, const CBrixString& text);
    bool HasField(CommandField field) const { return !GetField(field).IsEmpty(); }

    // Parameters past the command's last position, the first of them at
    // position first (counted from 1). Any makes the entry invalid: taking
    // the command without them would store less than it was told.
    void SetSurplus(int32_t first, std::vector<CBrixString> texts) {
        surplus_first_ = first;
        surplus_ = std::move(texts);
    }

    // Why IsValid answered false: the parameters left over, else the first
    // required parameter that is missing ("parameter 4 (priority) is
    // missing"), else the rule that failed.
    std::string GetInvalidCause() const;

    int32_t GetPort() const { return port_; }
    // The port given as a parameter ("login" then has one position more).
    void SetPort(int32_t port) {
        port_ = port;
        port_given_ = true;
    }

private:
    const CommandKeywordDefinition* definition_;
    CBrixString fields_[kFieldCount];
    int32_t port_ = kDefaultServerPort;
    bool port_given_ = false;
    int32_t surplus_first_ = 0;
    std::vector<CBrixString> surplus_;
};
