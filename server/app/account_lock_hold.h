#pragma once

// Holds an account manager's lock (its Lock and Unlock) for a scope, for
// the reads that must see several entries at one moment.
template <class Manager>
class CAccountLockHold {
public:
    explicit CAccountLockHold(Manager& manager) : manager_(manager) { manager_.Lock(); }
    ~CAccountLockHold() { manager_.Unlock(); }
    CAccountLockHold(const CAccountLockHold&) = delete;
    CAccountLockHold& operator=(const CAccountLockHold&) = delete;

private:
    Manager& manager_;
};
