#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

// Groups the rows of a column view by the value of one column: a line is
// drawn above each row whose text in that column differs (ignoring case)
// from the group it follows.
class CColumnViewSeparatorColumn {
public:
    bool IsEnabled() const { return enabled_; }
    int32_t GetColumn() const { return column_; }
    void Enable(int32_t column) {
        Reset();
        column_ = column;
        enabled_ = true;
    }
    // True when it was enabled.
    bool Disable() {
        Reset();
        const bool was = enabled_;
        enabled_ = false;
        return was;
    }
    // Forgets the group value, at the start of every pass over the rows.
    void Reset() { group_.Empty(); }
    // True when a line goes above a row with this text. The first row of a
    // pass and the row after an empty text start a group without a line.
    bool StartsGroup(const CBrixString& text) {
        if (group_.IsEmpty()) {
            group_ = text;
            return false;
        }
        if (group_.CompareNoCase(text) != 0) {
            group_ = text;
            return true;
        }
        return false;
    }

private:
    bool enabled_ = false;
    int32_t column_ = 0;
    CBrixString group_;
};

// A two-colour line drawn above the row of one entry.
class CColumnViewIndividualSeparatorLine {
public:
    CColumnViewIndividualSeparatorLine(int32_t entryId, ui::COLORREF upper, ui::COLORREF lower)
        : entryId_(entryId), upper_(upper), lower_(lower) {}
    int32_t GetEntryId() const { return entryId_; }
    ui::COLORREF GetUpperColour() const { return upper_; }
    ui::COLORREF GetLowerColour() const { return lower_; }

    static constexpr ui::COLORREF kDefaultUpper = ui::RGB(4, 203, 219);
    static constexpr ui::COLORREF kDefaultLower = ui::RGB(0, 0, 215);

private:
    int32_t entryId_;
    ui::COLORREF upper_;
    ui::COLORREF lower_;
};
