#pragma once

#include <string>

// A time of day as a user types it into a time field: hours and minutes with
// or without a colon ("930", "9:30", "0930", "21:30"), then am or pm when
// wanted ("930p", "9:30 PM"), letters in either case, blanks before am or
// pm. Hours run from 1 to 23, or to 12 before am or pm; "12" without am or
// pm is the hour after midnight, as with am.
enum class ETypedTimeState {
    kInvalid,     // no more typing makes it a time
    kIncomplete,  // the start of a time ("9", "9:3", "" too)
    kComplete,    // a time (more typing may still make another: "930", "9305")
};

struct TypedTime {
    ETypedTimeState state = ETypedTimeState::kInvalid;
    int hour = 0;  // 0 to 23, for a complete time
    int minute = 0;
};

TypedTime ReadTypedTime(const std::string& text);

// Whether the text has a time's shape: up to four digits, or one or two
// with a colon and up to two more, then blanks and the start of am or pm
// after digits. A field takes every key that keeps this shape, so an
// impossible time ("25:99") stays as typed for OK to refuse, never reduced
// to another time by the keys it dropped ("259").
bool IsTimeShapedText(const std::string& text);
