/*
 * Presents Qt's one-line and multi-line text widgets as one control. CreateControl picks the
 * widget from ES_MULTILINE, and later calls find out which one they have by casting GetWidget(),
 * so without a widget setters do nothing and getters return empty or zero values. Text changes
 * travel from the widget's signal to the parent as EN_CHANGE. Read-only state is kept in the
 * widget itself and mirrored in its background colour.
 */
#include "platform/ui/edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include "platform/ui/control_notify.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// A read-only field shows the face colour, as a disabled one does, so that
// it does not look editable; made editable again it takes the field colour.
void ShowReadOnly(QWidget* edit, bool on) {
    // Only the Base brush is replaced in the widget's own palette. The colours come from the
    // application's palette, because the widget's Base may already have been overwritten by an
    // earlier call and could not give the field colour back.
    QPalette palette = edit->palette();
    const QPalette fields = QApplication::palette(edit);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(
            group, QPalette::Base,
            on ? fields.brush(group, QPalette::Window) : fields.brush(group, QPalette::Base));
    }
    edit->setPalette(palette);
}

// A field's input check as Qt asks it of what the user typed or pasted.
class InputCheck : public QValidator {
public:
    // The parent owns the check as a QObject child, so it goes away with the field at the latest.
    InputCheck(std::function<bool(const CBrixString&)> check, QObject* parent)
        : QValidator(parent), check_(std::move(check)) {}

    // The check sees the whole text as it would be after the edit, not just the new characters.
    // With a digits-only check, typing "a" into "12" asks about "12a"; Invalid makes the field
    // stay at "12", where Intermediate would let the text in.
    State validate(QString& input, int&) const override {
        return check_(FromQString(input)) ? Acceptable : Invalid;
    }

private:
    std::function<bool(const CBrixString&)> check_;
};

}  // namespace

bool Edit::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                         const CBrixString& text) {
    // The callbacks below capture this handle instead of a raw pointer to the Edit.
    const WindowHandle self = GetHandle();
    QWidget* widget = nullptr;
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(ToQString(text));
        // Without this, Tab would insert a tab character and the keyboard could not leave the
        // field.
        edit->setTabChangesFocus(true);
        edit->setReadOnly((style & ES_READONLY) != 0);
        ShowReadOnly(edit, (style & ES_READONLY) != 0);
        edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                       : QPlainTextEdit::WidgetWidth);
        // Connected after the initial text is in place, so creating the control sends no
        // EN_CHANGE.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [self] { NotifyParent(self, EN_CHANGE); });
        widget = edit;
    } else {
        auto* edit = new QLineEdit(ToQString(text));
        edit->setReadOnly((style & ES_READONLY) != 0);
        ShowReadOnly(edit, (style & ES_READONLY) != 0);
        if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
        // ES_RIGHT wins when both alignment bits are set. Alignment and ES_PASSWORD are applied to
        // one-line fields alone.
        if (style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (style & ES_CENTER) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [self] { NotifyParent(self, EN_CHANGE); });
        widget = edit;
    }
    widget->setFocusPolicy(Qt::StrongFocus);
    return AttachWidget(widget, parent, id, style, rect);
}

// Qt emits textChanged for text set by code too, so this can send EN_CHANGE; a parent that sets
// text from its handler must expect to be called again.
void Edit::SetWindowText(const CBrixString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        line->setText(ToQString(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        plain->setPlainText(ToQString(text));
    }
}

CBrixString Edit::GetWindowText() const {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        return FromQString(line->text());
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        return FromQString(plain->toPlainText());
    }
    return CBrixString();
}

void Edit::SetSel(int32_t start, int32_t end) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        const int32_t length = static_cast<int32_t>(line->text().size());
        // A negative or too large end means the end of the text: for "abcdef", SetSel(2, -1) gives
        // to = 6 and selects 4 characters from position 2.
        const int32_t to = (end < 0 || end > length) ? length : end;
        line->setSelection(start, to - start);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        QTextCursor cursor = plain->textCursor();
        const int32_t length = static_cast<int32_t>(plain->toPlainText().size());
        // The first call drops the anchor at start, the second moves only the position, and the
        // span between them is the selection. The cursor is a copy, so nothing shows until
        // setTextCursor.
        cursor.setPosition(std::min(start, length));
        cursor.setPosition((end < 0 || end > length) ? length : end, QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
}

void Edit::GetSel(int32_t* start, int32_t* end) const {
    int32_t s = 0;
    int32_t e = 0;
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        // QLineEdit reports -1 as the selection start when nothing is selected, so the caret
        // position serves as an empty range. QTextCursor already does this by itself.
        if (line->hasSelectedText()) {
            s = static_cast<int32_t>(line->selectionStart());
            e = static_cast<int32_t>(line->selectionEnd());
        } else {
            s = e = static_cast<int32_t>(line->cursorPosition());
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        const QTextCursor cursor = plain->textCursor();
        s = cursor.selectionStart();
        e = cursor.selectionEnd();
    }
    if (start) *start = s;
    if (end) *end = e;
}

void Edit::ReplaceSel(const CBrixString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        // Replaces the selection, or inserts at the caret when there is none. Unlike
        // SetWindowText, the result passes through a check set by SetInputCheck.
        line->insert(ToQString(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        plain->insertPlainText(ToQString(text));
    }
}

void Edit::SetReadOnly(bool on) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        line->setReadOnly(on);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        plain->setReadOnly(on);
    } else {
        // ShowReadOnly dereferences the widget, so it must not be reached without one.
        return;
    }
    ShowReadOnly(GetWidget(), on);
}

bool Edit::IsReadOnly() const {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) return line->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) return plain->isReadOnly();
    return false;
}

void Edit::SetLimitText(int32_t characters) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        // 32767 is QLineEdit's own default maximum, restored for zero or less. A lower limit also
        // cuts text already in the field. Multi-line fields ignore the call.
        line->setMaxLength(characters > 0 ? characters : 32767);
    }
}

void Edit::SetInputCheck(std::function<bool(const CBrixString& text)> check) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        // setValidator does not take ownership, so the previous check is deleted here, and only
        // after the field has let go of it.
        const QValidator* old = line->validator();
        line->setValidator(check ? new InputCheck(std::move(check), line) : nullptr);
        delete old;
    }
}

int32_t Edit::GetLineCount() const {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        // Blocks are paragraphs: one wrapped over three rows counts once, and an empty document
        // still has one.
        return plain->document()->blockCount();
    }
    return IsWindow() ? 1 : 0;
}

}  // namespace ui
