#include "platform/ui/combo_box.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/control_notify.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

QComboBox* Box(const Window* w) { return qobject_cast<QComboBox*>(w->GetWidget()); }

// Fewer entries than this the open list never shows at a time.
constexpr int kMinVisibleEntries = 5;

// A combo box that may paint a flat one-pixel frame over the style's own,
// and whose closed box keeps the height of one line of its font.
//
// It tells of a choice only when the choice changed: Qt reports every pick
// (the entry already chosen too), and a parent that refills other lists on
// a choice would reset what the user set there. A pick is a change when the
// current entry moved since the user's gesture began (the list opened, a
// key, the wheel); the program's own changes before that do not count.
class FramedComboBox : public QComboBox {
public:
    explicit FramedComboBox(const WindowHandle& self) {
        connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { moved_ = true; });
        connect(this, qOverload<int>(&QComboBox::activated), this, [this, self] {
            if (!moved_) return;
            moved_ = false;
            NotifyParent(self, CBN_SELCHANGE);
        });
    }
    void SetFrameColour(COLORREF colour) {
        frame_ = colour;
        update();
    }
    void KeepClosedHeight() { setFixedHeight(sizeHint().height()); }
    void showPopup() override {
        moved_ = false;
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        moved_ = false;
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        moved_ = false;
        QComboBox::wheelEvent(event);
    }
    void changeEvent(QEvent* event) override {
        QComboBox::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            KeepClosedHeight();
        }
    }
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        if (frame_ == kComboStyleFrame) {
            return;
        }
        QPainter painter(this);
        painter.setPen(ToQColor(frame_));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }

private:
    COLORREF frame_ = kComboStyleFrame;
    bool moved_ = false;
};

}  // namespace

bool ComboBox::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                             const CBrixString&) {
    auto* box = new FramedComboBox(GetHandle());
    box->setEditable((style & 0x3) == CBS_DROPDOWN);
    box->setFocusPolicy(Qt::StrongFocus);
    if (!AttachWidget(box, parent, id, style, rect)) {
        return false;
    }
    // The rectangle a drop-down list is given (in a dialog template too) is
    // the one of its open list: the closed box has the height of one line,
    // and the rest of the rectangle sizes the list.
    box->KeepClosedHeight();
    const int line = std::max(box->fontMetrics().height(), 1);
    const int entries = (rect.Height() - box->height()) / line;
    box->setMaxVisibleItems(std::max(entries, kMinVisibleEntries));
    return true;
}

int32_t ComboBox::AddString(const CBrixString& text) {
    QComboBox* box = Box(this);
    if (box == nullptr) return CB_ERR;
    box->addItem(ToQString(text));
    return box->count() - 1;
}

int32_t ComboBox::InsertString(int32_t index, const CBrixString& text) {
    QComboBox* box = Box(this);
    if (box == nullptr || index > box->count()) return CB_ERR;
    const int32_t at = index < 0 ? box->count() : index;
    box->insertItem(at, ToQString(text));
    return at;
}

int32_t ComboBox::DeleteString(int32_t index) {
    QComboBox* box = Box(this);
    if (box == nullptr || index < 0 || index >= box->count()) return CB_ERR;
    box->removeItem(index);
    return box->count();
}

void ComboBox::ResetContent() {
    if (QComboBox* box = Box(this)) box->clear();
}

int32_t ComboBox::GetCount() const {
    QComboBox* box = Box(this);
    return box != nullptr ? box->count() : 0;
}

int32_t ComboBox::GetCurSel() const {
    QComboBox* box = Box(this);
    return box != nullptr && box->currentIndex() >= 0 ? box->currentIndex() : CB_ERR;
}

int32_t ComboBox::SetCurSel(int32_t index) {
    QComboBox* box = Box(this);
    if (box == nullptr || index < -1 || index >= box->count()) return CB_ERR;
    box->setCurrentIndex(index);
    return index;
}

CBrixString ComboBox::GetLBText(int32_t index) const {
    QComboBox* box = Box(this);
    if (box == nullptr || index < 0 || index >= box->count()) return CBrixString();
    return FromQString(box->itemText(index));
}

bool ComboBox::SetItemData(int32_t index, int64_t data) {
    QComboBox* box = Box(this);
    if (box == nullptr || index < 0 || index >= box->count()) return false;
    box->setItemData(index, QVariant::fromValue<qlonglong>(data));
    return true;
}

int64_t ComboBox::GetItemData(int32_t index) const {
    QComboBox* box = Box(this);
    if (box == nullptr || index < 0 || index >= box->count()) return CB_ERR;
    return box->itemData(index).toLongLong();
}

int32_t ComboBox::FindStringExact(int32_t start, const CBrixString& text) const {
    QComboBox* box = Box(this);
    if (box == nullptr) return CB_ERR;
    const QString wanted = ToQString(text);
    const int32_t count = box->count();
    for (int32_t n = 0; n < count; ++n) {
        const int32_t i = (start + 1 + n) % count;
        if (box->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return CB_ERR;
}

CBrixString ComboBox::GetWindowText() const {
    QComboBox* box = Box(this);
    return box != nullptr ? FromQString(box->currentText()) : CBrixString();
}

void ComboBox::SetWindowText(const CBrixString& text) {
    QComboBox* box = Box(this);
    if (box == nullptr) return;
    if (box->isEditable()) {
        box->setEditText(ToQString(text));
    } else {
        box->setCurrentIndex(box->findText(ToQString(text)));
    }
}

void ComboBox::SetFlatFrameColour(COLORREF colour) {
    if (auto* box = dynamic_cast<FramedComboBox*>(GetWidget())) {
        box->SetFrameColour(colour);
    }
}

}  // namespace ui
