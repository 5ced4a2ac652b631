#pragma once

#include <cstdint>
#include <vector>

#include "desktop/ui/group_box.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/font.h"

class CServerPropertiesPanel;

// One row of figures: a string-table label and its value text.
struct CServerPropertiesRow {
    int32_t label_id;
    CBrixString value;
};

// A box of figures of the server properties panel: white, black rows in a
// normal-weight form of the panel's font, each label at x 12 and its value
// at x 274, the first row at y 18 and each next one 18 lower.
class CServerPropertiesGroupBase : public CGroupBox {
public:
    static constexpr ui::COLORREF kBackground = ui::RGB(255, 255, 255);
    static constexpr int32_t kLabelX = 12;
    static constexpr int32_t kValueX = kLabelX + 262;
    static constexpr int32_t kFirstRowY = 18;
    static constexpr int32_t kRowHeight = 18;

    explicit CServerPropertiesGroupBase(CServerPropertiesPanel* panel) : panel_(panel) {}

    // Creates the box in the panel with its id and caption.
    bool CreateInPanel(int32_t id, int32_t caption_id);
    // The rows as the panel's figures give them now.
    virtual std::vector<CServerPropertiesRow> GetRows() const = 0;
    virtual void DrawRows(ui::DC& dc);
    // The rows as drawn, each its label and value parted by a tab.
    std::vector<ui::ShownPart> GetShownParts() const override;

    const ui::Font& GetRowFont() const { return row_font_; }
    void OnPaint(ui::DC& dc) override;

protected:
    CServerPropertiesPanel* GetPanel() const { return panel_; }

private:
    CServerPropertiesPanel* panel_;
    ui::Font row_font_;
};

// Host, database folder, mail server, ports and the run time.
class CServerPropertiesDatabaseGroup : public CServerPropertiesGroupBase {
public:
    static constexpr int32_t kRunTimeRow = 5;
    // Where the ticking run time is drawn: only this area is repainted.
    static constexpr ui::Rect kRunTimeArea{kValueX, kFirstRowY + kRunTimeRow * kRowHeight - 1,
                                           kValueX + 120,
                                           kFirstRowY + kRunTimeRow * kRowHeight - 1 + 20};

    using CServerPropertiesGroupBase::CServerPropertiesGroupBase;
    std::vector<CServerPropertiesRow> GetRows() const override;
    // Repaints the run time's area.
    void UpdateRunTime();
};

// Connections, transactions, users logged in and the last log-in.
class CServerPropertiesUserGroup : public CServerPropertiesGroupBase {
public:
    using CServerPropertiesGroupBase::CServerPropertiesGroupBase;
    std::vector<CServerPropertiesRow> GetRows() const override;
};
