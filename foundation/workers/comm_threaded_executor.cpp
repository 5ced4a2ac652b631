/*
 * Runs a body on one std::thread and marks its start and end with two events. StartThread ends any
 * earlier thread, clears the state, launches ThreadProc and waits for the start event. Stop clears
 * the run flag, waits for the exit event and joins. Neither works from the worker thread itself,
 * which would wait for its own end.
 */
#include "foundation/workers/comm_threaded_executor.h"

#include <system_error>

CCommThreadedExecutor::CCommThreadedExecutor()
    : start_event_(false), exit_event_(false), run_(true), result_(false), started_(false) {}

CCommThreadedExecutor::~CCommThreadedExecutor() {
    Stop();
}

void CCommThreadedExecutor::ResetFields() {
    run_ = true;
    started_ = false;
    result_ = false;
    start_event_.Reset();
    exit_event_.Reset();
}

bool CCommThreadedExecutor::IsOwnThread() const {
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

bool CCommThreadedExecutor::Start() {
    return StartThread(nullptr);
}

bool CCommThreadedExecutor::StartThread(ThreadBody body) {
    if (IsOwnThread()) {
        return false;
    }
    Stop();
    // This must precede the launch, or it could erase the new thread's start signal.
    ResetFields();
    try {
        thread_ = std::thread(&CCommThreadedExecutor::ThreadProc, this, body);
    } catch (const std::system_error&) {
        return false;
    }
    return WaitForStart();
}

bool CCommThreadedExecutor::Stop() {
    if (IsOwnThread()) {
        return false;
    }
    run_ = false;
    bool result = false;
    if (started_) {
        result = WaitForExit();
    }
    // After a separate WaitForExit started_ is already false, and only the join is left.
    if (thread_.joinable()) {
        thread_.join();
    }
    ResetFields();
    return result;
}

bool CCommThreadedExecutor::WaitForExit() {
    exit_event_.Wait(CBrixEvent::kInfinite);
    run_ = false;
    started_ = false;
    return true;
}

bool CCommThreadedExecutor::WaitForStart() {
    return start_event_.Wait(CBrixEvent::kInfinite);
}

void CCommThreadedExecutor::ThreadProc(CCommThreadedExecutor* executor, ThreadBody body) {
    if (executor == nullptr) {
        return;
    }
    // Set before the signal, so a Stop right after Start waits for the exit event.
    executor->started_ = true;
    executor->start_event_.Set();
    executor->result_ = body != nullptr ? body(executor) : executor->Run();
    executor->OnThreadExit();
    executor->exit_event_.Set();
}
