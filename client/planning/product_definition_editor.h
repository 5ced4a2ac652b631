#pragma once

#include <cstdint>

#include "client/planning/product_definition_edit_control.h"
#include "desktop/ui/client_native_display_control.h"
#include "platform/ui/scroll_bar.h"

class CClientDataProduct;
class CClientDataProductRelease;
class CMainFrame;

// The right pane of the product definitions panel: the diagram of the
// release chosen in the panel's list, with its tool bar and scroll bars.
// Add, Edit and Delete change the release's components on the server and
// reload the diagram; Publish writes the diagram to a one-page PDF.
class CProductDefinitionEditor : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kControlId = 370;
    static constexpr int32_t kHorizontalBarId = 395;
    static constexpr int32_t kVerticalBarId = 396;
    static constexpr int32_t kScrollBarThickness = 17;

    CProductDefinitionEditor();

    void SetMainFrame(CMainFrame* frame);
    // The panel whose background the editor shares and whose help it opens.
    void SetOwnerPanel(CNativeDisplayControl* panel) { owner_panel_ = panel; }
    bool Create(ui::Window* parent, int32_t id = kControlId) override;
    // The panel places the editor right of its splitter.
    bool LayoutInParent() override { return false; }

    // True at once for the release already shown; otherwise loads it (and
    // on success sets the scroll bars and lays out). Repaints either way.
    bool ShowReleaseDefinition(const CClientDataProductRelease* release);
    bool ClearReleaseDefinition();
    int64_t GetShownReleaseId() const;

    // ---- The commands ----
    void OnAddDefinition();
    void OnEditDefinition();
    void OnDeleteDefinition();
    void DeleteSelected() { OnDeleteDefinition(); }
    // Publishes the diagram; true when the PDF was written.
    bool OnPublishToPdf();
    bool IsCommandEnabled(int32_t command) const;

    // ---- Scrolling ----
    // The bar's highest offset: 0 while the diagram fits, else its extent
    // plus an eighth of the surface less the surface.
    int32_t GetScrollMaximum(bool vertical) const;
    static int32_t ScrollMaximum(int32_t extent, int32_t pane) {
        return extent < pane ? 0 : extent + pane / 8 - pane;
    }
    void UpdateScrollRanges();
    void RefreshScrollPositions();
    void Layout();

    CProductDefinitionEditControl& GetSurface() { return surface_; }
    ui::ScrollBar& GetHorizontalBar() { return horizontal_; }
    ui::ScrollBar& GetVerticalBar() { return vertical_; }

    ui::COLORREF GetBackgroundColour() override;
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnHScroll(int32_t code, int32_t position, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

private:
    // The diagram loaded again, the release's node among the root's
    // children selected, the scroll bars brought up to date.
    void ReloadSelecting(int64_t release_id);
    // The chosen release of the picker, or -1 when cancelled.
    int64_t ChooseRelease(const std::vector<int64_t>& products,
                          const std::vector<int64_t>& releases, int64_t preselected,
                          bool add_mode);
    void ShowError(const CBrixString& text);
    // The message of a refused add or update of a component: result 1 is
    // no rights, 3 the release already in the tree, kResultLoop a chosen
    // release that holds the shown one, anything else failed.
    static constexpr int32_t kResultLoop = 5;
    struct RefusalMessages {
        int32_t no_rights;
        int32_t exists;
        int32_t failed;
    };
    void ShowRefusal(int32_t result, const RefusalMessages& messages,
                     const CClientDataProduct& product, const CClientDataProduct& chosen_product,
                     const CClientDataProductRelease& chosen);
    bool WritePdf(const CBrixString& pdf_path, const CBrixString& image_path,
                  const CBrixImage& image, const CBrixString& product_name);

    CMainFrame* frame_ = nullptr;
    CNativeDisplayControl* owner_panel_ = nullptr;
    CProductDefinitionEditControl surface_;
    ui::ScrollBar horizontal_;
    ui::ScrollBar vertical_;
};
