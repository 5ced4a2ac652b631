#pragma once

#include <cstdint>

#include "client/shell/main_display_panel.h"
#include "desktop/ui/splitter_window.h"

class CClientOptions;

// Where the splitter of a two-pane panel starts: the right pane keeps its
// stored width when that is narrower than the panel, position 0 when it is
// not, half the width without one; then clamped to [minimum, maximum].
int32_t InitialSplitterPosition(int32_t client_width, const int32_t* stored_right_width,
                                int32_t minimum, int32_t maximum);

// A planning panel of two panes either side of a vertical splitter, the
// releases on the left: the splitter stays 250 pixels from the left edge
// and 350 from the right, and the right pane's width is kept in the
// options when the panel closes.
class CSplitReleasePanel : public CMainDisplayPanel {
public:
    static constexpr int32_t kSplitterId = 270;
    static constexpr int32_t kLeftMinimum = 250;
    static constexpr int32_t kRightMinimum = 350;

    CSplitterWindow& GetSplitter() { return splitter_; }

    void SaveSettings() override;
    // Help opens the panel's topic.
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

protected:
    // After both panes are made: the splitter, placed from the stored
    // width, and the panes laid out.
    bool CreateSplitter();
    void Layout();

    virtual ui::Window& GetLeftPane() = 0;
    virtual ui::Window& GetRightPane() = 0;
    virtual bool GetStoredPaneSize(CClientOptions& options, int32_t* right_width,
                                   int32_t* height) = 0;
    virtual bool StorePaneSize(CClientOptions& options, int32_t right_width, int32_t height) = 0;
    virtual int32_t GetHelpTopic() const = 0;

private:
    CClientOptions* GetClientOptions();

    CSplitterWindow splitter_;
};
