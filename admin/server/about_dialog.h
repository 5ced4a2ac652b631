#pragma once

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/window.h"

// The picture across the top of the about dialog (bitmap 1000).
class CAboutBanner : public ui::Window {
public:
    void OnPaint(ui::DC& dc) override;
};

// The update line of the about dialog, in a colour of its own.
class CAboutUpdateText : public ui::Window {
public:
    void SetText(const CBrixString& text, ui::COLORREF colour);
    const CBrixString& GetText() const { return text_; }
    ui::COLORREF GetTextColour() const { return colour_; }
    void OnPaint(ui::DC& dc) override;

private:
    CBrixString text_;
    ui::COLORREF colour_ = ui::RGB(0, 0, 0);
};

// "About Korvane Administrator": the program's version, and whether the
// server offers a newer installer (request 25), which "Download Update"
// then fetches into a folder of the user's choice.
class CAboutDialog : public CAdminNonResizableDialog {
public:
    static constexpr ui::COLORREF kUpdateColour = ui::RGB(53, 106, 0);

    explicit CAboutDialog(CMainFrame* frame);

    bool OnInitDialog() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

    void OnDownloadUpdate();

    bool IsUpdateAvailable() const { return update_available_; }
    const CBrixString& GetNewVersion() const { return new_version_; }
    const CBrixString& GetInstallerName() const { return installer_name_; }
    CAboutUpdateText& GetUpdateText() { return update_text_; }

private:
    void CheckForUpdate();

    CAboutBanner banner_;
    CAboutUpdateText update_text_;
    bool update_available_ = false;
    CBrixString new_version_;
    CBrixString installer_name_;
};
