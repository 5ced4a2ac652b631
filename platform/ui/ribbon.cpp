/*
 * Builds one container widget holding a quick-access tool bar, a row with the tab bar and a stack
 * with one page per tab, and sends what the user clicks to the command target. CreateControl has
 * to run first, since the adding methods fail while the widgets are missing; tabs, groups and
 * controls then follow in that order, by index. Command ids travel on the widgets themselves, as a
 * property or as action data, and lookups search for them there. A change of size, font or style
 * reaches FitGroups, which picks a narrowing per group and applies it. On the keyboard side,
 * taking the focus records where it was, PreTranslateKey handles the keys meanwhile, and LeaveTab
 * hands the focus back.
 */
#include "platform/ui/ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/ui/main_frame.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// Holds the command id on the buttons and check boxes inside groups. Quick-access actions keep
// theirs in QAction::data() instead, so a search for a command has to look in both places.
constexpr const char* kCommand = "korvane_command";
// A button's caption and tooltip as made, whatever it shows now.
constexpr const char* kCaption = "korvane_caption";
constexpr const char* kTooltip = "korvane_tooltip";
// A group's width at each narrowing, measured once its buttons are all
// there (empty until then), and the narrowing it shows.
constexpr const char* kGroupWidths = "korvane_group_widths";
constexpr const char* kNarrowing = "korvane_narrowing";
// The highest narrowing. GroupWidths measures 0 up to and including this, so a narrowing doubles
// as the index into a group's widths.
constexpr int32_t kMostNarrowing = 2;

QString Caption(int32_t string_id) { return ToQString(Resources::StringPart(string_id, 0)); }

QString WithoutMarks(QString text) { return text.remove(QLatin1Char('&')); }

// The caption broken between two words where its longer line is shortest;
// a caption of one word stays as it is.
QString OnTwoLines(const QString& caption, const QFontMetrics& metrics) {
    QString best = caption;
    // Measured without '&', because a mark is not drawn and would make the text look wider than it
    // is.
    int32_t best_width = metrics.horizontalAdvance(WithoutMarks(caption));
    // The search ends when indexOf gives -1; a caption that begins with a space ends it at once
    // and stays on one line.
    for (qsizetype at = caption.indexOf(QLatin1Char(' ')); at > 0; at = caption.indexOf(QLatin1Char(' '), at + 1)) {
        const int32_t width = std::max(metrics.horizontalAdvance(WithoutMarks(caption.left(at))),
                                       metrics.horizontalAdvance(WithoutMarks(caption.mid(at + 1))));
        // The second test takes the first break whatever its width. If "Save / All Files" measures
        // 30 and 50 and "Save All / Files" 48 and 32, the longer lines are 50 and 48, so the
        // second break wins; on a tie the earlier one stays.
        if (width < best_width || best == caption) {
            best_width = width;
            best = caption.left(at) + QLatin1Char('\n') + caption.mid(at + 1);
        }
    }
    return best;
}

// Works from the caption and tooltip saved in the properties, not from what the button shows, so
// the narrowings can follow one another in any order without a line break or a borrowed tooltip
// staying behind.
void ShowNarrowed(QToolButton* button, int32_t narrowing) {
    const QString caption = button->property(kCaption).toString();
    const QString tooltip = button->property(kTooltip).toString();
    const bool picture = !button->icon().isNull();
    // A button without a picture would be blank as an icon alone, so it goes on below and keeps
    // its caption on two lines.
    if (narrowing >= 2 && picture) {
        // The caption stays the button's text (its mnemonic and name) and
        // shows in its tooltip.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setText(caption);
        button->setToolTip(tooltip.isEmpty() ? WithoutMarks(caption) : tooltip);
        return;
    }
    button->setToolButtonStyle(picture ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    button->setText(narrowing >= 1 ? OnTwoLines(caption, button->fontMetrics()) : caption);
    button->setToolTip(tooltip);
}

void NarrowGroup(QWidget* group, int32_t narrowing) {
    // A property not set yet reads as 0, which is how a new group's buttons start. Since an
    // unchanged narrowing returns here, a button added to a group already narrowed must be
    // narrowed by AddButton.
    if (group->property(kNarrowing).toInt() == narrowing) return;
    group->setProperty(kNarrowing, narrowing);
    for (QToolButton* button : group->findChildren<QToolButton*>()) ShowNarrowed(button, narrowing);
}

// The width the group takes at each narrowing, measured once (showing each
// in turn) and kept until its controls, font or style change.
std::vector<int32_t> GroupWidths(QWidget* group) {
    std::vector<int32_t> widths;
    for (const QVariant& width : group->property(kGroupWidths).toList()) widths.push_back(width.toInt());
    if (!widths.empty()) return widths;
    // Measuring changes the buttons for a moment, so the narrowing in force is noted here and put
    // back after the loop.
    const int32_t shown = group->property(kNarrowing).toInt();
    QVariantList measured;
    for (int32_t narrowing = 0; narrowing <= kMostNarrowing; ++narrowing) {
        NarrowGroup(group, narrowing);
        // A layout caches its size hint; without this the width read next could be that of the
        // narrowing before.
        group->layout()->invalidate();
        widths.push_back(group->sizeHint().width());
        measured.append(widths.back());
    }
    NarrowGroup(group, shown);
    group->setProperty(kGroupWidths, measured);
    return widths;
}

// Setting an invalid QVariant removes the property, so GroupWidths finds an empty list and
// measures again.
void ForgetGroupWidths(QWidget* group) { group->setProperty(kGroupWidths, QVariant()); }

// Fits the groups whenever the ribbon's width, font or style changes.
class WidthWatch : public QObject {
public:
    // The ribbon widget becomes the parent, which deletes the watch along with it and lets
    // eventFilter cast parent() back to a QWidget.
    WidthWatch(QWidget* ribbon, std::function<void()> fit) : QObject(ribbon), fit_(std::move(fit)) {
        ribbon->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // Font and style alter how wide the buttons are, so the stored widths have to go
            // before the fit, which would otherwise reckon with the old ones.
            for (QGroupBox* group : static_cast<QWidget*>(parent())->findChildren<QGroupBox*>()) {
                ForgetGroupWidths(group);
            }
            fit_();
            break;
        case QEvent::Resize:
        case QEvent::Show:
            fit_();
            break;
        default:
            break;
        }
        // The event is only observed; the ribbon widget still handles it itself.
        return false;
    }

private:
    std::function<void()> fit_;
};

// Alt with a tab's letter: once the tab bar made the tab current, the tab
// takes the keyboard.
class TabLetterWatch : public QObject {
public:
    TabLetterWatch(QTabBar* tabs, std::function<void()> enter) : QObject(tabs), enter_(std::move(enter)) {
        tabs->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return false;
        // The tab bar handles the shortcut first. Its currentChanged signal then switches the
        // page, so that enter_ finds the controls of the new tab and not of the old one.
        watched->event(event);
        enter_();
        // The event has been delivered by hand above, so it is stopped here to keep the tab bar
        // from handling it twice.
        return true;
    }

private:
    std::function<void()> enter_;
};

// The letter a caption marks with '&', else its first letter.
QChar CaptionLetter(const QString& caption) {
    // A doubled '&' stands for a plain ampersand and is stepped over as a pair: "Cut && &Paste"
    // passes the first two and gives 'P'. The letter comes back in upper case to compare with key
    // codes.
    for (qsizetype at = caption.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < caption.size();
         at = caption.indexOf(QLatin1Char('&'), at + 2)) {
        if (caption.at(at + 1) != QLatin1Char('&')) return caption.at(at + 1).toUpper();
    }
    const QString plain = WithoutMarks(caption).trimmed();
    // A caption with nothing but spaces or marks gives a null QChar, which equals no letter or
    // digit key.
    return plain.isEmpty() ? QChar() : plain.at(0).toUpper();
}

}  // namespace

// Anything but 1 becomes 0, which keeps 1 - caption_line_ a valid number for the other line.
void Ribbon::SetCommandCaptionLine(int32_t line) { caption_line_ = line == 1 ? 1 : 0; }

QString Ribbon::CommandCaption(int32_t command_id) const {
    const QString caption = ToQString(Resources::StringPart(command_id, caption_line_));
    return caption.isEmpty() ? Caption(command_id) : caption;
}

// The title over the description, as rich text, so that a long description
// wraps to the theme's tooltip width.
QString Ribbon::CommandTooltip(int32_t command_id) const {
    // A string of one line is a caption alone.
    if (Resources::StringPart(command_id, 1).IsEmpty()) return QString();
    const QString description = ToQString(Resources::StringPart(command_id, 1 - caption_line_));
    if (description.isEmpty()) return description;
    const QString title = CommandCaption(command_id).remove(QLatin1Char('&'));
    // Escaping makes a '<' or '&' in the strings show as written instead of being read as markup.
    // Both texts go in with one arg call, which replaces in a single pass, so a "%2" within the
    // title is left alone.
    return QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), description.toHtmlEscaped());
}

// Puts the bar, the tab row and the pages into the layout in that order, wires the signals, and
// attaches the finished container last.
bool Ribbon::CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                           const CBrixString&) {
    auto* container = new QWidget();
    layout_ = new QVBoxLayout(container);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    quick_ = new QToolBar();
    quick_->setIconSize(QSize(16, 16));
    quick_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tabs_ = new QTabBar();
    tabs_->setDrawBase(false);
    // Clicking a tab leaves the keyboard with the view that has it; the buttons and check boxes
    // are set up the same way.
    tabs_->setFocusPolicy(Qt::NoFocus);
    pages_ = new QStackedWidget();
    tab_row_ = new QHBoxLayout();
    tab_row_->setContentsMargins(0, 0, 0, 0);
    tab_row_->setSpacing(2);
    tab_row_->addWidget(tabs_);
    tab_row_->addStretch(1);
    layout_->addWidget(quick_);
    layout_->addLayout(tab_row_);
    layout_->addWidget(pages_);
    // Tab and page share an index, because AddTab appends to both.
    QObject::connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    // The slots hold this handle rather than the ribbon itself. They lock it and look for its
    // window on each signal, and do nothing when there is none.
    const WindowHandle self = GetHandle();
    QObject::connect(tabs_, &QTabBar::tabBarClicked, tabs_, [self](int tab) {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            static_cast<Ribbon*>(anchor->window)->OnTabClicked(tab);
        }
    });
    QObject::connect(tabs_, &QTabBar::tabBarDoubleClicked, tabs_, [self](int) {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            auto* ribbon = static_cast<Ribbon*>(anchor->window);
            ribbon->SetMinimized(!ribbon->IsMinimized());
        }
    });
    // The watch is a child of the container, so the container pointer kept in the callback does
    // not outlive the widget. By the time a resize event arrives, width() is already the new
    // width.
    width_watch_ = new WidthWatch(container, [self, container] {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            static_cast<Ribbon*>(anchor->window)->FitGroups(container->width());
        }
    });
    letter_watch_ = new TabLetterWatch(tabs_, [self] {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            static_cast<Ribbon*>(anchor->window)->FocusCurrentTab();
        }
    });
    // F6 reaches the quick-access bar.
    SetPane(true);
    // The tab-stop bit is taken out of the style: the keyboard comes here by F6 or by a tab's
    // letter instead.
    return AttachWidget(container, parent, id, style & ~WS_TABSTOP, rect);
}

// The end of the path for buttons, check boxes, quick-access actions and the application menu. The
// groups of a minimised ribbon are hidden before the command goes out, and also when there is no
// target to receive it.
void Ribbon::Fire(int32_t command_id) {
    // Groups opened from a minimised ribbon close once they did their work.
    if (minimized_ && ArePagesShown()) ShowPages(false);
    if (Window* target = GetCommandTarget()) {
        target->OnCommand(command_id, 0);
    }
}

// The click comes before the tab bar makes the tab current: the open tab
// clicked again closes the groups of a minimised ribbon, any other tab
// opens its own.
void Ribbon::OnTabClicked(int32_t tab) {
    // A click beside the tabs is reported as -1 and ignored.
    if (!minimized_ || tabs_ == nullptr || tab < 0) return;
    if (ArePagesShown() && tab == tabs_->currentIndex()) {
        ShowPages(false);
        return;
    }
    // The page is switched here already so that the groups do not open on the tab left behind. For
    // the tab that is current no currentChanged would follow, and the call changes nothing.
    if (pages_ != nullptr) pages_->setCurrentIndex(tab);
    ShowPages(true);
}

int32_t Ribbon::AddTab(int32_t string_id) { return AddTab(FromQString(Caption(string_id))); }

int32_t Ribbon::AddTab(const CBrixString& caption) {
    // The pointers are null before CreateControl and again once the widgets are destroyed, so both
    // cases end in -1.
    if (tabs_ == nullptr || pages_ == nullptr) return -1;
    auto* page = new QWidget();
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    // The stretch pushes the groups to the left and stays the last item of the row. AddGroup,
    // GroupAt and the width methods rely on that when they take count() - 1 as the number of
    // groups.
    row->addStretch(1);
    // The page goes in before its tab: adding the first tab makes it current, and the signal sent
    // then needs a page to select.
    pages_->addWidget(page);
    // The caption's marked letter with Alt makes the tab current.
    return tabs_->addTab(ToQString(caption));
}

int32_t Ribbon::AddGroup(int32_t tab, int32_t string_id) {
    return AddGroup(tab, FromQString(Caption(string_id)));
}

int32_t Ribbon::AddGroup(int32_t tab, const CBrixString& caption) {
    if (pages_ == nullptr || tab < 0 || tab >= pages_->count()) return -1;
    QWidget* page = pages_->widget(tab);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    // In a group box title '&' would mark a shortcut, so it is removed.
    auto* group = new QGroupBox(ToQString(caption).remove(QLatin1Char('&')));
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(2, 2, 2, 2);
    // Before the closing stretch.
    row->insertWidget(row->count() - 1, group);
    // The index of the new group, leaving out the stretch: after the first group the row holds 2
    // items and this gives 0, after the second 3 items and 1.
    return row->count() - 2;
}

QWidget* Ribbon::GroupAt(int32_t tab, int32_t group) const {
    if (pages_ == nullptr || tab < 0 || tab >= pages_->count()) return nullptr;
    QLayout* row = pages_->widget(tab)->layout();
    // The last item is the stretch and no group, so with two groups in a row of 3 items the
    // indexes 0 and 1 pass and 2 does not.
    if (group < 0 || group >= row->count() - 1) return nullptr;
    return row->itemAt(group)->widget();
}

bool Ribbon::AddButton(int32_t tab, int32_t group, int32_t command_id, const QIcon& icon) {
    QWidget* box = GroupAt(tab, group);
    if (box == nullptr) return false;
    auto* button = new QToolButton();
    button->setText(CommandCaption(command_id));
    button->setToolTip(CommandTooltip(command_id));
    // ShowNarrowed rewrites the visible text and tooltip, so the originals are kept here for it
    // and for ControlForLetter to read.
    button->setProperty(kCaption, CommandCaption(command_id));
    button->setProperty(kTooltip, CommandTooltip(command_id));
    button->setIcon(icon);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    button->setProperty(kCommand, command_id);
    button->setFocusPolicy(Qt::NoFocus);
    const WindowHandle self = GetHandle();
    QObject::connect(button, &QToolButton::clicked, button, [self, command_id] {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            static_cast<Ribbon*>(anchor->window)->Fire(command_id);
        }
    });
    box->layout()->addWidget(button);
    // The group may have given way already, and NarrowGroup skips a group whose narrowing is
    // unchanged, so the new button takes on the narrowing here.
    ShowNarrowed(button, box->property(kNarrowing).toInt());
    // The stored widths do not count the new control; the next fit measures the group afresh.
    ForgetGroupWidths(box);
    return true;
}

bool Ribbon::AddCheckBox(int32_t tab, int32_t group, int32_t command_id) {
    QWidget* box = GroupAt(tab, group);
    if (box == nullptr) return false;
    // Narrowing touches tool buttons alone, so a check box is equally wide at each narrowing and
    // carries no saved caption.
    auto* check = new QCheckBox(CommandCaption(command_id));
    check->setToolTip(CommandTooltip(command_id));
    check->setProperty(kCommand, command_id);
    check->setFocusPolicy(Qt::NoFocus);
    const WindowHandle self = GetHandle();
    QObject::connect(check, &QCheckBox::clicked, check, [self, command_id] {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            static_cast<Ribbon*>(anchor->window)->Fire(command_id);
        }
    });
    box->layout()->addWidget(check);
    ForgetGroupWidths(box);
    return true;
}

bool Ribbon::AddSeparator(int32_t tab, int32_t group) {
    QWidget* box = GroupAt(tab, group);
    if (box == nullptr) return false;
    auto* line = new QFrame();
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    box->layout()->addWidget(line);
    ForgetGroupWidths(box);
    return true;
}

bool Ribbon::AddQuickAccessSeparator() {
    if (quick_ == nullptr) return false;
    quick_->addSeparator();
    return true;
}

void Ribbon::SetApplicationMenu(const Menu& menu, const CBrixString& caption, const QIcon& icon) {
    // The menu is kept even when there is no tab row yet to put its button in.
    app_menu_ = menu;
    if (tab_row_ == nullptr) return;
    // The button is made once; a later call changes its caption, icon and menu and leaves its
    // connection as it is.
    if (app_button_ == nullptr) {
        auto* button = new QToolButton();
        button->setFocusPolicy(Qt::NoFocus);
        const WindowHandle self = GetHandle();
        QObject::connect(button, &QToolButton::clicked, button, [self] {
            if (const auto anchor = self.lock(); anchor && anchor->window) {
                static_cast<Ribbon*>(anchor->window)->OpenApplicationMenu();
            }
        });
        tab_row_->insertWidget(0, button);
        app_button_ = button;
    }
    app_button_->setText(ToQString(caption));
    app_button_->setIcon(icon);
    if (auto* button = qobject_cast<QToolButton*>(app_button_)) {
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    }
}

QIcon Ribbon::GetApplicationMenuIcon() const {
    return app_button_ != nullptr ? app_button_->icon() : QIcon();
}

int32_t Ribbon::OpenApplicationMenu() {
    if (app_button_ == nullptr || app_menu_.IsEmpty()) return 0;
    // The button's lower left corner on the screen: for a button 24 high at (100, 50) the menu
    // opens at (100, 74).
    const QPoint below = app_button_->mapToGlobal(QPoint(0, app_button_->height()));
    const int32_t command = app_menu_.Track(GetCommandTarget(), Point{below.x(), below.y()});
    // Track gives 0 when nothing was chosen, and then no command is sent.
    if (command != 0) Fire(command);
    return command;
}

bool Ribbon::AddQuickAccess(int32_t command_id, bool hidden, const QIcon& icon) {
    if (quick_ == nullptr || HasQuickAccess(command_id)) return false;
    QAction* action = quick_->addAction(icon, CommandCaption(command_id));
    action->setToolTip(CommandTooltip(command_id));
    action->setData(command_id);
    action->setVisible(!hidden);
    // Pictures alone once every command has one; the tooltips name them.
    bool pictures = true;
    for (QAction* each : quick_->actions()) {
        // Hidden actions count as well, so one of them without a picture keeps the whole bar on
        // captions. Separators have no icon and are left out of the test.
        if (!each->isSeparator() && each->icon().isNull()) pictures = false;
    }
    quick_->setToolButtonStyle(pictures ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    const WindowHandle self = GetHandle();
    QObject::connect(action, &QAction::triggered, quick_, [self, command_id] {
        if (const auto anchor = self.lock(); anchor && anchor->window) {
            static_cast<Ribbon*>(anchor->window)->Fire(command_id);
        }
    });
    return true;
}

// A hidden action counts as present: AddQuickAccess refuses a second one for the same id, and
// SetQuickAccessVisible brings the first back.
bool Ribbon::HasQuickAccess(int32_t command_id) const {
    if (quick_ == nullptr) return false;
    for (QAction* action : quick_->actions()) {
        if (action->data().toInt() == command_id) return true;
    }
    return false;
}

bool Ribbon::SetQuickAccessVisible(int32_t command_id, bool visible) {
    if (quick_ == nullptr) return false;
    for (QAction* action : quick_->actions()) {
        if (action->data().toInt() == command_id) {
            action->setVisible(visible);
            return true;
        }
    }
    return false;
}

bool Ribbon::IsQuickAccessVisible(int32_t command_id) const {
    if (quick_ == nullptr) return false;
    for (QAction* action : quick_->actions()) {
        // Tells whether the action itself is set to show, whatever the visibility of the bar
        // around it.
        if (action->data().toInt() == command_id) return action->isVisible();
    }
    return false;
}

void Ribbon::SetQuickAccessBelow(bool below) {
    quick_below_ = below;
    PlaceQuickAccess();
}

void Ribbon::PlaceQuickAccess() {
    if (layout_ == nullptr || quick_ == nullptr) return;
    // Taken out first so that count() no longer includes the bar: with the tab row and the pages
    // left it is 2, and inserting at 2 places the bar after the pages.
    layout_->removeWidget(quick_);
    layout_->insertWidget(quick_below_ ? layout_->count() : 0, quick_);
}

void Ribbon::SetMinimized(bool minimized) {
    minimized_ = minimized;
    ShowPages(!minimized);
}

// isHidden reports whether the pages were hidden on purpose, so they count as shown even while the
// window around them is not on the screen.
bool Ribbon::ArePagesShown() const { return pages_ != nullptr && !pages_->isHidden(); }

// Leaves minimized_ alone, which is what lets a minimised ribbon open its groups for a while. A
// parent that is not a MainFrame gets no layout call.
void Ribbon::ShowPages(bool show) {
    if (pages_ == nullptr) return;
    pages_->setVisible(show);
    // The frame gives the views what the ribbon no longer takes.
    if (auto* frame = dynamic_cast<MainFrame*>(GetParent())) frame->RecalcLayout();
}

int32_t Ribbon::GetTabCount() const { return tabs_ != nullptr ? tabs_->count() : 0; }

CBrixString Ribbon::GetTabText(int32_t tab) const {
    if (tabs_ == nullptr || tab < 0 || tab >= tabs_->count()) return CBrixString();
    return FromQString(WithoutMarks(tabs_->tabText(tab)));
}

bool Ribbon::SelectTab(int32_t tab) {
    if (tabs_ == nullptr || tab < 0 || tab >= tabs_->count()) return false;
    // The tab bar's signal brings the page along. The pages of a minimised ribbon stay closed,
    // since opening them hangs on the click signal.
    tabs_->setCurrentIndex(tab);
    return true;
}

int32_t Ribbon::GetSelectedTab() const { return tabs_ != nullptr ? tabs_->currentIndex() : -1; }

std::vector<QAbstractButton*> Ribbon::Controls(int32_t command_id) const {
    std::vector<QAbstractButton*> found;
    if (pages_ == nullptr) return found;
    // Searches the pages of every tab, as one command may have controls in several groups.
    for (QAbstractButton* button : pages_->findChildren<QAbstractButton*>()) {
        // A button without the property reads as 0, the value that also means "no command"
        // elsewhere, so 0 does not serve as a command id.
        if (button->property(kCommand).toInt() == command_id) found.push_back(button);
    }
    return found;
}

bool Ribbon::HasCommand(int32_t command_id) const {
    return !Controls(command_id).empty() || HasQuickAccess(command_id);
}

bool Ribbon::ExecuteCommand(int32_t command_id) {
    for (QAbstractButton* button : Controls(command_id)) {
        // The first control decides: when it is disabled the command does not run, and the
        // quick-access bar is not tried.
        if (!button->isEnabled()) return false;
        // click() acts as the user would, so a check box also changes its mark before the command
        // is fired.
        button->click();
        return true;
    }
    if (quick_ != nullptr) {
        for (QAction* action : quick_->actions()) {
            if (action->data().toInt() == command_id && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
    }
    return false;
}

bool Ribbon::IsCommandEnabled(int32_t command_id) const {
    const std::vector<QAbstractButton*> controls = Controls(command_id);
    // ShowState gives the controls of one command the same enabled state, so the first can answer
    // for the others.
    return !controls.empty() && controls.front()->isEnabled();
}

bool Ribbon::IsCommandChecked(int32_t command_id) const {
    const std::vector<QAbstractButton*> controls = Controls(command_id);
    return !controls.empty() && controls.front()->isChecked();
}

std::vector<CommandState> Ribbon::GetShownStates() const {
    std::vector<CommandState> states;
    // Keeps one state per id, the first one met. The pages are read before the quick-access bar,
    // so the bar's unchecked entry does not replace a check box's mark.
    auto add = [&states](int32_t id, bool enabled, bool checked) {
        for (const CommandState& known : states) {
            if (known.id == id) return;
        }
        CommandState state;
        state.id = id;
        state.enabled = enabled;
        state.checked = checked;
        states.push_back(state);
    };
    if (pages_ != nullptr) {
        for (QAbstractButton* button : pages_->findChildren<QAbstractButton*>()) {
            const QVariant id = button->property(kCommand);
            if (id.isValid()) add(id.toInt(), button->isEnabled(), button->isChecked());
        }
    }
    if (quick_ != nullptr) {
        for (QAction* action : quick_->actions()) {
            if (!action->isSeparator()) add(action->data().toInt(), action->isEnabled(), false);
        }
    }
    return states;
}

void Ribbon::ShowState(const CommandState& state) {
    for (QAbstractButton* button : Controls(state.id)) {
        button->setEnabled(state.enabled);
        // setChecked does not emit clicked, the signal Fire hangs on, so showing a state does not
        // run the command.
        if (qobject_cast<QCheckBox*>(button) != nullptr) button->setChecked(state.checked);
    }
    if (quick_ == nullptr) return;
    for (QAction* action : quick_->actions()) {
        if (!action->isSeparator() && action->data().toInt() == state.id) {
            action->setEnabled(state.enabled);
        }
    }
}

// Adds the page's margins, the groups' widths and the spacing between them: with margins 4 and 4,
// spacing 6 and groups of 100 and 80 it gives 8 + 100 + 6 + 80 = 194. The narrowings must be
// within 0 to kMostNarrowing, as they index the widths.
int32_t Ribbon::PageWidth(int32_t tab, const std::vector<int32_t>& narrowings) const {
    auto* row = static_cast<QBoxLayout*>(pages_->widget(tab)->layout());
    const QMargins margins = row->contentsMargins();
    int32_t width = margins.left() + margins.right();
    for (size_t group = 0; group < narrowings.size(); ++group) {
        const std::vector<int32_t> widths = GroupWidths(row->itemAt(static_cast<int>(group))->widget());
        width += widths[static_cast<size_t>(narrowings[group])] + (group > 0 ? row->spacing() : 0);
    }
    return width;
}

// Right to left, every group onto two lines first, then to pictures alone,
// until the tab's groups fit.
std::vector<int32_t> Ribbon::PageNarrowings(int32_t tab, int32_t width) const {
    const int32_t groups = pages_->widget(tab)->layout()->count() - 1;
    // Starts from 0 on each call, so groups open up again when the ribbon grows wider.
    std::vector<int32_t> narrowings(static_cast<size_t>(std::max(groups, 0)), 0);
    for (int32_t narrowing = 1; narrowing <= kMostNarrowing; ++narrowing) {
        // The width is worked out again before each step, so narrowing stops at the first fit.
        // With margins 8, spacing 6 and groups of 100/70/40 and 80/60/30, a width of 130 goes 194,
        // 174, 144, 114 and yields {1, 2}. If nothing fits, the groups end at the highest
        // narrowing.
        for (int32_t group = groups - 1; group >= 0 && PageWidth(tab, narrowings) > width; --group) {
            narrowings[static_cast<size_t>(group)] = narrowing;
        }
    }
    return narrowings;
}

void Ribbon::Narrow(int32_t tab, const std::vector<int32_t>& narrowings) {
    for (size_t group = 0; group < narrowings.size(); ++group) {
        if (QWidget* box = GroupAt(tab, static_cast<int32_t>(group))) NarrowGroup(box, narrowings[group]);
    }
}

// The layout has no side margins, so a page is as wide as the container and that width can be held
// against PageWidth directly.
void Ribbon::FitGroups(int32_t width) {
    if (pages_ == nullptr) return;
    // Every page, not only the one shown: a tab click must find its groups
    // fitted already.
    for (int32_t tab = 0; tab < pages_->count(); ++tab) Narrow(tab, PageNarrowings(tab, width));
}

int32_t Ribbon::GetGroupNarrowing(int32_t tab, int32_t group) const {
    QWidget* box = GroupAt(tab, group);
    return box != nullptr ? box->property(kNarrowing).toInt() : -1;
}

int32_t Ribbon::GetLeastWidth() {
    if (pages_ == nullptr) return 0;
    int32_t width = tab_row_ != nullptr ? tab_row_->minimumSize().width() : 0;
    for (int32_t tab = 0; tab < pages_->count(); ++tab) {
        const int32_t groups = pages_->widget(tab)->layout()->count() - 1;
        // Asks for the page's width with each group at its narrowest, without changing what the
        // groups show in the end. The widest page or the tab row, whichever is larger, sets the
        // result.
        width = std::max(width, PageWidth(tab, std::vector<int32_t>(static_cast<size_t>(std::max(groups, 0)),
                                                                   kMostNarrowing)));
    }
    return width;
}

int32_t Ribbon::GetHeight() const {
    // The size hint leaves out hidden pages at once, while the actual height follows only when the
    // layout runs, so a frame asking right after ShowPages gets the new height.
    return IsWindow() && GetWidget()->isVisible() ? GetWidget()->sizeHint().height() : 0;
}


std::vector<QAbstractButton*> Ribbon::QuickAccessControls() const {
    std::vector<QAbstractButton*> found;
    if (quick_ == nullptr) return found;
    for (QAction* action : quick_->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
        // The tool bar makes the button for an action itself; that button, not the action, can
        // take the focus.
        if (auto* button = qobject_cast<QAbstractButton*>(quick_->widgetForAction(action))) {
            found.push_back(button);
        }
    }
    return found;
}

std::vector<QAbstractButton*> Ribbon::KeyboardControls() const {
    QWidget* focus = QApplication::focusWidget();
    if (quick_ != nullptr && focus != nullptr && quick_->isAncestorOf(focus)) {
        return QuickAccessControls();
    }
    std::vector<QAbstractButton*> found;
    QWidget* page = pages_ != nullptr ? pages_->currentWidget() : nullptr;
    if (page == nullptr) return found;
    for (QAbstractButton* control : page->findChildren<QAbstractButton*>()) {
        // Visibility is judged relative to the page, so the controls are found while a minimised
        // ribbon still hides its pages; FocusCurrentTab looks for them before opening the groups.
        if (control->property(kCommand).isValid() && control->isEnabled() && control->isVisibleTo(page)) {
            found.push_back(control);
        }
    }
    return found;
}

bool Ribbon::FocusCurrentTab() {
    if (pages_ == nullptr) return false;
    // The buttons show what the commands can do now.
    UpdateCommands();
    const std::vector<QAbstractButton*> controls = KeyboardControls();
    if (controls.empty()) return false;
    // The pages must show before the focus is set, as a hidden button cannot take it. With nothing
    // to focus the method has returned already and the groups stay closed.
    if (minimized_ && !ArePagesShown()) ShowPages(true);
    QWidget* focus = QApplication::focusWidget();
    // Recorded only when the focus comes from outside the pages; otherwise a second tab letter
    // would replace the place to return to with a ribbon button.
    if (focus == nullptr || !pages_->isAncestorOf(focus)) keyboard_before_ = focus;
    FocusControl(controls.front());
    return true;
}

bool Ribbon::FocusPane() {
    if (quick_ == nullptr || !quick_->isVisible()) return false;
    UpdateCommands();
    const std::vector<QAbstractButton*> controls = QuickAccessControls();
    if (controls.empty()) return false;
    QWidget* focus = QApplication::focusWidget();
    // Here a focus anywhere in the ribbon leaves the recorded place as it was, so LeaveTab still
    // leads back to the view.
    if (focus == nullptr || !GetWidget()->isAncestorOf(focus)) keyboard_before_ = focus;
    FocusControl(controls.front());
    return true;
}

// An explicit setFocus works in spite of the NoFocus policy, which only keeps clicks and Tab from
// moving the keyboard here.
void Ribbon::FocusControl(QAbstractButton* control) {
    // Keyboard focus, so that the style marks it.
    control->setFocus(Qt::ShortcutFocusReason);
}

int32_t Ribbon::GetFocusedCommand() const {
    auto* control = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (control == nullptr) return 0;
    // Buttons of the quick-access bar have no command property; their id is in the data of the
    // action they stand for.
    if (quick_ != nullptr && quick_->isAncestorOf(control)) {
        auto* tool = qobject_cast<QToolButton*>(control);
        const QAction* action = tool != nullptr ? tool->defaultAction() : nullptr;
        return action != nullptr ? action->data().toInt() : 0;
    }
    if (pages_ == nullptr || !pages_->isAncestorOf(control)) return 0;
    return control->property(kCommand).toInt();
}

void Ribbon::LeaveTab() {
    QWidget* back = keyboard_before_;
    // Cleared before the focus moves, so that a later call does not return to an outdated place.
    keyboard_before_ = nullptr;
    if (back != nullptr && back->isVisible() && back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focus = QApplication::focusWidget();
               focus != nullptr && GetWidget()->isAncestorOf(focus)) {
        // With nowhere to return to, the focus is dropped, so that PreTranslateKey stops taking
        // the keys.
        focus->clearFocus();
    }
}

QAbstractButton* Ribbon::ControlForLetter(QChar letter, QAbstractButton* from, bool* only) const {
    const std::vector<QAbstractButton*> controls = KeyboardControls();
    const auto start = std::find(controls.begin(), controls.end(), from);
    // The search starts behind `from` and wraps round, reaching `from` itself last: with 5
    // controls and `from` at 3 the order is 4, 0, 1, 2, 3. When `from` is not in the list it
    // starts at 0.
    const size_t first = start == controls.end() ? 0 : static_cast<size_t>(start - controls.begin()) + 1;
    QAbstractButton* found = nullptr;
    int32_t matches = 0;
    for (size_t step = 0; step < controls.size(); ++step) {
        QAbstractButton* control = controls[(first + step) % controls.size()];
        const QVariant caption = control->property(kCaption);
        if (CaptionLetter(caption.isValid() ? caption.toString() : control->text()) != letter) continue;
        if (found == nullptr) found = control;
        // Counting goes on after the first match, because the caller has to know whether it is the
        // single one.
        ++matches;
    }
    *only = matches == 1;
    return found;
}

bool Ribbon::PreTranslateKey(const KeyMessage& key) {
    // Keys pass through untouched unless a command's control has the focus. A result other than 0
    // also guarantees that the focused widget is a QAbstractButton, which the cast below depends
    // on.
    if (GetFocusedCommand() == 0 || key.IsControl() || key.IsAlt()) return false;
    auto* control = static_cast<QAbstractButton*>(QApplication::focusWidget());
    const std::vector<QAbstractButton*> controls = KeyboardControls();
    const auto at = std::find(controls.begin(), controls.end(), control);
    // The focused control can no longer be used, for instance because it was disabled, so the
    // keyboard goes back and the key is used up.
    if (at == controls.end()) {
        LeaveTab();
        return true;
    }
    const size_t index = static_cast<size_t>(at - controls.begin());
    const size_t count = controls.size();
    switch (key.key) {
    case VK_LEFT:
    case VK_UP:
        // Adding count first keeps the unsigned index from going below zero: from 0 of 5 it gives
        // (0 + 5 - 1) % 5 = 4, the last control.
        FocusControl(controls[(index + count - 1) % count]);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        FocusControl(controls[(index + 1) % count]);
        return true;
    case VK_HOME:
        FocusControl(controls.front());
        return true;
    case VK_END:
        FocusControl(controls.back());
        return true;
    case VK_RETURN:
    case VK_SPACE:
        // The command's window gets the keyboard back before it runs.
        LeaveTab();
        control->click();
        return true;
    case VK_ESCAPE:
    case VK_TAB:
        // The focus leaves before the pages are hidden; hiding the focused button first would let
        // Qt move the focus elsewhere.
        LeaveTab();
        if (minimized_ && ArePagesShown()) ShowPages(false);
        return true;
    default:
        break;
    }
    // The key codes of letters and digits equal their upper-case characters, so they compare
    // directly with what CaptionLetter returns.
    const bool letter = (key.key >= 'A' && key.key <= 'Z') || (key.key >= '0' && key.key <= '9');
    if (!letter || key.IsShift()) return false;
    bool only = false;
    QAbstractButton* found = ControlForLetter(QChar(static_cast<char16_t>(key.key)), control, &only);
    // A single match runs at once. With several, the focus just moves to the next one and Enter or
    // Space runs it.
    if (found != nullptr && only) {
        LeaveTab();
        found->click();
    } else if (found != nullptr) {
        FocusControl(found);
    }
    // A letter that fits no caption is used up too, so it does not travel on as typed text.
    return true;
}

}  // namespace ui
