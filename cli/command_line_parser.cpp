/*
 * Splits the program's arguments or one command-file line into tokens, then groups these into
 * commands with their parameters. ParseArguments takes its tokens as given, while ParseLine cuts
 * them off the line with SplitLine; both append to one token list, which GroupTokens reads from
 * its start. A parser therefore holds one input at a time: without RemoveAll before the next, the
 * earlier commands would be added again.
 */
#include "cli/command_line_parser.h"
#include "foundation/text/owned_records.h"

namespace {

// The set is narrow even when the text is wide. The cast through unsigned char keeps a set
// character above 127 from being sign-extended to a different 16-bit unit.
template <typename Unit>
int32_t FindAnyOf(const Unit* text, int32_t length, const CBrixString& set) {
    const int32_t set_length = set.GetLength();
    const char* chars = static_cast<const char*>(set.GetBuffer());
    for (int32_t i = 0; i < length; ++i) {
        for (int32_t k = 0; k < set_length; ++k) {
            if (text[i] == static_cast<Unit>(static_cast<unsigned char>(chars[k]))) {
                return i;
            }
        }
    }
    return -1;
}

// The position of the next double quote after index 0; -1 for none.
int32_t FindClosingQuote(const CBrixString& text) {
    return text.IsWide() ? text.FindWideChar(u'"', 1) : text.FindAnsiChar('"', 1);
}

void RemoveQuotes(CBrixString& text) {
    if (text.IsWide()) {
        text.ReplaceWide(u"\"", u"");
    } else {
        text.ReplaceAnsi("\"", "");
    }
}

}  // namespace

CCommandLineParserCommandEntry::~CCommandLineParserCommandEntry() {
    DeleteOwnedRecords<CCommandLineParserEntry>(parameters);
}

// The list owns the entry only once AddTail has succeeded; until then it must be deleted here.
// AddToken and AddCommand do the same.
bool CCommandLineParserCommandEntry::AddParameter(const CBrixString& text) {
    CCommandLineParserEntry* entry = new CCommandLineParserEntry(text);
    if (!parameters.AddTail(entry)) {
        delete entry;
        return false;
    }
    return true;
}

CCommandLineParser::CCommandLineParser() : delimiters_(" \"") {}

CCommandLineParser::~CCommandLineParser() {
    RemoveAll();
}

bool CCommandLineParser::ParseArguments(int argc, const char* const* argv) {
    if (argc < 1 || argv == nullptr) {
        return false;
    }
    bool taken = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && AddToken(CBrixString(argv[i]))) {
            taken = true;
        }
    }
    GroupTokens();
    return taken;
}

// By value, because SplitLine eats the line from the front. The first TrimLeft is needed:
// SplitLine expects a quote when the delimiter is at index 0, so a leading blank would end the
// line with no token.
bool CCommandLineParser::ParseLine(CBrixString line) {
    line.TrimLeft();
    if (line.IsEmpty()) {
        return false;
    }
    bool taken = false;
    CBrixString token;
    while (SplitLine(line, &token)) {
        if (AddToken(token)) {
            taken = true;
        }
    }
    // SplitLine stops before an unclosed quote and leaves it on the line.
    unclosed_text_ = line;
    GroupTokens();
    return taken;
}

// Mid takes the first and the last index, both included. In -cmd "a b" c the first delimiter is at
// 4, so the token is characters 0 to 3. After the trim one quote is at 0 and its partner at 4,
// which gives a b and leaves c.
bool CCommandLineParser::SplitLine(CBrixString& line, CBrixString* token) {
    token->Empty();
    if (line.IsEmpty()) {
        return false;
    }
    bool found = true;
    int32_t i = FindFirstDelimiter(line);
    if (i == -1) {
        *token = line;
        line.Empty();
    } else if (i > 0) {
        *token = line.Mid(0, i - 1);
        // The delimiter stays on the line: a blank goes with the trim below, a quote opens the
        // next token. So ab"c d" gives two tokens, ab and c d.
        line = line.Mid(i);
    } else {
        // A quoted token; two quotes together are an empty one. An unclosed
        // quote ends the line.
        const bool quote = line.IsWide() ? line.GetWide()[0] == u'"' : line.GetFirstChar() == '"';
        const int32_t j = quote ? FindClosingQuote(line) : -1;
        found = j > 0;
        if (found) {
            *token = line.Mid(0, j);
            line = line.Mid(j + 1);
        }
    }
    line.TrimLeft();
    RemoveQuotes(*token);
    return found;
}

int32_t CCommandLineParser::FindFirstDelimiter(const CBrixString& text) const {
    if (text.IsEmpty()) {
        return -1;
    }
    if (text.IsWide()) {
        return FindAnyOf(static_cast<const char16_t*>(text.GetBuffer()), text.GetLength(),
                         delimiters_);
    }
    return FindAnyOf(static_cast<const char*>(text.GetBuffer()), text.GetLength(), delimiters_);
}

bool CCommandLineParser::AddToken(const CBrixString& text) {
    CCommandLineParserEntry* entry = new CCommandLineParserEntry(text);
    if (!tokens_.AddTail(entry)) {
        delete entry;
        return false;
    }
    return true;
}

// Quotes are gone by now, so a quoted token that begins with "-" starts a command as well, while a
// lone "-" is a parameter. Parameters are copies, so tokens and commands can be deleted in either
// order.
void CCommandLineParser::GroupTokens() {
    CCommandLineParserCommandEntry* current = nullptr;
    const int32_t count = tokens_.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        auto* token = static_cast<CCommandLineParserEntry*>(tokens_.GetAt(i));
        CBrixString lower = token->text;
        lower.MakeLower();
        const bool dash = lower.GetLength() > 1 && (lower.IsWide() ? lower.GetWide()[0] == u'-'
                                                                   : lower.GetFirstChar() == '-');
        if (dash) {
            // Null when the command could not be stored: the tokens after it then become stray
            // ones instead of joining the command before.
            current = AddCommand(lower.Mid(1));
        } else if (current != nullptr) {
            // Parameters keep their case; only keywords are folded.
            current->AddParameter(token->text);
        } else if (!token->text.IsEmpty()) {
            // An empty argument is a parameter left out, before a command
            // as anywhere: nothing is lost.
            stray_tokens_.push_back(token->text);
        }
    }
}

CCommandLineParserCommandEntry* CCommandLineParser::AddCommand(const CBrixString& name) {
    if (name.IsEmpty()) {
        return nullptr;
    }
    CBrixString lower = name;
    lower.MakeLower();
    auto* command = new CCommandLineParserCommandEntry(lower);
    if (!commands_.AddTail(command)) {
        delete command;
        return nullptr;
    }
    return command;
}

CCommandLineParserCommandEntry* CCommandLineParser::GetCommand(int32_t index) {
    if (index < 0 || index >= commands_.GetCount()) {
        return nullptr;
    }
    return static_cast<CCommandLineParserCommandEntry*>(commands_.GetAt(index));
}

// A position past the end reads the same as a parameter given empty; a caller cannot tell the two
// apart here.
CBrixString CCommandLineParser::GetParameter(CCommandLineParserCommandEntry* command,
                                             int32_t index) {
    if (command == nullptr || index < 0 || index >= command->parameters.GetCount()) {
        return CBrixString();
    }
    return static_cast<CCommandLineParserEntry*>(command->parameters.GetAt(index))->text;
}

void CCommandLineParser::RemoveAll() {
    DeleteOwnedRecords<CCommandLineParserEntry>(tokens_);
    DeleteOwnedRecords<CCommandLineParserCommandEntry>(commands_);
    stray_tokens_.clear();
    unclosed_text_.Empty();
}

namespace {

// Cuts the line before the first occurrence of the marker.
void CutAt(CBrixString& line, const char* marker, const char16_t* wide_marker) {
    if (line.IsEmpty()) {
        return;
    }
    int32_t at = line.IsWide() ? line.FindWide(wide_marker) : line.FindAnsi(marker);
    if (at == 0) {
        line.Empty();
    } else if (at > 0) {
        line.Truncate(at);
    }
}

}  // namespace

// The line -cmd "a//b" becomes -cmd "a, and ParseLine then keeps "a as unclosed text. The trim
// comes last, so the blanks before a comment go too.
void StripCommandFileComment(CBrixString& line) {
    CutAt(line, "#", u"#");
    CutAt(line, "//", u"//");
    line.TrimLeft();
    line.TrimRight();
}
