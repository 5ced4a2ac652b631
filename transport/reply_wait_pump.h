#pragma once

#include <cstdint>

// How a thread that runs a user interface waits for a reply: instead of
// sleeping through each wait slice, it waits in short sub-slices and lets
// the pump process its window events in between, so the window keeps
// painting and delivering posted messages while the request is out.
//
// A pump belongs to one thread; threads without one wait as before.
class CCommReplyWaitPump {
public:
    virtual ~CCommReplyWaitPump() = default;

    // Around one whole wait for a reply; waits may nest.
    virtual void BeginWait() {}
    virtual void EndWait() {}
    // Processes what is pending; called between sub-slices.
    virtual void Pump() = 0;
    // The longest sleep between two pumps, in milliseconds.
    virtual int32_t GetSubSliceMs() const { return 10; }

    // The calling thread's pump (null: none); the pump must outlive its use.
    static void SetForThisThread(CCommReplyWaitPump* pump);
    static CCommReplyWaitPump* ForThisThread();
};
