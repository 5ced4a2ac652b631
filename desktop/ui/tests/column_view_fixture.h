#pragma once

#include <string>
#include <vector>

#include "desktop/ui/column_view_control.h"
#include "platform/ui/cursor.h"
#include "platform/ui/testing/gui_harness.h"

// A list of plain text rows for the column view's tests, counting the hooks
// it reaches.
class TestColumnView : public CColumnViewControl {
public:
    struct Hooks {
        int selectionChanged = 0;
        int clicked = 0;
        int activated = 0;
        int contextMenu = 0;
        int caretMoved = 0;
        int deleteKey = 0;
        int insertKey = 0;
        // Where the pointer was, as owners read it, when the menu was asked for.
        ui::Point menuPointer;
    };

    bool inputEnabled = true;
    Hooks hooks;

    void OnSelectionChanged() override { ++hooks.selectionChanged; }
    void OnEntryClicked() override { ++hooks.clicked; }
    void OnEntryActivated() override { ++hooks.activated; }
    void OnContextMenuRequested() override {
        ++hooks.contextMenu;
        hooks.menuPointer = ui::GetCursorPos();
    }
    void OnInsertKey() override { ++hooks.insertKey; }
    void OnCaretMoved() override { ++hooks.caretMoved; }
    void OnDeleteKey() override { ++hooks.deleteKey; }
    bool IsInputEnabled() override { return inputEnabled; }

    // Adds one row with the texts of its columns; its id.
    int32_t AddRow(const std::vector<std::string>& texts) {
        auto* entry = new CColumnViewControlEntry;
        for (size_t i = 0; i < texts.size(); ++i) {
            entry->SetColumnTextA(static_cast<int32_t>(i), texts[i].c_str());
        }
        AddEntry(entry);
        return entry->GetId();
    }
    // The first-column texts in display order.
    std::vector<std::string> FirstColumn() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < GetDisplayCount(); ++i) {
            CBrixString text = GetEntryAt(i)->GetColumnText(0);
            out.push_back(text.GetAnsi());
        }
        return out;
    }
    std::vector<int32_t> SelectedRows() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < GetDisplayCount(); ++i) {
            if (GetEntryAt(i)->IsSelected()) out.push_back(i);
        }
        return out;
    }
};

// A top-level parent holding one list.
class ColumnViewTest : public ui::testing::GuiTest {
protected:
    // Creates the list in a parent whose client area is width x height.
    void CreateList(int32_t width, int32_t height, int columns = 2) {
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 50 + width + 2, 50 + height + 2}));
        list.SetBorder(false);
        ASSERT_TRUE(list.CreateDefault(&parent, ui::Rect{0, 0, width, height}));
        for (int i = 0; i < columns; ++i) {
            list.AddColumn(CBrixString(("Column " + std::to_string(i)).c_str()), CColumnViewControlColumnEntry::kText);
        }
    }
    // Fills rows "row 0" ... with a second column, sorted by nothing.
    void Fill(int rows) {
        list.SetRedraw(false);
        list.RemoveAllEntries();
        for (int i = 0; i < rows; ++i) list.AddRow({"row " + std::to_string(i), "x" + std::to_string(i)});
        list.RebuildDisplayListUnsorted();
        list.SetRedraw(true);
        list.UpdateScrollBarsAndLayout();
    }

    ui::Window parent;
    TestColumnView list;
};
