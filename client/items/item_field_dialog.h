#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"

class CMainFrame;
namespace ui {
class ComboBox;
}

// The common frame of the small dialogs that ask the new value of one field
// of many items (Assign Product, Assign Target Release, Change Item Type,
// Transition Items, Set Due Date, Assign User to Items). The caller gives
// the frame and the dialog's inputs, runs it modally and reads its results
// after IDOK; ids are -1 where nothing was given or chosen. Each combo box
// entry carries its record's id as item data.
//
// A dialog opens on the value the items share, or on no choice where they
// share none, and OK stays grey until it holds another value: OK on what the
// dialog only showed would store a default.
class CItemFieldDialog : public CClientNonResizableDialog {
public:
    CItemFieldDialog(int32_t template_id, ui::Window* parent, int32_t help_topic);

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }

    // The base's opening, then the controls filled and OK set, under the
    // wait cursor.
    bool OnInitDialog() override;
    // The dialog's help topic through the frame.
    void OnHelp() override;
    // Enables OK by the dialog's rule.
    virtual void UpdateOKButton() {}
    // A list's new choice updates OK.
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    virtual void FillControls() {}
    // True: the first control takes the focus at opening; false: the
    // dialog placed it in FillControls.
    virtual bool TakesFirstFocus() const { return true; }
    void EnableOK(bool enabled);
    // OK's state by the dialog's rule, brought up to date: an OK the rule
    // keeps grey (Enter, a test's press) ends nothing.
    bool IsOKAllowed();
    // The id the selected entry carries; -1 for no selection or no data.
    static int64_t GetSelectedId(const ui::ComboBox& list);
    // An entry carrying the id; its index.
    static int32_t AddEntry(ui::ComboBox& list, const CBrixString& text, int64_t id);
    // The list emptied and given the product's active releases of the
    // frame's cache, in cache order, the first selected; none without a
    // product.
    void FillActiveReleases(ui::ComboBox& list, int64_t product_id);

private:
    CMainFrame* frame_ = nullptr;
    int32_t help_topic_;
};
