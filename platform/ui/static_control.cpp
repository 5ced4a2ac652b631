/*
 * Shows a plain-text QLabel while keeping the caller's text, marks included, in text_. ShownText
 * makes the displayed form, so GetWindowText returns exactly what was set.
 */
#include "platform/ui/static_control.h"

#include <QLabel>

#include "platform/ui/text.h"

namespace ui {

namespace {

QString ShownText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is copied unread, so "&&" shows one "&", and a trailing "&"
        // stays: "&Save && Exit&" shows "Save & Exit&".
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out.append(text[i]);
    }
    return out;
}

}  // namespace

bool Static::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                           const CBrixString& text) {
    text_ = text;
    auto* label = new QLabel(ShownText(ToQString(text)));
    // Otherwise QLabel would guess the format and could render tags in the text as markup.
    label->setTextFormat(Qt::PlainText);
    const uint32_t kind = style & 0x3;
    Qt::Alignment align = Qt::AlignTop;
    align |= kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(align);
    label->setWordWrap(true);
    label->setFocusPolicy(Qt::NoFocus);
    return AttachWidget(label, parent, id, style & ~WS_TABSTOP, rect);
}

void Static::SetWindowText(const CBrixString& text) {
    text_ = text;
    if (auto* label = qobject_cast<QLabel*>(GetWidget())) {
        label->setText(ShownText(ToQString(text)));
    }
}

CBrixString Static::GetWindowText() const { return text_; }

}  // namespace ui
