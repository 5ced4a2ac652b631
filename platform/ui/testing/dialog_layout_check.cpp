/*
 * Measures the controls of an open window as Qt has placed them and puts into words what is cut
 * off, overlaps or sticks out. The dialog check walks the tree of ui::Window children, judging
 * shown children against their parent's client area and their siblings before it descends; the
 * caption check walks plain Qt widgets but applies the same caption rules. Faults collect in a
 * vector instead of ending the walk, so one run reports them together. The template test hooks the
 * moment a dialog shows, because the checks skip widgets that are not visible.
 */
#include "platform/ui/testing/dialog_layout_check.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <memory>
#include <typeinfo>

#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"
#include "platform/ui/window_styles.h"

namespace ui::testing {

namespace {

// Room a push button's frame and padding take from its caption.
constexpr int kButtonPadding = 6;
// Room a group box's frame takes either side of its title.
constexpr int kGroupTitlePadding = 8;

// Window is polymorphic, so typeid yields the derived class behind the reference. The demangler
// allocates its result with malloc, hence std::free as the deleter. When it fails, the raw type
// name comes back, and the name tests below then run on that.
std::string ClassName(const Window& window) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(window).name();
}

// Identifies a window in a fault sentence by class, control id and text, for instance ui::Window
// 12 "Save". For a QLabel the widget's own text replaces the window text, since that is what
// CaptionFault measures.
std::string Describe(const Window& window) {
    std::string text = ToQString(window.GetWindowText()).toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(window.GetWidget())) {
        text = label->text().toStdString();
    }
    return ClassName(window) + " " + std::to_string(window.GetDlgCtrlID()) +
           (text.empty() ? std::string() : " \"" + text + "\"");
}

// Relative to the parent widget, so siblings can be compared directly and the parent's area starts
// at (0,0).
QRect Placed(const Window& window) { return window.GetWidget()->geometry(); }

std::string RectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height()) + ")";
}

// The length test has to come first: without it the unsigned subtraction would wrap for a name
// shorter than the ending. Matching only the end leaves any namespace in front out of play.
bool EndsWith(const std::string& name, const std::string& end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// A window that draws group frames behind whole controls laid over it: a
// group box, or a view's header panel with its groups of fields.
bool IsGroupBox(const Window& window) {
    // The cast recognises Qt's own group boxes whatever their Window class is called; the name
    // endings add classes that are not backed by a QGroupBox.
    if (qobject_cast<const QGroupBox*>(window.GetWidget()) != nullptr) return true;
    const std::string name = ClassName(window);
    return EndsWith(name, "GroupBox") || EndsWith(name, "HeaderPanel");
}

bool IsSizeGrip(const Window& window) { return EndsWith(ClassName(window), "ResizeButton"); }

// Where the inside of a titled group box begins, below its title and frame
// line, in its parent's coordinates; -1 for a window that is no titled
// group box.
int GroupInsideTop(const Window& window) {
    const auto* group = qobject_cast<const QGroupBox*>(window.GetWidget());
    if (group == nullptr || group->title().isEmpty())
        return -1;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect inside = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxContents, group);
    // The style answers in the group box's own coordinates, so the box's top is added to reach the
    // parent's: a box at y 40 whose inside starts at 18 gives 58, comparable with a sibling's top.
    return group->geometry().top() + inside.top();
}

// Removes mnemonic markers as they vanish on screen, so that they add no width: "&Open" becomes
// "Open" and "A && B" becomes "A & B". An ampersand at the very end has nothing to mark and stays.
QString Shown(QString text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out.append(text[i]);
    }
    return out;
}

// Why the caption does not fit; empty when it does.
std::string CaptionFault(QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    const int width = widget->width();
    const int height = widget->height();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = label->text();
        if (text.isEmpty()) return std::string();
        // The very tall rectangle lets the text wrap at the label's width with no limit on its
        // height. A single word wider than the label cannot be wrapped, so the result can still
        // exceed the width.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | label->alignment(), text);
        if (needed.width() > width || needed.height() > height) {
            return "its text needs " + std::to_string(needed.width()) + "x" +
                   std::to_string(needed.height()) + " pixels";
        }
        return std::string();
    }
    // From here on the width a caption needs adds up in this variable and is compared once at the
    // end. A button's height is tested before that, so one too small both ways reports its height
    // only. Widgets of other kinds have no fault.
    int needed = 0;
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        if (group->title().isEmpty()) return std::string();
        needed = metrics.horizontalAdvance(Shown(group->title())) + 2 * kGroupTitlePadding;
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // A picture alone shows no caption.
        if (const auto* tool = qobject_cast<const QToolButton*>(widget);
            tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            return std::string();
        }
        const QString text = Shown(button->text());
        if (text.isEmpty()) return std::string();
        // A caption may stand on two lines: its widest line must fit.
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Lines of 40 and 70 pixels need 70, not 110; a push button then adds 6 on each side and
        // needs 82.
        for (const QString& line : lines) needed = std::max(needed, metrics.horizontalAdvance(line));
        if (qobject_cast<const QCheckBox*>(widget) != nullptr ||
            qobject_cast<const QRadioButton*>(widget) != nullptr) {
            const bool check = qobject_cast<const QCheckBox*>(widget) != nullptr;
            QStyle* style = widget->style();
            // The box or dot and the gap after it share the width with the caption. Both sizes
            // come from the widget's style, so the result follows whichever style the test runs
            // under.
            needed += style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                         nullptr, widget) +
                      style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                               : QStyle::PM_RadioButtonLabelSpacing,
                                         nullptr, widget);
        } else if (qobject_cast<const QPushButton*>(widget) != nullptr) {
            needed += 2 * kButtonPadding;
        }
        // With a font 15 pixels high, a caption of two lines needs 30 pixels.
        const int lines_height = static_cast<int>(lines.size()) * metrics.height();
        if (lines_height > height) {
            return "its caption needs " + std::to_string(lines_height) + " pixels of height";
        }
    } else {
        return std::string();
    }
    if (needed > width) {
        return "its caption needs " + std::to_string(needed) + " pixels of width";
    }
    return std::string();
}

// Checks one level of the tree and calls itself for each shown child, appending to the same list,
// so a parent's faults on a child come before those found inside that child.
void CheckChildren(const Window& parent, std::vector<std::string>* faults) {
    std::vector<const Window*> shown;
    for (const Window* child : parent.GetChildren()) {
        // A widget under a hidden ancestor is not visible to Qt either, so hidden pages drop out
        // together with their contents.
        if (child->IsWindow() && child->GetWidget()->isVisible()) shown.push_back(child);
    }
    const QRect area(0, 0, parent.GetClientRect().Width(), parent.GetClientRect().Height());
    for (size_t i = 0; i < shown.size(); ++i) {
        const Window& child = *shown[i];
        const QRect rect = Placed(child);
        // A control the dialog bound as a bare window (a template item of
        // another kind, or a custom one never bound) shows a blank panel.
        if (ClassName(child) == "ui::Window") {
            faults->push_back(Describe(child) + " " + RectText(rect) +
                              " is a bare window: it draws nothing of its own");
        }
        // Edges may coincide: a control that fills the client area exactly is still inside.
        if (!area.contains(rect)) {
            faults->push_back(Describe(child) + " " + RectText(rect) + " reaches outside " +
                              Describe(parent) + " " + RectText(area));
        }
        if (const std::string fault = CaptionFault(child.GetWidget()); !fault.empty()) {
            faults->push_back(Describe(child) + " " + RectText(rect) + ": " + fault);
        }
        if (const auto* box = qobject_cast<const QComboBox*>(child.GetWidget())) {
            // The size hint stands for the height of one closed line. With a hint of 22, a box 22
            // pixels high passes and one of 60 is reported; a lower one is not.
            const int line = box->sizeHint().height();
            if (rect.height() > line) {
                faults->push_back(Describe(child) + " " + RectText(rect) + " is " +
                                  std::to_string(rect.height()) + " pixels high closed, one line is " +
                                  std::to_string(line));
            }
        }
        // Starting after i compares each pair once, so an overlap is reported once and no control
        // is compared with itself.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Window& other = *shown[j];
            const QRect other_rect = Placed(other);
            // Controls that merely touch do not intersect: one covering x 0 to 9 and one starting
            // at x 10 pass.
            if (!rect.intersects(other_rect)) continue;
            // A group box holds whole controls; a size grip sits in the
            // dialog's corner over whatever reaches it, as on any window.
            if ((IsGroupBox(child) && rect.contains(other_rect)) ||
                (IsGroupBox(other) && other_rect.contains(rect)) || IsSizeGrip(child) || IsSizeGrip(other)) {
                // Held whole, below the title and frame line, not on them.
                const bool child_holds = IsGroupBox(child) && rect.contains(other_rect);
                // Either of the two may be the frame, as the order of children does not tell. When
                // neither is a titled group box, GroupInsideTop gives -1 and the title test is
                // passed over.
                const Window& group = child_holds ? child : other;
                const QRect& held = child_holds ? other_rect : rect;
                const int inside_top = GroupInsideTop(group);
                if (inside_top >= 0 && held.top() < inside_top) {
                    faults->push_back(Describe(child_holds ? other : child) + " " + RectText(held) +
                                      " sits on the title edge of " + Describe(group) +
                                      " (its inside begins at " + std::to_string(inside_top) + ")");
                }
                continue;
            }
            faults->push_back(Describe(child) + " " + RectText(rect) + " overlaps " + Describe(other) +
                              " " + RectText(other_rect));
        }
        // The child's own children are placed in its coordinates, so the next level measures
        // against the child's client area.
        CheckChildren(child, faults);
    }
}

}  // namespace

// A dialog that is not open gives an empty list, the same answer as one without faults, so callers
// must make sure it is showing.
std::vector<std::string> CheckDialogLayout(const Dialog& dialog) {
    std::vector<std::string> faults;
    if (dialog.IsWindow()) CheckChildren(dialog, &faults);
    return faults;
}

std::vector<std::string> CheckCaptionsFit(const Window& window) {
    std::vector<std::string> faults;
    if (!window.IsWindow()) return faults;
    // The search goes through all depths and also finds widgets that have no ui::Window of their
    // own, which CheckChildren would not reach. The window's own widget is not among them.
    for (QWidget* widget : window.GetWidget()->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        if (const std::string fault = CaptionFault(widget); !fault.empty()) {
            QString caption;
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) caption = button->text();
            if (const auto* group = qobject_cast<const QGroupBox*>(widget)) caption = group->title();
            if (const auto* label = qobject_cast<const QLabel*>(widget)) caption = label->text();
            faults.push_back("\"" + Shown(caption).toStdString() + "\" " + RectText(widget->geometry()) + ": " +
                             fault);
        }
    }
    return faults;
}

void ExpectEveryTemplateLaysOut(const std::vector<TemplateOpening>& openings) {
    // The pointers refer into the caller's vector, which outlives this call. If two openings name
    // the same template, the later one is used.
    std::map<int32_t, const TemplateOpening*> by_template;
    for (const TemplateOpening& opening : openings) by_template[opening.template_id] = &opening;

    for (const int32_t id : Resources::GetDialogIds()) {
        const DialogTemplate* layout = Resources::FindDialog(id);
        SCOPED_TRACE(::testing::Message() << "dialog " << id << " \"" << layout->caption << "\"");
        const auto found = by_template.find(id);
        if (found == by_template.end()) {
            ADD_FAILURE() << "no way to open the template is known to this test";
            continue;
        }
        const TemplateOpening& opening = *found->second;
        std::vector<std::string> faults;
        bool shown = false;
        // Must be set before open(), which runs the dialog. Each dialog that shows is cancelled
        // from here, so that open() can return without a user. Only the first showing of the
        // wanted template is checked; any other dialog goes to inside, which can act on it to
        // bring up the next.
        Dialog::SetShownObserver([&](Dialog& dialog) {
            if (dialog.GetTemplateId() == id && !shown) {
                shown = true;
                faults = CheckDialogLayout(dialog);
            } else if (dialog.GetTemplateId() != id && opening.inside) {
                opening.inside(dialog);
            }
            // The callback may already have closed the dialog, hence the question before ending
            // it.
            if (dialog.IsWindow()) dialog.EndDialog(IDCANCEL);
        });
        opening.open();
        // The observer refers to locals of this loop pass, so it has to be removed before they go
        // out of scope.
        Dialog::SetShownObserver(nullptr);
        EXPECT_TRUE(shown) << "the dialog did not open";
        // The faults are joined into one failure message, one per line, under the trace that names
        // the dialog.
        std::ostringstream lines;
        for (const std::string& fault : faults) lines << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << lines.str();
    }
}

}  // namespace ui::testing
