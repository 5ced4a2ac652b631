/*
 * Frames the definition diagram with a toolbar and two scroll bars and carries out the commands
 * that add, replace, delete and publish components. The diagram surface holds the release, the
 * selection and the scroll offsets; the editor reads them from there and keeps the bars in step.
 * An edit runs from the selection through the release dialog to a server request, and on success
 * the tree is loaded anew and not patched in place. Publishing renders the tree to an image, saves
 * that as a temporary JPEG and draws it on a PDF page under three centred lines of text. The frame
 * must be set before the window is created, or there is no toolbar.
 */
#include "client/planning/product_definition_editor.h"

#include <algorithm>
#include <set>

#include "client/planning/message_text.h"
#include "client/planning/release_pickers.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/ui/published_document.h"
#include "foundation/files/folders.h"
#include "foundation/images/brix_image.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr ui::COLORREF kPdfTextColour = ui::RGB(40, 40, 40);
constexpr ui::COLORREF kPdfRuleColour = ui::RGB(150, 150, 150);
// Used as the side margin of the picture, the gap above the title, and the space above and below
// the picture.
constexpr double kPdfMargin = 10.0;
constexpr double kPdfLineGap = 6.0;
// The JPEG holds four pixels for each point of its place on the page.
constexpr int32_t kPdfPixelsPerPoint = 4;

// The status text shown while a request runs, with the wait cursor.
class BusyStatus {
public:
    // The frame must not be null. Callers put the object in a block around the request alone, so
    // the cursor and the status text are reset before any message box opens.
    BusyStatus(CMainFrame* frame, int32_t string_id) : frame_(frame) {
        frame_->SetCursorShape(ui::CursorShape::Wait);
        frame_->SetStatusTextById(string_id);
    }
    ~BusyStatus() {
        // Leaves the status text empty; the text shown before the request is not brought back.
        frame_->SetStatusText(CBrixString());
        frame_->SetCursorShape(ui::CursorShape::Arrow);
    }
    BusyStatus(const BusyStatus&) = delete;
    BusyStatus& operator=(const BusyStatus&) = delete;

private:
    CMainFrame* frame_;
};

double PageWidth(const CPDFInterface& pdf) {
    // Takes the difference of the edges, since a media box need not start at 0.
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    return box.right - box.left;
}

// The text centred across the page with its baseline at y.
void WriteCentred(CPDFInterface& pdf, platform::PdfContent* content, const CBrixString& text,
                  double y) {
    const platform::PdfTextMeasures measures = pdf.MeasureText(text);
    // On a page 595 wide, a text 195 wide starts at (595 - 195) / 2 = 200. The width is measured
    // at the current font size, so the size must be set before the call.
    pdf.WriteText(text, content, (PageWidth(pdf) - measures.width) / 2.0, y);
}

std::set<int64_t> AsSet(const std::vector<int64_t>& ids) { return {ids.begin(), ids.end()}; }

}  // namespace

CProductDefinitionEditor::CProductDefinitionEditor() {
    SetBorder(false);
    // The surface calls back through this pointer for keys, double clicks and scroll maxima. It is
    // a member, so the editor outlives it.
    surface_.SetEditor(this);
}

// Hands the frame on to the surface as well, which cannot load a tree without one.
void CProductDefinitionEditor::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    surface_.SetMainFrame(frame);
}

bool CProductDefinitionEditor::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    // The toolbar is made only when a frame is set; the surface and the bars are made either way.
    if (frame_ != nullptr) {
        CreateToolBar(kStringDefinitionEditorToolBar, kToolBarProductDefinitionEditor,
                      kBitmapDefinitionToolBar, kBitmapDefinitionToolBarHot,
                      kBitmapDefinitionToolBarDisabled, 0, 20);
        for (int32_t command : {kCommandAddDefinition, kCommandEditDefinition,
                                kCommandDeleteDefinition, kCommandPublishDefinition}) {
            SetToolBarButtonText(command);
        }
    }
    if (!surface_.Create(this, CProductDefinitionEditControl::kControlId)) {
        return false;
    }
    const uint32_t visible = ui::WS_CHILD | ui::WS_VISIBLE;
    if (!horizontal_.CreateControl(this, kHorizontalBarId, visible | ui::SBS_HORZ, ui::Rect{},
                                   CBrixString()) ||
        !vertical_.CreateControl(this, kVerticalBarId, visible | ui::SBS_VERT, ui::Rect{},
                                 CBrixString())) {
        return false;
    }
    // Runs only after both bars exist, because the two refresh methods and Layout return at once
    // while a window is missing.
    UpdateScrollRanges();
    RefreshScrollPositions();
    Layout();
    return true;
}

ui::COLORREF CProductDefinitionEditor::GetBackgroundColour() {
    return owner_panel_ != nullptr ? owner_panel_->GetBackgroundColour() : ui::RGB(255, 255, 255);
}

// Gives -1 when no release is shown.
int64_t CProductDefinitionEditor::GetShownReleaseId() const {
    const CClientDataProductRelease* release = surface_.GetRelease();
    return release != nullptr ? release->ID : -1;
}

bool CProductDefinitionEditor::ShowReleaseDefinition(const CClientDataProductRelease* release) {
    // The release already shown is neither requested again nor scrolled back. After a change on
    // the server, ReloadSelecting is the way to refresh it.
    if (release != nullptr && release == surface_.GetRelease()) {
        return true;
    }
    const bool loaded = surface_.LoadTree(release);
    if (loaded) {
        UpdateScrollRanges();
        RefreshScrollPositions();
        Layout();
    }
    Invalidate();
    // Invalidated whatever the result, because a load that returns false has still replaced or
    // cleared the old diagram.
    surface_.Invalidate();
    return loaded;
}

bool CProductDefinitionEditor::ClearReleaseDefinition() {
    surface_.Clear();
    surface_.Invalidate();
    return true;
}

// ---- Scrolling and layout ----

int32_t CProductDefinitionEditor::GetScrollMaximum(bool vertical) const {
    // The cast only allows the call to GetClientRect on a const member. The pane is the surface's
    // own, not the editor's, so the space the bars take is already left out.
    const ui::Rect client = const_cast<CProductDefinitionEditControl&>(surface_).GetClientRect();
    const int32_t pane = vertical ? client.Height() : client.Width();
    const int32_t extent = vertical ? surface_.GetExtent().cy : surface_.GetExtent().cx;
    return ScrollMaximum(extent, pane);
}

// Sets the limits of the bars only; the offsets stay with the surface and reach the bars through
// RefreshScrollPositions.
void CProductDefinitionEditor::UpdateScrollRanges() {
    if (!horizontal_.IsWindow() || !vertical_.IsWindow()) {
        return;
    }
    horizontal_.SetScrollRange(0, GetScrollMaximum(false));
    vertical_.SetScrollRange(0, GetScrollMaximum(true));
}

void CProductDefinitionEditor::RefreshScrollPositions() {
    if (!horizontal_.IsWindow() || !vertical_.IsWindow()) {
        return;
    }
    horizontal_.SetScrollPos(surface_.GetHorizontalOffset());
    vertical_.SetScrollPos(surface_.GetVerticalOffset());
    horizontal_.UpdateWindow();
    vertical_.UpdateWindow();
}

// A bar takes space only while it is enabled; a disabled one is left where it is and the surface
// gets its strip.
void CProductDefinitionEditor::Layout() {
    if (!surface_.IsWindow() || !horizontal_.IsWindow() || !vertical_.IsWindow()) {
        return;
    }
    ui::Rect content = GetContentRect();
    const int32_t t = kScrollBarThickness;
    if (horizontal_.IsWindowEnabled()) {
        // Take a content area of 800 by 600 and a thickness of 16. The horizontal bar gets the
        // full width from 584 to 600 and the content's bottom becomes 584. The vertical bar then
        // runs from 0 to 584 at 784 to 800, and the surface is left with 784 by 584. Shrinking the
        // content between the two steps keeps the bars from overlapping in the corner.
        horizontal_.MoveWindow(ui::Rect{content.left, content.bottom - t, content.right,
                                        content.bottom});
        content.bottom -= t;
    }
    if (vertical_.IsWindowEnabled()) {
        vertical_.MoveWindow(ui::Rect{content.right - t, content.top, content.right,
                                      content.bottom});
        content.right -= t;
    }
    surface_.MoveWindow(content);
    Invalidate();
    RepositionControlBars();
}

void CProductDefinitionEditor::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    // The extent and the surface's new size both feed the scroll maximum, so this call and Layout
    // come before the ranges are set.
    surface_.ComputeExtent();
    Layout();
    UpdateScrollRanges();
    RefreshScrollPositions();
}

void CProductDefinitionEditor::OnHScroll(int32_t code, int32_t position, ui::Window*) {
    surface_.ScrollHorizontally(code, position, GetScrollMaximum(false));
    // Gives the keyboard back to the diagram, so Home, End and Delete still work after a bar was
    // used.
    surface_.SetFocus();
    // Writes the offset back after the clamp, so the thumb shows where the diagram really is and
    // not the position asked for.
    RefreshScrollPositions();
    surface_.Invalidate();
}

void CProductDefinitionEditor::OnVScroll(int32_t code, int32_t position, ui::Window*) {
    surface_.ScrollVertically(code, position, GetScrollMaximum(true));
    surface_.SetFocus();
    RefreshScrollPositions();
    surface_.Invalidate();
}

void CProductDefinitionEditor::OnPaint(ui::DC& dc) {
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    if (buffer->Create()) {
        // Only the area around the surface is filled here, since the surface paints itself in its
        // own window.
        EraseAroundChild(&surface_);
        const ui::Rect content = GetContentRect();
        // Source and target use the same top, so the buffer's rows land at the height they were
        // drawn for.
        dc.BitBlt(0, content.top, content.Width(), content.Height(), *buffer->GetDC(), 0,
                  content.top);
    }
    buffer->Release();
}

// ---- Commands ----

bool CProductDefinitionEditor::IsCommandEnabled(int32_t command) const {
    const CClientDataProductRelease* release = surface_.GetRelease();
    // A release that is not active can be viewed and published but not changed.
    const bool active = release != nullptr && release->Active != 0;
    switch (command) {
    case kCommandAddDefinition:
        return active;
    case kCommandEditDefinition:
    case kCommandDeleteDefinition:
        return active && surface_.GetSelected() != nullptr;
    case kCommandPublishDefinition:
        // Publishing needs only a root, so a release without components can be published too.
        return surface_.GetRoot() != nullptr;
    default:
        return true;
    }
}

bool CProductDefinitionEditor::OnCommand(int32_t id, int32_t code) {
    switch (id) {
    case kCommandAddDefinition:
    case kCommandEditDefinition:
    case kCommandDeleteDefinition:
    case kCommandPublishDefinition:
        // Checked again here, so a command that arrives while its button is disabled does nothing.
        // It still counts as handled and does not reach the base class.
        if (IsCommandEnabled(id)) {
            if (id == kCommandAddDefinition) OnAddDefinition();
            if (id == kCommandEditDefinition) OnEditDefinition();
            if (id == kCommandDeleteDefinition) OnDeleteDefinition();
            if (id == kCommandPublishDefinition) OnPublishToPdf();
        }
        return true;
    case ui::ID_HELP:
        if (frame_ != nullptr) {
            frame_->ShowHelpTopic(kHelpProductDefinitionEditor);
        }
        return true;
    default:
        return CClientNativeDisplayControl::OnCommand(id, code);
    }
}

bool CProductDefinitionEditor::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
    case kCommandAddDefinition:
    case kCommandEditDefinition:
    case kCommandDeleteDefinition:
    case kCommandPublishDefinition:
    case ui::ID_HELP:
        // Help falls into the default case of IsCommandEnabled and so stays enabled.
        state.Enable(IsCommandEnabled(state.id));
        return true;
    default:
        return CClientNativeDisplayControl::OnUpdateCommand(state);
    }
}

// Uses the frame without a check, so callers must have made sure there is one.
void CProductDefinitionEditor::ShowError(const CBrixString& text) {
    frame_->ShowMessageBox(this, text, ui::MB_ICONERROR);
}

int64_t CProductDefinitionEditor::ChooseRelease(const std::vector<int64_t>& products,
                                                const std::vector<int64_t>& releases,
                                                int64_t preselected, bool add_mode) {
    // Both the frame and the shown release must exist; the add and edit commands check this before
    // they call.
    const CClientDataProductRelease* shown = surface_.GetRelease();
    const CClientDataProduct* product = frame_->FindProduct(shown->ProductID);
    const std::set<int64_t> excluded_products = AsSet(products);
    const std::set<int64_t> excluded_releases = AsSet(releases);
    CSelectProductReleaseDialog dialog(frame_);
    // The dialog is given addresses, so the two sets are locals that live until it has closed.
    dialog.SetExcludedProducts(&excluded_products);
    dialog.SetExcludedReleases(&excluded_releases);
    dialog.SetAddMode(add_mode);
    dialog.SetChosenReleaseId(preselected);
    if (product != nullptr) {
        dialog.SetTargetName(&product->Name);
    }
    // Returns -1 when the user cancels, the same value the add command passes in for no
    // preselection.
    return dialog.DoModal() == ui::IDOK ? dialog.GetChosenReleaseId() : -1;
}

// Reloading destroys every node, so the selection is found again by release id and node pointers
// held by a caller are no longer valid. Pass -1 to leave nothing selected. The reload also resets
// the scroll offsets, which is why the bars are refreshed afterwards.
void CProductDefinitionEditor::ReloadSelecting(int64_t release_id) {
    surface_.Reload();
    if (CProductDefinitionEditProductRelease* root = surface_.GetRoot()) {
        surface_.Select(root->FindChildByReleaseId(release_id));
    }
    UpdateScrollRanges();
    RefreshScrollPositions();
    Layout();
    surface_.Invalidate();
}

void CProductDefinitionEditor::OnAddDefinition() {
    const CClientDataProductRelease* shown = surface_.GetRelease();
    if (frame_ == nullptr || shown == nullptr) {
        return;
    }
    std::vector<int64_t> products;
    std::vector<int64_t> releases;
    // Everything already in the tree, the shown release included, is kept off the list of choices.
    surface_.CollectIds(&products, &releases);
    const int64_t chosen_id = ChooseRelease(products, releases, -1, true);
    const CClientDataProduct* product = frame_->FindProduct(shown->ProductID);
    // A cancelled dialog has no branch of its own: the code relies on the lookup of -1 finding no
    // release, and then stops at the check below.
    const CClientDataProductRelease* chosen = frame_->FindProductRelease(chosen_id);
    const CClientDataProduct* chosen_product =
        chosen != nullptr ? frame_->FindProduct(chosen->ProductID) : nullptr;
    if (product == nullptr || chosen_product == nullptr) {
        return;
    }
    int64_t new_id = -1;
    // Starts as a non-zero result, so that without a client interface the code below reports a
    // refusal and does not reload as if the request had succeeded.
    int32_t result = 4;
    {
        BusyStatus busy(frame_, kStringAddingDefinition);
        if (CClientInterface* client = frame_->GetClientInterface()) {
            result = client->AddProductDefinition(shown->ProductID, shown->ID, chosen->ID, &new_id);
        }
    }
    if (result != 0) {
        ShowRefusal(result,
                    {kStringAddDefinitionNoRights, kStringAddDefinitionExists,
                     kStringAddDefinitionFailed},
                    *product, *chosen_product, *chosen);
    } else if (new_id != -1) {
        // Reached only when the server also gave the new definition an id. The component just
        // added ends up selected.
        ReloadSelecting(chosen->ID);
    }
}

// Runs from the toolbar and from a double click on a node, which is why it checks the selection
// itself.
void CProductDefinitionEditor::OnEditDefinition() {
    const CClientDataProductRelease* shown = surface_.GetRelease();
    CProductDefinitionEditProductRelease* node = surface_.GetSelected();
    if (frame_ == nullptr || shown == nullptr || node == nullptr || node->GetRecord() == nullptr) {
        return;
    }
    std::vector<int64_t> products;
    std::vector<int64_t> releases;
    surface_.CollectIds(&products, &releases);
    // The node's own product stays on offer: its other releases may
    // replace it.
    std::erase(products, node->GetProductId());
    // With releases 10, 12 and 15 in the tree and 12 selected, 10 and 15 stay excluded while 12
    // can be shown as the current choice.
    std::erase(releases, node->GetReleaseId());
    // Identifies the link between the shown release and its component, not the component's
    // release. The update request names the link by it.
    const int64_t definition_id = node->GetDefinitionId();
    const int64_t chosen_id = ChooseRelease(products, releases, node->GetReleaseId(), false);
    // Choosing the release that is already there changes nothing, so no request is sent.
    if (chosen_id == -1 || chosen_id == node->GetReleaseId()) {
        return;
    }
    const CClientDataProduct* product = frame_->FindProduct(shown->ProductID);
    const CClientDataProductRelease* chosen = frame_->FindProductRelease(chosen_id);
    const CClientDataProduct* chosen_product =
        chosen != nullptr ? frame_->FindProduct(chosen->ProductID) : nullptr;
    if (product == nullptr || chosen_product == nullptr) {
        return;
    }
    int32_t result = 4;
    {
        BusyStatus busy(frame_, kStringUpdatingDefinition);
        if (CClientInterface* client = frame_->GetClientInterface()) {
            result = client->UpdateProductDefinition(definition_id, shown->ProductID, chosen->ID);
        }
    }
    if (result != 0) {
        ShowRefusal(result,
                    {kStringUpdateDefinitionNoRights, kStringUpdateDefinitionExists,
                     kStringUpdateDefinitionFailed},
                    *product, *chosen_product, *chosen);
    } else {
        // The old node is gone after the reload, so the replacement is selected by its own release
        // id.
        ReloadSelecting(chosen->ID);
    }
}

// Turns a failed add or update into a message: 1 means missing rights, 3 that the component is
// already there, kResultLoop that the choice would close a loop, and any other value a general
// failure. The command passes its own text ids in the order no rights, exists, failed; the loop
// text is shared. A release must still be shown, because the loop text names its version.
void CProductDefinitionEditor::ShowRefusal(int32_t result, const RefusalMessages& messages,
                                           const CClientDataProduct& product,
                                           const CClientDataProduct& chosen_product,
                                           const CClientDataProductRelease& chosen) {
    if (result == 1) {
        ShowError(FormatMessageText(messages.no_rights, product.Name));
        // The frame hears of the refusal only after the user has closed the message.
        frame_->OnRightsRefused();
    } else if (result == 3) {
        ShowError(FormatMessageText(messages.exists, chosen_product.Name, chosen.Version,
                                    product.Name));
    } else if (result == kResultLoop) {
        ShowError(FormatMessageText(kStringDefinitionLoop, chosen_product.Name, chosen.Version,
                                    product.Name, surface_.GetRelease()->Version));
    } else {
        ShowError(FormatMessageText(messages.failed, product.Name));
    }
}

void CProductDefinitionEditor::OnDeleteDefinition() {
    const CClientDataProductRelease* shown = surface_.GetRelease();
    CProductDefinitionEditProductRelease* node = surface_.GetSelected();
    if (owner_panel_ == nullptr || frame_ == nullptr || shown == nullptr || node == nullptr ||
        node->GetRecord() == nullptr) {
        return;
    }
    // This is the selected component's product, not the shown release's, as the question and the
    // messages name the component.
    const CClientDataProduct* product = frame_->FindProduct(node->GetProductId());
    if (product == nullptr) {
        return;
    }
    const CBrixString name = product->Name;
    const uint32_t question = ui::MB_YESNO | ui::MB_ICONQUESTION;
    if (frame_->ShowMessageBox(this,
                               FormatMessageText(kStringDeleteDefinitionQuestion, name,
                                                 node->GetRecord()->Version),
                               question) != ui::IDYES) {
        return;
    }
    // Not 0 or 1, so without a client interface the switch ends in the general failure message.
    int32_t result = 2;
    {
        BusyStatus busy(frame_, kStringDeletingDefinition);
        if (CClientInterface* client = frame_->GetClientInterface()) {
            result = client->DeleteProductDefinition(node->GetProductId(), node->GetDefinitionId());
        }
    }
    switch (result) {
    case 0:
        // The deleted component cannot be selected again, so -1 clears the selection. The node
        // pointer above must not be used after this call.
        ReloadSelecting(-1);
        break;
    case 1:
        ShowError(FormatMessageText(kStringDeleteDefinitionNoRights, name));
        frame_->OnRightsRefused();
        break;
    default:
        ShowError(FormatMessageText(kStringDeleteDefinitionFailed, name));
        break;
    }
}

// ---- Publishing ----

bool CProductDefinitionEditor::OnPublishToPdf() {
    const CClientDataProductRelease* shown = surface_.GetRelease();
    if (frame_ == nullptr || shown == nullptr) {
        return false;
    }
    const CClientDataProduct* product = frame_->FindProduct(shown->ProductID);
    CBrixImage image;
    // The picture is made before the user is asked for a file name, so a diagram that cannot be
    // rendered ends the command without a dialog.
    if (product == nullptr || !surface_.RenderToImage(image)) {
        return false;
    }
    const CBrixString image_path = frame_->GetTempImagePath(CBrixString(".jpg"));
    if (image_path.IsEmpty()) {
        return false;
    }
    const CBrixString pdf_path = frame_->AskPDFFileName(kStringDefinitionPdfChooserTitle);
    bool published = false;
    if (!pdf_path.IsEmpty()) {
        frame_->SetCursorShape(ui::CursorShape::Wait);
        published = WritePdf(pdf_path, image_path, image, product->Name);
        frame_->SetCursorShape(ui::CursorShape::Arrow);
    }
    // The temporary picture goes on every path, written into the page or not.
    DeleteFile(image_path);
    // Cancelling the file chooser ends quietly, without an error message. The check stands after
    // the deletion so the temporary picture is removed in this case too.
    if (pdf_path.IsEmpty()) {
        return false;
    }
    if (published) {
        // Opening the document yields the text that the box then shows.
        frame_->ShowMessageBox(frame_, OpenPublishedDocument(pdf_path, frame_),
                               ui::MB_ICONINFORMATION);
    } else {
        ShowError(FormatMessageText(kStringDefinitionPdfFailed, pdf_path));
    }
    return published;
}

// Writes one A4 page. A failed step skips the rest, and the result is true only when the page was
// written and the file closed.
bool CProductDefinitionEditor::WritePdf(const CBrixString& pdf_path, const CBrixString& image_path,
                                        const CBrixImage& image, const CBrixString& product_name) {
    CPDFInterface pdf;
    if (!pdf.OpenPDF(pdf_path)) {
        return false;
    }
    platform::PdfPage* page = pdf.CreatePage();
    bool written = false;
    if (page != nullptr && pdf.SetPageA4()) {
        const double width = PageWidth(pdf);
        // Height over width: an image of 1200 by 600 gives 0.5. RenderToImage makes the image at
        // least as large as the surface's client area.
        const double ratio = static_cast<double>(image.GetHeight()) / image.GetWidth();
        // On a page 595 wide with a ratio of 0.5, the JPEG is (595 - 20) * 4 = 2300 pixels wide
        // and 595 * 0.5 * 4 = 1190 high.
        const bool saved = frame_->SaveImageAsJPEG(
            image_path, static_cast<int32_t>((width - 2 * kPdfMargin) * kPdfPixelsPerPoint),
            static_cast<int32_t>(width * ratio * kPdfPixelsPerPoint), image);
        // DrawImage takes the picture from its file, so no content is started when the JPEG was
        // not saved.
        platform::PdfContent* content = saved ? pdf.StartPageContent() : nullptr;
        if (content != nullptr) {
            pdf.TextOptions.Colour = kPdfTextColour;
            // Each line's baseline lies its own height and a gap below the
            // line above it (the title below the page's top edge).
            double y = pdf.GetPageMediaBox().top;
            // Declared outside the loop because the last line's height is needed again to place
            // the rule.
            double height = 0;
            const struct {
                CBrixString text;
                double size;
                double gap;
            } lines[] = {
                {ui::Resources::String(kStringDefinitionPdfTitle), 16, kPdfMargin},
                {FormatMessageText(kStringDefinitionPdfRelease, product_name,
                                   surface_.GetRelease()->Version),
                 12, kPdfLineGap},
                {FormatDateText(GetCurrentFileTime(), false, false), 10, kPdfLineGap},
            };
            for (const auto& line : lines) {
                // The size must be set before the text is measured, as the height and the centring
                // both depend on it.
                pdf.SetFontSize(line.size);
                height = pdf.MeasureText(line.text).height;
                // Page coordinates grow upwards, so moving down subtracts. If the page's top is
                // 842 and the heights equal the font sizes, the baselines are 842 - 26 = 816, 816
                // - 18 = 798 and 798 - 16 = 782.
                y -= height + line.gap;
                WriteCentred(pdf, content, line.text, y);
            }
            // Continuing that example, the rule lies at 782 - (10 + 6) = 766.
            const double rule = y - (height + kPdfLineGap);
            const platform::PdfRectangle box = pdf.GetPageMediaBox();
            pdf.DrawLine(box.left, rule, box.right, rule, kPdfRuleColour, 0.5, content);
            // The picture fits between the rule and the bottom margin, so a
            // deep tree stays on the page.
            platform::PdfImageBox place;
            place.width = width - 2 * kPdfMargin;
            // With the rule at 766 and the page's bottom at 0, at most 766 - 20 = 746 is left. A
            // ratio of 0.5 on a width of 595 needs 297.5 and fits; a ratio of 2 would need 1190
            // and is cut to 746, which squeezes the picture in height.
            place.height = std::min(width * ratio, rule - box.bottom - 2 * kPdfMargin);
            place.only_when_larger = false;
            // The y given is the picture's lower edge: 766 - 10 - 297.5 = 458.5 in the example. At
            // the full height of 746 it is 10, exactly the bottom margin.
            pdf.DrawImage(image_path, content, kPdfMargin, rule - kPdfMargin - place.height, place);
            pdf.EndPageContent(content);
            written = pdf.WritePage(page);
        }
    }
    // ClosePDF stands first so that it runs on every path. With the operands swapped, a page that
    // was not written would skip the call and leave the document unclosed.
    return pdf.ClosePDF() && written;
}
