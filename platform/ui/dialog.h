#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/resources.h"
#include "platform/ui/window.h"

class QEventLoop;

namespace ui {

// A dialog built from a template (Resources::RegisterDialogs): its client
// area has the template's size and its items become controls, positioned by
// dialog units. Enter and Escape go to the handlers (OnOK through the
// default button's command, OnCancel), and so does the close box (Cancel):
// nothing closes a dialog behind its handlers' back.
class Dialog : public Window {
public:
    explicit Dialog(int32_t template_id, Window* owner = nullptr);
    ~Dialog() override;

    int32_t GetTemplateId() const { return template_id_; }
    Window* GetOwner() const { return owner_; }
    void SetOwner(Window* owner) { owner_ = owner; }

    // Before the dialog opens: the template item id is created as this
    // control (the caller's object) instead of the layer's own class.
    void BindControl(int32_t id, Window* control);
    // Before the dialog opens: its title bar has a close box alone, as a
    // message box's has.
    void SetCloseBoxOnly() { close_box_only_ = true; }

    // Runs the dialog modally; the value given to EndDialog, or -1 when the
    // template is missing or the window cannot be made.
    virtual int64_t DoModal();
    // Opens the dialog without waiting; EndDialog then destroys it.
    bool CreateModeless(Window* owner);
    void EndDialog(int64_t result);
    bool IsModalRunning() const { return loop_ != nullptr; }
    int64_t GetResult() const { return result_; }

    // After the controls exist, before the dialog shows. True puts the focus
    // on the first control that takes it.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // ID_HELP.
    virtual void OnHelp() {}

    bool OnCommand(int32_t id, int32_t code) override;
    void OnClose() override;
    bool PreTranslateKey(const KeyMessage& key) override;

    // A test's look at every dialog as it first shows, at its first size:
    // after OnInitDialog and what its opening queued. The observer may end
    // the dialog. An empty one removes it.
    static void SetShownObserver(std::function<void(Dialog&)> observer);

    void SetDlgItemText(int32_t id, const CBrixString& text);
    CBrixString GetDlgItemText(int32_t id) const;
    void CheckDlgButton(int32_t id, int32_t check);
    int32_t IsDlgButtonChecked(int32_t id) const;

private:
    bool Build(bool modal);
    Window* MakeControl(const DialogItem& item);
    // The command Enter gives: the default button's, IDOK in a dialog
    // without one; 0 while that button is greyed.
    int32_t DefaultButtonId() const;
    void FocusFirstControl();
    void TellShownObserver();

    int32_t template_id_;
    Window* owner_;
    std::map<int32_t, Window*> bound_;
    std::vector<std::unique_ptr<Window>> owned_;
    QEventLoop* loop_ = nullptr;
    bool modeless_ = false;
    bool close_box_only_ = false;
    bool ended_ = false;
    int64_t result_ = -1;
};

}  // namespace ui
