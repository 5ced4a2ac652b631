#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/edit.h"

// A time-of-day field: the user types hours, minutes and am or pm ("930p",
// "1215a", "1330"; ReadTypedTime), and only what has a time's shape is
// taken (IsTimeShapedText); Enter (or the dialog's OK) reads the text into
// the stored time, which is kept as a UTC file time.
class CTimeSelectionTimePick : public ui::Edit {
public:
    CTimeSelectionTimePick();

    bool CreateControl(ui::Window* parent, int32_t id, uint32_t style, const ui::Rect& rect,
                       const CBrixString& text) override;

    // Called after the typed time was read.
    virtual void OnTimeChanged() {}

    // Local time of day in; false (stored time unchanged) when it cannot be
    // converted.
    bool SetTimeOfDay(const SYSTEMTIME& local);
    // The stored time in local time, seconds and milliseconds 0.
    bool GetTimeOfDay(SYSTEMTIME* local) const;
    void ShowTime();
    void UpdateText() { ShowTime(); }
    // Reads the text, shows the stored time and tells OnTimeChanged.
    bool Refresh();
    // True when the text held a valid time, which is then stored.
    bool ParseText();
    // Whether the text shown is a whole time, which ParseText would take.
    bool HoldsTime() const;
    // Whether the field takes text the user typed or pasted: text with a
    // time's shape, possible or not, so that what is typed is what OK reads.
    static bool AcceptsTypedText(const CBrixString& text);

    int64_t GetTime() const { return time_; }
    void SetTime(int64_t time) { time_ = time; }

    bool PreTranslateKey(const ui::KeyMessage& key) override;

private:
    int64_t time_;
};
