#pragma once

// A client frame for the tests of lists, filters and pickers that need no
// server: options in a fresh per-user folder, the client's resources, and a
// frame whose automatic log-in does nothing.

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/resources/client_resources.h"
#include "client/shell/main_frame.h"
#include "foundation/options/site_secrets.h"
#include "platform/ui/testing/gui_harness.h"

class QuietFrame : public CMainFrame {
public:
    void OnLogIn() override {}
};

class ListFrameTest : public ui::testing::GuiTest {
protected:
    static void SetUpTestSuite() { RegisterClientResources(); }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        const std::string user = folder_.filePath("user").toStdString() + "/";
        std::filesystem::create_directories(user);
        setenv("KORVANE_USER_DATA_DIR", user.c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", folder_.filePath("common").toStdString().c_str(), 1);
        for (const char* name : {kSecretCipherBaseText, kSecretCipherFillByte, kSecretFileKeyText}) {
            unsetenv(name);
        }
        ReloadSiteSecrets();
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
        frame_ = std::make_unique<QuietFrame>();
        ASSERT_TRUE(frame_->Create());
        ProcessEvents(20);
    }

    void TearDown() override {
        if (frame_ != nullptr && frame_->IsWindow()) {
            frame_->DestroyWindow();
        }
        frame_.reset();
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        GuiTest::TearDown();
    }

    std::string Path(const std::string& name) const { return folder_.filePath(name.c_str()).toStdString(); }

    QTemporaryDir folder_;
    std::unique_ptr<QuietFrame> frame_;
};
