#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"

class CSortManager;

// One run of a sort key: kind 0 text, 1 number.
class CColumnTextSortContextElementBase {
public:
    explicit CColumnTextSortContextElementBase(int kind) : kind_(kind) {}
    virtual ~CColumnTextSortContextElementBase() = default;
    int GetKind() const { return kind_; }

private:
    int kind_;
};

class CColumnTextSortContextElementText : public CColumnTextSortContextElementBase {
public:
    explicit CColumnTextSortContextElementText(const CBrixString& text)
        : CColumnTextSortContextElementBase(0), text_(text) {}
    const CBrixString& GetText() const { return text_; }

private:
    CBrixString text_;
};

class CColumnTextSortContextElementNumber : public CColumnTextSortContextElementBase {
public:
    explicit CColumnTextSortContextElementNumber(int64_t value)
        : CColumnTextSortContextElementBase(1), value_(value) {}
    int64_t GetValue() const { return value_; }

private:
    int64_t value_;
};

// The sort key of a text: the text cut into runs of digits and of other
// characters, so that numbers inside texts compare by value ("item9" before
// "item10") and letters without regard to case. A key may instead be a
// date, which compares by its time only.
class CColumnTextSortContext {
public:
    CColumnTextSortContext();
    virtual ~CColumnTextSortContext();
    CColumnTextSortContext(const CColumnTextSortContext&) = delete;
    CColumnTextSortContext& operator=(const CColumnTextSortContext&) = delete;

    // Rebuilds the runs from the text; true when the key has an element.
    bool SetText(const CBrixString& text);
    // Negative, 0 or positive. Keys without elements sort first; a number
    // run sorts before a text run at the same place; a key that is a prefix
    // of the other sorts first.
    int Compare(const CColumnTextSortContext& other) const;
    // Deletes the runs; true when there were any.
    bool Clear();
    // Back to a text key: no runs, not a date, time = now.
    void ClearKey();

    // Makes this a date key comparing by the given time.
    void SetDate(int64_t time);
    bool IsDate() const { return isDate_; }
    int64_t GetTime() const { return time_; }
    bool HasNumber() const { return hasNumber_; }
    int32_t GetElementCount() const { return static_cast<int32_t>(elements_.size()); }
    const CColumnTextSortContextElementBase* GetElement(int32_t index) const;

private:
    bool AddRun(const CBrixString& text, int32_t start, int32_t end, bool number);

    int64_t time_;
    std::vector<std::unique_ptr<CColumnTextSortContextElementBase>> elements_;
    bool hasNumber_ = false;
    bool isDate_ = false;
};

// A key that stands for a caller's record, so arbitrary records can be
// sorted by a text with CSortManager::UseDefaultCompare.
class CSortManagerElementListSortEntry : public CColumnTextSortContext {
public:
    CSortManagerElementListSortEntry(CSortManager* manager = nullptr, void* record = nullptr)
        : manager_(manager), record_(record) {}
    bool SetSortText(const CBrixString& text) { return SetText(text); }
    void SetManager(CSortManager* manager) { manager_ = manager; }
    CSortManager* GetManager() const { return manager_; }
    void SetRecord(void* record) { record_ = record; }
    void* GetRecord() const { return record_; }

private:
    CSortManager* manager_;
    void* record_;
};
