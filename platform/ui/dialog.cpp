#include "platform/ui/dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/ui/button.h"
#include "platform/ui/colour.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/static_control.h"
#include "platform/ui/text.h"
#include "platform/ui/title_bar.h"

namespace ui {

namespace {

// A dialog without a sizing frame tells the window manager so: it then
// offers neither a resize handle nor a maximise button. Its own code may
// still size it (MoveWindow keeps it fixed at the new size).
void FixSizeUnlessSizable(Dialog& dialog) {
    if ((dialog.GetStyle() & WS_THICKFRAME) == 0) {
        dialog.GetWidget()->setFixedSize(dialog.GetWidget()->size());
    }
}

std::function<void(Dialog&)>& ShownObserver() {
    static std::function<void(Dialog&)> observer;
    return observer;
}

// Gives the focus to the first control in the window's client area that
// Tab would reach; false when none can take it.
bool FocusFirstControlIn(QWidget* client) {
    for (QWidget* w = client->nextInFocusChain(); w != nullptr && w != client;
         w = w->nextInFocusChain()) {
        if (client->isAncestorOf(w) && w->isVisibleTo(client) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// How often, and how many times, the window below a closed modal dialog
// asks again to be active.
constexpr int kActivationRetryMs = 100;
constexpr int kActivationRetries = 20;

// Asks the window manager to make the window active until it is. A request
// made while the window manager still counts a closing dialog as the
// window's modal child may leave no window active at all, and the keys
// would reach nothing until a click. It stops once the window is active,
// once another window of the program is, or once a modal dialog is up.
void ActivateUntilActive(QWidget* target) {
    auto* timer = new QTimer(target);
    timer->setInterval(kActivationRetryMs);
    QObject::connect(timer, &QTimer::timeout, target, [timer, target, tries = 0]() mutable {
        QWidget* active = QApplication::activeWindow();
        QWidget* modal = QApplication::activeModalWidget();
        const bool settled = active == target || (active != nullptr && active->isVisible()) ||
                             (modal != nullptr && modal != target) || !target->isVisible();
        if (settled || ++tries > kActivationRetries) {
            timer->deleteLater();
            return;
        }
        target->activateWindow();
    });
    timer->start();
}

// Where the keyboard was before a modal dialog opened: the window below
// and its focused control get it back when the dialog closes, as the user
// left them. The window manager alone would give the activation to
// whichever window it chose, often one the dialog below shuts out, and
// Enter and Esc would reach nothing until a click.
class KeyboardPlace {
public:
    KeyboardPlace() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

    void Restore() const {
        // A modal dialog that runs still shuts out every other window: it
        // takes the keyboard.
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* target = modal != nullptr ? modal : window_.data();
        if (target == nullptr || !target->isVisible()) return;
        target->activateWindow();
        ActivateUntilActive(target);
        // Taken at once when the window is active again, else as it becomes
        // active.
        // Another window than the one left keeps the place it had.
        QWidget* place =
            focus_ != nullptr && focus_->window() == target ? focus_.data() : target->focusWidget();
        if (place != nullptr && place->isVisible() && place->isEnabled() &&
            place->focusPolicy() != Qt::NoFocus && !IsDialogItself(place)) {
            place->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
        // A dialog left with the keyboard on itself, or on a control gone or
        // greyed since, gets it on its first control: on the dialog window
        // alone Enter and Esc would do nothing until Tab.
        if (auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(target))) {
            FocusFirstControlIn(dialog->GetClientWidget());
        }
    }

private:
    // The widget is a dialog's own window, not one of its controls.
    static bool IsDialogItself(const QWidget* widget) {
        const auto* dialog = dynamic_cast<const Dialog*>(Window::FromWidget(widget));
        return dialog != nullptr &&
               (widget == dialog->GetWidget() || widget == dialog->GetClientWidget());
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

}  // namespace

void Dialog::SetShownObserver(std::function<void(Dialog&)> observer) {
    ShownObserver() = std::move(observer);
}

// Once the events queued by the opening (sizes, posted layouts) are handled.
void Dialog::TellShownObserver() {
    if (!ShownObserver()) return;
    const WindowHandle self = GetHandle();
    QTimer::singleShot(0, GetWidget(), [self] {
        const std::shared_ptr<WindowAnchor> anchor = self.lock();
        if (anchor && anchor->window != nullptr && anchor->window->IsWindow() && ShownObserver()) {
            ShownObserver()(*static_cast<Dialog*>(anchor->window));
        }
    });
}

Dialog::Dialog(int32_t template_id, Window* owner) : template_id_(template_id), owner_(owner) {}

Dialog::~Dialog() {
    if (loop_ != nullptr) {
        loop_->exit();
    }
    DestroyWindow();
}

void Dialog::BindControl(int32_t id, Window* control) {
    if (control != nullptr) {
        bound_[id] = control;
    }
}

Window* Dialog::MakeControl(const DialogItem& item) {
    const auto found = bound_.find(item.id);
    if (found != bound_.end()) {
        return found->second;
    }
    std::unique_ptr<Window> control;
    switch (item.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
        control = std::make_unique<Button>();
        break;
    case ControlKind::Edit:
        control = std::make_unique<Edit>();
        break;
    case ControlKind::Static:
        control = std::make_unique<Static>();
        break;
    case ControlKind::ComboBox:
        control = std::make_unique<ComboBox>();
        break;
    case ControlKind::ProgressBar:
        control = std::make_unique<ProgressBar>();
        break;
    case ControlKind::ScrollBar:
        control = std::make_unique<ScrollBar>();
        break;
    case ControlKind::Custom:
        control = std::make_unique<Window>();
        break;
    }
    owned_.push_back(std::move(control));
    return owned_.back().get();
}

bool Dialog::Build(bool modal) {
    const DialogTemplate* layout = Resources::FindDialog(template_id_);
    if (layout == nullptr || IsWindow()) {
        return false;
    }
    const Rect client = DialogUnitsToPixels(0, 0, layout->cx, layout->cy);
    SetFont(GetDialogFont());
    if (!CreateEx(nullptr, 0, (layout->style | WS_CAPTION) & ~(WS_VISIBLE | WS_CHILD), client,
                  CBrixString(layout->caption))) {
        return false;
    }
    QWidget* frame = GetWidget();
    QWidget* owner = owner_ != nullptr && owner_->IsWindow() ? owner_->GetWidget()->window() : nullptr;
    frame->setParent(owner, close_box_only_ ? CloseBoxOnlyFlags() : Qt::WindowFlags(Qt::Dialog));
    frame->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    QPalette palette = GetClientWidget()->palette();
    palette.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_BTNFACE)));
    GetClientWidget()->setPalette(palette);
    frame->resize(client.Width(), client.Height());
    // Centred on the owner, or on the screen.
    QRect area = owner != nullptr ? owner->geometry()
                                  : (QGuiApplication::primaryScreen() != nullptr
                                         ? QGuiApplication::primaryScreen()->availableGeometry()
                                         : QRect(0, 0, 1024, 768));
    frame->move(area.center() - QPoint(client.Width() / 2, client.Height() / 2));

    for (size_t i = 0; i < layout->item_count; ++i) {
        const DialogItem& item = layout->items[i];
        const Rect rect = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        uint32_t style = item.style | WS_CHILD | WS_VISIBLE;
        switch (item.kind) {
        case ControlKind::DefPushButton:
            style = (style & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON | WS_TABSTOP;
            break;
        case ControlKind::PushButton:
            style |= WS_TABSTOP;
            break;
        case ControlKind::CheckBox:
            if ((style & BS_TYPEMASK) == 0) style |= BS_AUTOCHECKBOX;
            break;
        case ControlKind::RadioButton:
            if ((style & BS_TYPEMASK) == 0) style |= BS_AUTORADIOBUTTON;
            break;
        case ControlKind::GroupBox:
            style = (style & ~BS_TYPEMASK) | BS_GROUPBOX;
            break;
        default:
            break;
        }
        Window* control = MakeControl(item);
        control->SetFont(GetDialogFont());
        control->CreateControl(this, item.id, style, rect, CBrixString(item.text));
    }
    return true;
}

int64_t Dialog::DoModal() {
    ended_ = false;
    result_ = -1;
    modeless_ = false;
    if (!Build(true)) {
        return -1;
    }
    const WindowHandle self = GetHandle();
    const KeyboardPlace below;
    const bool set_focus = OnInitDialog();
    if (!ended_ && IsWindow()) {
        FixSizeUnlessSizable(*this);
        GetWidget()->show();
        GetWidget()->activateWindow();
        if (set_focus) {
            FocusFirstControl();
        }
        TellShownObserver();
        QEventLoop loop;
        loop_ = &loop;
        {
            ModalLoopScope modal;
            // Opened while a reply is awaited (a message that came then), the
            // dialog takes the input the wait shuts out of other windows:
            // the wait cannot end before the dialog does.
            const QPointer<QWidget> top = GetWidget();
            ReplyWaitLoop::Instance().AllowInput(top);
            loop.exec(QEventLoop::DialogExec);
            ReplyWaitLoop::Instance().DisallowInput(top);
        }
        // The dialog object may be gone when the loop ends from its destructor.
        if (self.expired()) {
            below.Restore();
            return -1;
        }
        loop_ = nullptr;
    }
    DestroyWindow();
    below.Restore();
    return result_;
}

bool Dialog::CreateModeless(Window* owner) {
    owner_ = owner;
    modeless_ = true;
    ended_ = false;
    if (!Build(false)) {
        return false;
    }
    const bool set_focus = OnInitDialog();
    if (IsWindow()) {
        FixSizeUnlessSizable(*this);
        GetWidget()->show();
        if (set_focus) {
            FocusFirstControl();
        }
        TellShownObserver();
    }
    return IsWindow();
}

void Dialog::EndDialog(int64_t result) {
    result_ = result;
    ended_ = true;
    if (loop_ != nullptr) {
        loop_->exit();
    } else if (modeless_) {
        DestroyWindow();
    }
}

bool Dialog::OnInitDialog() { return true; }

void Dialog::OnOK() { EndDialog(IDOK); }

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::OnClose() { OnCancel(); }

bool Dialog::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    case ID_HELP:
        OnHelp();
        return true;
    default:
        return Window::OnCommand(id, code);
    }
}

void Dialog::FocusFirstControl() { FocusFirstControlIn(GetClientWidget()); }

int32_t Dialog::DefaultButtonId() const {
    for (Window* child : GetChildren()) {
        auto* button = dynamic_cast<Button*>(child);
        if (button != nullptr && button->IsDefault()) {
            return button->IsWindowEnabled() ? button->GetDlgCtrlID() : 0;
        }
    }
    const Window* ok = GetDlgItem(IDOK);
    return ok == nullptr || ok->IsWindowEnabled() ? IDOK : 0;
}

bool Dialog::PreTranslateKey(const KeyMessage& key) {
    if (key.IsAlt() || key.IsControl()) {
        return false;
    }
    if (key.key == VK_ESCAPE) {
        OnCommand(IDCANCEL, BN_CLICKED);
        return true;
    }
    if (key.key != VK_RETURN) {
        return false;
    }
    Window* focus = Window::GetFocus();
    if (auto* edit = dynamic_cast<Edit*>(focus)) {
        if ((edit->GetStyle() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN)) {
            return false;
        }
    }
    if (auto* button = dynamic_cast<Button*>(focus)) {
        const uint32_t kind = button->GetStyle() & BS_TYPEMASK;
        if (button->GetParent() == this && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)) {
            OnCommand(button->GetDlgCtrlID(), BN_CLICKED);
            return true;
        }
    }
    // A greyed default button is not pressed by Enter either.
    const int32_t command = DefaultButtonId();
    if (command != 0) {
        OnCommand(command, BN_CLICKED);
    }
    return true;
}

void Dialog::SetDlgItemText(int32_t id, const CBrixString& text) {
    if (Window* item = GetDlgItem(id)) item->SetWindowText(text);
}

CBrixString Dialog::GetDlgItemText(int32_t id) const {
    Window* item = GetDlgItem(id);
    return item != nullptr ? item->GetWindowText() : CBrixString();
}

void Dialog::CheckDlgButton(int32_t id, int32_t check) {
    if (auto* button = dynamic_cast<Button*>(GetDlgItem(id))) button->SetCheck(check);
}

int32_t Dialog::IsDlgButtonChecked(int32_t id) const {
    auto* button = dynamic_cast<Button*>(GetDlgItem(id));
    return button != nullptr ? button->GetCheck() : BST_UNCHECKED;
}

}  // namespace ui
