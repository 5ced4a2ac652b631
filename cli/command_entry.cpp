/*
 * Checks one typed command against its keyword table row and words the reason when it does not
 * hold. The row's bit masks, one bit per field, say which fields are trimmed, unescaped or
 * required, so one loop over the fields serves every command. IsValid rewrites the fields in place
 * before judging them, and GetInvalidCause then reads that state, so IsValid has to run first.
 */
#include "cli/command_entry.h"

#include "cli/failure_cause.h"
#include "foundation/files/folders.h"
#include "transport/network_address.h"

// The row is kept by pointer and read without a null check, so it must be non-null and outlive the
// entry.
CCommandEntryBase::CCommandEntryBase(const CommandKeywordDefinition* definition)
    : definition_(definition) {}

namespace {

// A required parameter of blanks alone names nothing, as an empty one.
bool IsMissing(const CBrixString& text) {
    // Trims a copy, so the field keeps the blanks that were typed.
    CBrixString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    return trimmed.IsEmpty();
}

}  // namespace

bool CCommandEntryBase::Unescape(CBrixString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    bool replaced;
    if (text.IsWide()) {
        // The longer sequence goes first: replacing backslash-n first would turn a literal \r\n
        // into a stray \r followed by a line break.
        replaced = text.ReplaceWide(u"\\r\\n", u"\r\n");
        // The call stands left of || so that it runs even when the first pass replaced something.
        replaced = text.ReplaceWide(u"\\n", u"\r\n") || replaced;
    } else {
        replaced = text.ReplaceAnsi("\\r\\n", "\r\n");
        replaced = text.ReplaceAnsi("\\n", "\r\n") || replaced;
    }
    return replaced;
}

// Trimming comes before unescaping, so a line break made from a trailing literal \n is not there
// yet to be trimmed.
void CCommandEntryBase::Normalize() {
    for (int32_t f = 0; f < kFieldCount; ++f) {
        if ((definition_->trimmed & FieldBit(static_cast<CommandField>(f))) != 0) {
            fields_[f].TrimRight();
        }
    }
    for (int32_t f = 0; f < kFieldCount; ++f) {
        if ((definition_->unescaped & FieldBit(static_cast<CommandField>(f))) != 0) {
            Unescape(fields_[f]);
        }
    }
}

bool CCommandEntryBase::IsValid() {
    if (definition_->trimmed != 0 || definition_->unescaped != 0) {
        Normalize();
    }
    if (!surplus_.empty()) {
        return false;
    }
    for (int32_t f = 0; f < kFieldCount; ++f) {
        if ((definition_->required & FieldBit(static_cast<CommandField>(f))) != 0 &&
            IsMissing(fields_[f])) {
            return false;
        }
    }
    switch (definition_->rule) {
        case CommandRule::kNone:
            return true;
        case CommandRule::kLogin:
            return IsValidPortNumber(port_);
        case CommandRule::kFileExists:
            return FileExists(fields_[kFieldPath]);
        case CommandRule::kAttachmentFile:
            return FileExists(fields_[kFieldFile]);
        case CommandRule::kAnyAssignee:
            return HasField(kFieldAssignedUser) || HasField(kFieldResolutionUser);
    }
    // Reached only by a rule value outside the cases above, which is refused.
    return false;
}

// Assumes IsValid answered false: the rule is not tested again, so a valid login entry would still
// get the port message. Missing parameters are sought in typed order, so the leftmost is named.
std::string CCommandEntryBase::GetInvalidCause() const {
    if (!surplus_.empty()) {
        std::string cause = surplus_.size() == 1
                                ? "parameter " + std::to_string(surplus_first_) + " is"
                                : "parameters from " + std::to_string(surplus_first_) + " on are";
        cause += std::string(" more than -") + definition_->keyword + " takes:";
        for (const CBrixString& text : surplus_) {
            cause += ' ';
            cause += Quoted(text);
        }
        // The usual cause: a text with blanks that lost its quotes.
        return cause + " (a parameter holding blanks goes in double quotes)";
    }
    for (int position = 0; position < kMaxCommandPositions; ++position) {
        const CommandField field = definition_->positions[position];
        if (field == kFieldNone) {
            break;
        }
        if ((definition_->required & FieldBit(field)) != 0 && IsMissing(fields_[field])) {
            // A given port sits after the server and moves later parameters up by one: the field
            // at index 1 is reported as parameter 3, or as 2 without a port.
            const int shift = port_given_ && field != kFieldServer ? 1 : 0;
            return "parameter " + std::to_string(position + 1 + shift) + " (" +
                   CommandFieldName(field) + ") is missing";
        }
    }
    switch (definition_->rule) {
        case CommandRule::kLogin:
            return "port " + std::to_string(port_) + " is not from 2 to 65534";
        case CommandRule::kFileExists:
            return "no file " + Quoted(fields_[kFieldPath]);
        case CommandRule::kAttachmentFile:
            return "no file " + Quoted(fields_[kFieldFile]);
        case CommandRule::kAnyAssignee:
            return "parameter " +
                   std::to_string(CommandFieldPosition(*definition_, kFieldAssignedUser)) + " or " +
                   std::to_string(CommandFieldPosition(*definition_, kFieldResolutionUser)) + " (" +
                   CommandFieldName(kFieldAssignedUser) + " or " +
                   CommandFieldName(kFieldResolutionUser) + ") is needed";
        case CommandRule::kNone:
            break;
    }
    return "the parameters are not valid";
}

const CBrixString& CCommandEntryBase::GetField(CommandField field) const {
    // Shared by all entries, so an out-of-range field still yields a reference that stays valid.
    static const CBrixString kEmpty;
    if (field < 0 || field >= kFieldCount) {
        return kEmpty;
    }
    return fields_[field];
}

void CCommandEntryBase::SetField(CommandField field, const CBrixString& text) {
    // A field out of range is dropped without a sign to the caller.
    if (field >= 0 && field < kFieldCount) {
        fields_[field] = text;
    }
}
