#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CCommandLineInterface;

// One raw token of a command line or a command-file line.
class CCommandLineParserEntry {
public:
    explicit CCommandLineParserEntry(const CBrixString& text) : text(text) {}
    virtual ~CCommandLineParserEntry() = default;

    CBrixString text;
};

// One command: its keyword in lower case without the leading "-", and its
// positional parameters in the order given.
class CCommandLineParserCommandEntry {
public:
    explicit CCommandLineParserCommandEntry(const CBrixString& name) : name(name) {}
    virtual ~CCommandLineParserCommandEntry();
    CCommandLineParserCommandEntry(const CCommandLineParserCommandEntry&) = delete;
    CCommandLineParserCommandEntry& operator=(const CCommandLineParserCommandEntry&) = delete;

    // Appends a copy; an empty text is a parameter left out, which keeps
    // the positions of those after it.
    bool AddParameter(const CBrixString& text);
    int32_t GetParameterCount() const { return parameters.GetCount(); }

    CBrixString name;
    CBrixList parameters;  // owned CCommandLineParserEntry
};

// Turns the program's arguments, or one command-file line, into commands.
// Blanks separate tokens; a token that starts with a double quote runs to the
// next double quote and may hold blanks ("" is an empty one); a token longer
// than one character that starts with "-" starts a command, and the tokens
// after it are its parameters. An empty parameter keeps its position: it is
// an optional one left out. Tokens before the first command and an unclosed
// quote are kept aside as the line's faults: running the line without them
// would do less than it was told.
class CCommandLineParser {
public:
    CCommandLineParser();
    virtual ~CCommandLineParser();
    CCommandLineParser(const CCommandLineParser&) = delete;
    CCommandLineParser& operator=(const CCommandLineParser&) = delete;

    // Every argument after the program's own name is one token, exactly as
    // the system split them. True when a token was taken.
    bool ParseArguments(int argc, const char* const* argv);
    // Tokenises one command-file line; true when a token was taken. An
    // unclosed quote ends the line there, and the rest from it is kept.
    bool ParseLine(CBrixString line);
    // Removes the next token from the front of line into token; false when
    // there is none (an empty line, or an unclosed quote).
    bool SplitLine(CBrixString& line, CBrixString* token);
    // Index of the first blank or double quote; -1 for none or empty text.
    int32_t FindFirstDelimiter(const CBrixString& text) const;
    bool AddToken(const CBrixString& text);
    void GroupTokens();
    CCommandLineParserCommandEntry* AddCommand(const CBrixString& name);
    CCommandLineParserCommandEntry* GetCommand(int32_t index);
    CBrixString GetParameter(CCommandLineParserCommandEntry* command, int32_t index);
    int32_t GetCommandCount() const { return commands_.GetCount(); }
    void RemoveAll();

    // The tokens before the first command, in order.
    const std::vector<CBrixString>& GetStrayTokens() const { return stray_tokens_; }
    // The rest of a line from a double quote that no other one closes;
    // empty when every quote was closed.
    const CBrixString& GetUnclosedText() const { return unclosed_text_; }

    void SetOwner(CCommandLineInterface* owner) { owner_ = owner; }
    CCommandLineInterface* GetOwner() const { return owner_; }

private:
    CCommandLineInterface* owner_ = nullptr;
    CBrixList tokens_;  // owned CCommandLineParserEntry
    CBrixString delimiters_;
    CBrixList commands_;  // owned CCommandLineParserCommandEntry
    std::vector<CBrixString> stray_tokens_;
    CBrixString unclosed_text_;
};

// Cuts a command-file line at its first "#", then at its first "//", and
// trims both ends. The markers count anywhere, inside quotes too.
void StripCommandFileComment(CBrixString& line);
