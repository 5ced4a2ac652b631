/*
 * Builds one of four Qt widgets from the style's kind bits and hands it to the base window, which
 * the other methods then query. Check boxes, radio buttons and push buttons share QAbstractButton;
 * a group box does not, so methods cast the widget and do nothing, or return a neutral value, when
 * the kind does not fit. Clicks travel from Qt's signal to the parent as BN_CLICKED.
 */
#include "platform/ui/button.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/control_notify.h"
#include "platform/ui/text.h"

namespace ui {

bool Button::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                           const CBrixString& text) {
    const QString label = ToQString(text);
    QWidget* widget = nullptr;
    QAbstractButton* button = nullptr;
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        button = new QCheckBox(label);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        button = new QRadioButton(label);
        // Only the automatic kind clears its siblings when checked; with BS_RADIOBUTTON that is
        // left to the program.
        button->setAutoExclusive((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
        break;
    case BS_GROUPBOX:
        // A group title loses its '&' marks, so "&Options" shows as "Options" and reads back that
        // way. Button labels keep theirs, which Qt turns into Alt shortcuts.
        widget = new QGroupBox(QString(label).remove(QLatin1Char('&')));
        break;
    default: {
        auto* push = new QPushButton(label);
        // Inside a dialog Qt would otherwise let a focused push button become the default, taking
        // Enter from the one the style marks.
        push->setAutoDefault(false);
        push->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    if (button != nullptr) {
        widget = button;
        button->setFocusPolicy(Qt::StrongFocus);
        // The slot keeps a handle instead of a raw pointer to this object. With the button as
        // context, the connection ends when the widget goes.
        const WindowHandle self = GetHandle();
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [self] { NotifyParent(self, BN_CLICKED); });
    }
    return AttachWidget(widget, parent, id, style, rect);
}

int32_t Button::GetCheck() const {
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
    // A group box, a plain push button or a missing widget reads as BST_UNCHECKED.
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void Button::SetCheck(int32_t check) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
        // Qt refuses to clear the checked one of a group of automatic radio
        // buttons; the program may clear it, as the user may not.
        const bool exclusive = button->autoExclusive();
        if (check != BST_CHECKED && exclusive) button->setAutoExclusive(false);
        // Any value but BST_CHECKED clears the mark. The clicked signal is not raised by
        // setChecked, so the parent is not notified.
        button->setChecked(check == BST_CHECKED);
        if (exclusive) button->setAutoExclusive(true);
    }
}

bool Button::IsDefault() const {
    auto* button = qobject_cast<QPushButton*>(GetWidget());
    return button != nullptr && button->isDefault();
}

void Button::SetDefault(bool on) {
    if (auto* button = qobject_cast<QPushButton*>(GetWidget())) {
        button->setDefault(on);
    }
}

void Button::Click() {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
        // Qt ignores this on a disabled button, so the parent then hears nothing.
        button->click();
    }
}

void Button::SetWindowText(const CBrixString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
        button->setText(ToQString(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(GetWidget())) {
        group->setTitle(ToQString(text).remove(QLatin1Char('&')));
    }
}

CBrixString Button::GetWindowText() const {
    if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
        return FromQString(button->text());
    }
    if (auto* group = qobject_cast<QGroupBox*>(GetWidget())) {
        return FromQString(group->title());
    }
    return CBrixString();
}

}  // namespace ui
