#pragma once

#include <QPointer>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QObject;
class QWidget;

namespace ui {

// The keys typed and the closes asked for while the program could not take
// them (a wait for a reply shuts input out), kept in the order they came.
// Once the program can take them again, each key goes to the window that
// has the keyboard then (a dialog that opened as the wait ended takes what
// was typed for it), and each close is made, as a desktop that queues its
// input would have it.
class KeptInput {
public:
    KeptInput();
    ~KeptInput();
    KeptInput(const KeptInput&) = delete;
    KeptInput& operator=(const KeptInput&) = delete;

    // Whether the event is input the window system sent that is kept when
    // shut out: a key press or release, or the close of a window (its
    // close box, Alt+F4).
    static bool IsKept(const QObject* receiver, const QEvent* event);
    // Keeps a copy of the event (IsKept) and marks it taken: a close is
    // refused for now.
    void Keep(QObject* receiver, QEvent* event);
    bool IsEmpty() const { return kept_.empty(); }
    size_t Count() const { return kept_.size(); }
    // True for a kept key while it is being delivered.
    bool IsDelivering(const QEvent* event) const {
        return event != nullptr && event == delivering_;
    }
    // Delivers what is kept, oldest first, until it is all delivered, held()
    // is true before the next (a delivered key started a wait: the rest
    // comes after it) or no window has the keyboard (the rest waits for
    // one). A close is made once no modal loop runs.
    void Deliver(const std::function<bool()>& held);

private:
    struct Entry {
        std::unique_ptr<QEvent> key;  // null: a close
        // The window closed, or the one the key came to.
        QPointer<QWidget> window;
    };

    std::deque<Entry> kept_;
    const QEvent* delivering_ = nullptr;
};

}  // namespace ui
