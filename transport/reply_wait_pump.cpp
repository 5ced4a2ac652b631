/*
 * Keeps the pump pointer in thread-local storage, so setting and reading it need no lock.
 */
#include "transport/reply_wait_pump.h"

namespace {

thread_local CCommReplyWaitPump* this_thread_pump = nullptr;

}  // namespace

void CCommReplyWaitPump::SetForThisThread(CCommReplyWaitPump* pump) { this_thread_pump = pump; }

CCommReplyWaitPump* CCommReplyWaitPump::ForThisThread() { return this_thread_pump; }
