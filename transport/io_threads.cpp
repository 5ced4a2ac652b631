#include "transport/io_threads.h"

#include <algorithm>
#include <chrono>

#include "foundation/time/steady_time.h"
#include "platform/process.h"

namespace {

// How many events one wait hands over at most.
constexpr int kEventBatch = 64;
// The longest wait without a due tick, so that a stop is never missed for
// long even without a wake.
constexpr int kLongestWait = 60000;

thread_local bool g_on_io_thread = false;
std::atomic<uint64_t> g_next_id{1};

}  // namespace

bool CCommIoHandle::SetInterest(uint32_t interest) const {
    return thread_ != nullptr && thread_->SetInterest(id_, interest);
}

void CCommIoHandle::SetTickPeriod(int32_t milliseconds) const {
    if (thread_ != nullptr) {
        thread_->SetTickPeriod(id_, milliseconds);
    }
}

void CCommIoHandle::Wake() const {
    if (thread_ != nullptr) {
        thread_->Wake(id_);
    }
}

void CCommIoHandle::Stop() const {
    if (thread_ != nullptr) {
        thread_->Remove(id_);
    }
}

bool CCommIoHandle::IsOwnThread() const {
    return thread_ != nullptr && thread_->IsOwnThread();
}

CCommIoThreads::CCommIoThreads(int max_threads) : max_threads_(std::max(1, max_threads)) {}

CCommIoThreads::~CCommIoThreads() = default;

CCommIoThreads& CCommIoThreads::Shared() {
    static std::mutex lock;
    static CCommIoThreads* shared = nullptr;
    static int owner = 0;
    std::lock_guard<std::mutex> hold(lock);
    // A child made by fork has none of its parent's threads, and the
    // parent's pollers would report its descriptors to the parent: it starts
    // a set of its own. Neither set is ever destroyed, so that no handler
    // outlives the threads that call it.
    const int self = platform::CurrentProcessId();
    if (shared == nullptr || owner != self) {
        const unsigned cores = std::thread::hardware_concurrency();
        shared = new CCommIoThreads(cores == 0 ? 2 : static_cast<int>(cores));
        owner = self;
    }
    return *shared;
}

bool CCommIoThreads::IsIoThread() {
    return g_on_io_thread;
}

CCommIoThread* CCommIoThreads::ChooseThread() {
    CCommIoThread* quietest = nullptr;
    int fewest = 0;
    for (auto& thread : threads_) {
        const int watched = thread->GetWatchedCount();
        if (quietest == nullptr || watched < fewest) {
            quietest = thread.get();
            fewest = watched;
        }
    }
    if ((quietest == nullptr || fewest > 0) && static_cast<int>(threads_.size()) < max_threads_) {
        auto thread = std::make_unique<CCommIoThread>();
        if (thread->IsValid()) {
            threads_.push_back(std::move(thread));
            return threads_.back().get();
        }
    }
    return quietest;
}

CCommIoHandle CCommIoThreads::Watch(int fd, uint32_t interest, CCommIoHandler* handler,
                                    int32_t tick_ms) {
    if (fd < 0 || handler == nullptr) {
        return CCommIoHandle();
    }
    CLockHold hold(lock_);
    CCommIoThread* thread = ChooseThread();
    if (thread == nullptr) {
        return CCommIoHandle();
    }
    const uint64_t id = thread->Add(fd, interest, handler, tick_ms);
    return id == 0 ? CCommIoHandle() : CCommIoHandle(thread, id);
}

int CCommIoThreads::GetThreadCount() {
    CLockHold hold(lock_);
    return static_cast<int>(threads_.size());
}

int CCommIoThreads::GetWatchedCount() {
    CLockHold hold(lock_);
    int count = 0;
    for (auto& thread : threads_) {
        count += thread->GetWatchedCount();
    }
    return count;
}

CCommIoThread::CCommIoThread() {
    if (!IsValid() || !poller_.Add(wake_.GetDescriptor(), PlatformPoller::kReadable, 0)) {
        return;
    }
    thread_ = std::thread([this] { Loop(); });
    // Known before anyone can ask: the caller of Add holds the set's lock
    // until the handle is out.
    thread_id_ = thread_.get_id();
    // Running before it is used: a thread still starting holds locks of the
    // runtime, which a process forked meanwhile would never see released.
    CLockHold hold(lock_);
    lock_.Wait(started_, [&]() REQUIRES(lock_) { return running_loop_; });
}

CCommIoThread::~CCommIoThread() {
    {
        CLockHold hold(lock_);
        stopping_ = true;
    }
    wake_.Signal();
    if (thread_.joinable()) {
        thread_.join();
    }
}

uint64_t CCommIoThread::Add(int fd, uint32_t interest, CCommIoHandler* handler, int32_t tick_ms) {
    const uint64_t id = g_next_id++;
    {
        CLockHold hold(lock_);
        if (!poller_.Add(fd, interest, id)) {
            return 0;
        }
        const int64_t next = tick_ms > 0 ? SteadyMilliseconds() + tick_ms : 0;
        watched_[id] = Watched{fd, handler, tick_ms, next};
        if (tick_ms > 0) {
            ticks_.push(DueTick{next, id});
        }
    }
    // The thread may be waiting longer than the new tick allows.
    wake_.Signal();
    return id;
}

bool CCommIoThread::SetInterest(uint64_t id, uint32_t interest) {
    CLockHold hold(lock_);
    auto found = watched_.find(id);
    return found != watched_.end() && poller_.Modify(found->second.fd, interest, id);
}

void CCommIoThread::SetTickPeriod(uint64_t id, int32_t milliseconds) {
    {
        CLockHold hold(lock_);
        auto found = watched_.find(id);
        if (found == watched_.end() || found->second.tick_ms == milliseconds) {
            return;
        }
        found->second.tick_ms = milliseconds;
        found->second.next_tick = milliseconds > 0 ? SteadyMilliseconds() + milliseconds : 0;
        if (milliseconds > 0) {
            ticks_.push(DueTick{found->second.next_tick, id});
        }
    }
    wake_.Signal();
}

void CCommIoThread::Wake(uint64_t id) {
    {
        CLockHold hold(lock_);
        if (watched_.count(id) == 0) {
            return;
        }
        wakes_.push_back(id);
    }
    wake_.Signal();
}

void CCommIoThread::Remove(uint64_t id) {
    CLockHold hold(lock_);
    auto found = watched_.find(id);
    if (found != watched_.end()) {
        poller_.Remove(found->second.fd);
        watched_.erase(found);
    }
    if (!IsOwnThread()) {
        lock_.Wait(call_ended_, [&]() REQUIRES(lock_) { return running_ != id; });
    }
}

int CCommIoThread::GetWatchedCount() {
    CLockHold hold(lock_);
    return static_cast<int>(watched_.size());
}

void CCommIoThread::CallHandler(uint64_t id, Call call, const PlatformPoller::Event* event) {
    CCommIoHandler* handler = nullptr;
    {
        CLockHold hold(lock_);
        auto found = watched_.find(id);
        if (found == watched_.end()) {
            return;
        }
        handler = found->second.handler;
        running_ = id;
    }
    switch (call) {
        case Call::kReady:
            handler->OnIoReady(event->readable, event->writable, event->hangup);
            break;
        case Call::kTick:
            handler->OnIoTick();
            break;
        case Call::kWake:
            handler->OnIoWake();
            break;
    }
    {
        CLockHold hold(lock_);
        running_ = 0;
    }
    call_ended_.notify_all();
}

int CCommIoThread::NextWait(int64_t now) {
    while (!ticks_.empty()) {
        const DueTick& top = ticks_.top();
        auto found = watched_.find(top.id);
        if (found == watched_.end() || found->second.next_tick != top.due) {
            ticks_.pop();  // stale
            continue;
        }
        const int64_t wait = top.due - now;
        return wait <= 0 ? 0 : static_cast<int>(std::min<int64_t>(wait, kLongestWait));
    }
    return kLongestWait;
}

void CCommIoThread::CallReady(const PlatformPoller::Event* events, int count) {
    for (int i = 0; i < count; ++i) {
        if (events[i].token == 0) {
            wake_.Clear();
            continue;
        }
        CallHandler(events[i].token, Call::kReady, &events[i]);
    }
}

void CCommIoThread::HearWhatIsReady(PlatformPoller::Event* events) {
    // A full batch may leave more behind; as many batches as could hold
    // every watched descriptor, so that a flood cannot keep the ticks away.
    int batches = 0;
    {
        CLockHold hold(lock_);
        batches = static_cast<int>(watched_.size()) / kEventBatch + 1;
    }
    for (int batch = 0; batch < batches; ++batch) {
        const int count = poller_.Wait(events, kEventBatch, 0);
        CallReady(events, count);
        if (count < kEventBatch) {
            return;
        }
    }
}

void CCommIoThread::RunDueTicks(int64_t now, PlatformPoller::Event* events) {
    std::vector<uint64_t>& due = due_;
    due.clear();
    {
        CLockHold hold(lock_);
        while (!ticks_.empty() && ticks_.top().due <= now) {
            const DueTick top = ticks_.top();
            ticks_.pop();
            auto found = watched_.find(top.id);
            if (found == watched_.end() || found->second.next_tick != top.due) {
                continue;
            }
            // The next tick counts from now: a late thread does not tick
            // twice to catch up.
            found->second.next_tick = now + found->second.tick_ms;
            ticks_.push(DueTick{found->second.next_tick, top.id});
            due.push_back(top.id);
        }
    }
    if (due.empty()) {
        return;
    }
    // A tick judges its descriptor by what this thread has heard of it:
    // whatever became ready while the thread was away (a long call, a
    // stopped process) is heard first, as bytes waiting unread are no
    // silence of the peer.
    HearWhatIsReady(events);
    for (uint64_t id : due) {
        CallHandler(id, Call::kTick, nullptr);
    }
}

void CCommIoThread::Loop() {
    g_on_io_thread = true;
    PlatformPoller::Event events[kEventBatch];
    {
        CLockHold hold(lock_);
        running_loop_ = true;
    }
    started_.notify_all();
    for (;;) {
        int wait = 0;
        {
            CLockHold hold(lock_);
            if (stopping_) {
                break;
            }
            wait = NextWait(SteadyMilliseconds());
        }
        CallReady(events, poller_.Wait(events, kEventBatch, wait));
        std::vector<uint64_t>& wakes = woken_;
        {
            CLockHold hold(lock_);
            wakes.assign(wakes_.begin(), wakes_.end());
            wakes_.clear();
        }
        for (uint64_t id : wakes) {
            CallHandler(id, Call::kWake, nullptr);
        }
        RunDueTicks(SteadyMilliseconds(), events);
    }
}
