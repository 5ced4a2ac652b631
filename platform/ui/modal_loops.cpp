#include "platform/ui/modal_loops.h"

#include <QCoreApplication>
#include <utility>
#include <vector>

namespace ui {

namespace modal_loops {

int32_t modal_depth = 0;
std::vector<std::function<void()>> waiting_works;
// A run of the waiting works is queued on the event loop.
bool run_queued = false;

void RunWaitingWorks();

void QueueRun() {
    QCoreApplication* application = QCoreApplication::instance();
    if (run_queued || waiting_works.empty() || application == nullptr) {
        return;
    }
    run_queued = true;
    QMetaObject::invokeMethod(application, &RunWaitingWorks, Qt::QueuedConnection);
}

void RunWaitingWorks() {
    run_queued = false;
    // The event loop may deliver this inside a loop opened after the last
    // one ended: that loop's end queues the run again.
    if (modal_depth > 0) {
        return;
    }
    std::vector<std::function<void()>> works;
    works.swap(waiting_works);
    for (std::function<void()>& work : works) {
        work();
    }
}

}  // namespace modal_loops

using modal_loops::modal_depth;
using modal_loops::waiting_works;

ModalLoopScope::ModalLoopScope() { ++modal_depth; }

ModalLoopScope::~ModalLoopScope() {
    if (modal_depth > 0 && --modal_depth == 0) {
        modal_loops::QueueRun();
    }
}

int32_t GetModalLoopDepth() { return modal_depth; }

void RunAfterHandlers(std::function<void()> work) {
    if (!work) {
        return;
    }
    waiting_works.push_back(std::move(work));
    modal_loops::QueueRun();
}

void RunWhenModalLoopsEnd(std::function<void()> work) {
    if (!work) {
        return;
    }
    if (modal_depth == 0 && waiting_works.empty()) {
        work();
        return;
    }
    waiting_works.push_back(std::move(work));
    if (modal_depth == 0) {
        modal_loops::QueueRun();
    }
}

}  // namespace ui
