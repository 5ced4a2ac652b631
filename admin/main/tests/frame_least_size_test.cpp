#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/testing/admin_frame_fixture.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/testing/dialog_layout_check.h"
#include "platform/ui/text.h"

namespace {

using AdministratorFrameLeastSize = AdminFrameTest;

// Made as small as the user can make it, 800 x 580, the frame still shows
// the captions of every ribbon tab whole (on two lines, or in the tooltips
// of pictures alone).
TEST_F(AdministratorFrameLeastSize, EveryRibbonCaptionShowsWholeAtTheLeastSize) {
    // The screen the display tests use, for this test only: the services
    // outlive it.
    const ui::Rect work_area = Scripted().GetWorkArea();
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        this, [this, work_area](void*) { Scripted().SetWorkArea(work_area); });
    Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
    CreateFrame(false);
    frame_->MoveWindow(ui::Rect{0, 0, 200, 200});
    ProcessEvents();
    EXPECT_EQ(frame_->GetWindowRect().Width(), CMainFrame::kMinWidth);
    EXPECT_EQ(frame_->GetWindowRect().Height(), CMainFrame::kMinHeight);
    ui::Ribbon* ribbon = frame_->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_TRUE(ribbon->ArePagesShown());
    for (int32_t tab = 0; tab < ribbon->GetTabCount(); ++tab) {
        SCOPED_TRACE(ui::ToQString(ribbon->GetTabText(tab)).toStdString());
        ribbon->SelectTab(tab);
        ProcessEvents();
        std::string lines;
        for (const std::string& fault : ui::testing::CheckCaptionsFit(*ribbon)) lines += "\n  " + fault;
        EXPECT_TRUE(lines.empty()) << "frame " << frame_->GetWindowRect().Width() << " wide:" << lines;
    }
}

}  // namespace
