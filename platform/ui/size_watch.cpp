#include "platform/ui/size_watch.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/ui/window.h"

namespace ui {

namespace {

// Installed on the client widget: resize events pass on to the widget
// first (its owner's OnSize), then the callback runs.
class ResizeFilter : public QObject {
public:
    ResizeFilter(QWidget* widget, std::function<void()> resized)
        : widget_(widget), resized_(std::move(resized)) {
        widget->installEventFilter(this);
        Queue();
    }
    ~ResizeFilter() override {
        if (widget_) widget_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // After the widget's own handling of this event.
        if (watched == widget_ && event->type() == QEvent::Resize) Queue();
        return false;
    }

private:
    // One call for any number of sizes taken before it runs.
    void Queue() {
        if (pending_) return;
        pending_ = true;
        QPointer<ResizeFilter> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self) return;
                self->pending_ = false;
                if (self->widget_ && self->resized_) self->resized_();
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> widget_;
    std::function<void()> resized_;
    bool pending_ = false;
};

}  // namespace

SizeWatch::SizeWatch() = default;

SizeWatch::~SizeWatch() = default;

bool SizeWatch::Watch(Window* window, std::function<void()> resized) {
    Stop();
    if (window == nullptr || !window->IsWindow()) return false;
    filter_ = std::make_unique<ResizeFilter>(window->GetClientWidget(), std::move(resized));
    return true;
}

void SizeWatch::Stop() { filter_.reset(); }

}  // namespace ui
