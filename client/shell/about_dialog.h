#pragma once

#include <QImage>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "platform/ui/static_control.h"
#include "platform/ui/window.h"

class CMainFrame;

// "About Korvane Client": the product version under the program's banner.
class CAboutDialog : public CClientNonResizableDialog {
public:
    static constexpr int32_t kBannerWidth = 550;
    static constexpr int32_t kBannerHeight = 60;

    explicit CAboutDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnHelp() override;

    const ui::Window& GetBanner() const { return banner_; }

private:
    // The banner bitmap drawn at the child's top-left corner.
    class Banner : public ui::Window {
    public:
        void OnPaint(ui::DC& dc) override;
        QImage bitmap;
    };

    CMainFrame* frame_;
    ui::Static version_;
    Banner banner_;
};
