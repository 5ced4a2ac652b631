#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "foundation/sync/brix_event.h"

// Owns one worker thread. Start runs Run on a new thread; Stop clears the run
// flag and waits for the thread to end. Run must watch IsRunning and return
// once it is clear; a subclass whose Run sleeps in a wait of its own wakes it
// before calling Stop. A subclass must stop its thread in its own destructor:
// by the time the base destructor runs, the overridden Run is gone.
class CCommThreadedExecutor {
public:
    CCommThreadedExecutor();
    virtual ~CCommThreadedExecutor();
    CCommThreadedExecutor(const CCommThreadedExecutor&) = delete;
    CCommThreadedExecutor& operator=(const CCommThreadedExecutor&) = delete;

    // Stops a running thread first, then starts a new one and waits until it
    // runs. False when the thread cannot be made.
    virtual bool Start();
    // Clears the run flag and waits without time-out for the thread. False
    // when no thread had started, or when called on the executor's own thread
    // (which could never wait for itself).
    virtual bool Stop();
    // The thread body; the base has nothing to do.
    virtual bool Run() { return false; }
    // Called on the thread after Run returns.
    virtual bool OnThreadExit() { return false; }
    virtual bool WaitForExit();
    virtual bool WaitForStart();

    bool IsRunning() const { return run_; }
    bool HasStarted() const { return started_; }
    // What the last Run returned.
    bool GetResult() const { return result_; }
    bool IsOwnThread() const;

protected:
    using ThreadBody = bool (*)(CCommThreadedExecutor* executor);

    void ClearRunFlag() { run_ = false; }
    // Start with a fixed body in place of Run: for a thread started from a
    // constructor, which must not dispatch through the object while the
    // constructors of its subclasses are still writing it.
    bool StartThread(ThreadBody body);

private:
    static void ThreadProc(CCommThreadedExecutor* executor, ThreadBody body);
    void ResetFields();

    std::thread thread_;
    CBrixEvent start_event_;
    CBrixEvent exit_event_;
    std::atomic<bool> run_;
    std::atomic<bool> result_;
    std::atomic<bool> started_;
};
