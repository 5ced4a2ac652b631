/*
 * Joins the filter header, the tree tabs and the open topic into one panel and carries commands
 * between them. Create builds the children in order and places them before the tree goes back to
 * its stored path, so a topic opened by that finds a finished view. The tree calls back through
 * the document view methods to show, save or drop a topic, and these pass the work to the text
 * editor and the comments editor inside the view. Whether either holds unsaved changes decides if
 * Save and the filter search are enabled, so the methods that can alter this refresh the tool bar.
 */
#include "client/collaboration/manage_conversations_panel.h"

#include "client/collaboration/topic_pdf_report.h"
#include "client/collaboration/topic_request_for_comment.h"
#include "client/resources/conversation_panel_resource_ids.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/shell_text.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_interface.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The table serves twice: Create gives these buttons their text, and OnUpdateCommand takes their
// state from IsCommandEnabled. A command added here also needs a case there, or the default leaves
// it enabled at all times.
constexpr int32_t kCaptionedCommands[] = {kCommandApplyConversationFilters, kCommandSaveTopic,
                                          kCommandRequestForComment, kCommandPublishTopicToPdf};

}  // namespace

CManageConversationsPanel::CManageConversationsPanel() {
    data_.SetPanel(this);
    view_.SetPanel(this);
}

CManageConversationsPanel::~CManageConversationsPanel() {
    // The tree's control asks its view on the way out: not this half-gone one.
    data_.GetNavigationControl().SetDocumentView(nullptr);
}

bool CManageConversationsPanel::Create(ui::Window* parent, int32_t id) {
    const bool created = CMainDisplayPanel::Create(parent, id);
    CMainFrame* frame = GetMainFrame();
    // Without a parent or a frame the panel stays a bare window and passes on the base result; the
    // tool bar, header, tree and view are not made.
    if (!created || parent == nullptr || frame == nullptr) {
        return created;
    }
    CreateToolBar(kStringManageConversationsToolBar, kToolBarManageConversations,
                  kBitmapManageConversations, kBitmapManageConversationsHot,
                  kBitmapManageConversationsDisabled, 0, 20);
    for (int32_t command : kCaptionedCommands) {
        SetToolBarButtonText(command);
    }
    header_.SetOwnerPanel(this);
    if (!header_.CreatePanel(this, kConversationsFilterHeaderId)) {
        return false;
    }
    splitter_.orientation = CSplitterWindow::kVertical;
    splitter_.has_drag_cursor = true;
    if (!splitter_.Create(this, kConversationsSplitterId)) {
        return false;
    }
    data_.SetMainFrame(frame);
    data_.SetPanel(this);
    if (!data_.CreateDefault(this)) {
        return false;
    }
    view_.SetMainFrame(frame);
    view_.SetPanel(this);
    if (!view_.CreateDefault(this)) {
        return false;
    }
    // The order matters. The panel first needs its own size, because RestorePaneSize works out the
    // splitter position from the client width. Layout then moves the panes to that position, and
    // the navigation path comes last, when both panes are in place.
    LayoutInParent();
    RestorePaneSize();
    Layout();
    GetNavigationControl().RestoreNavigationPath();
    RefreshToolBar();
    return true;
}

// ---- Layout ----

void CManageConversationsPanel::UpdateSplitterLimits(const ui::Rect& content) {
    if (!data_.IsWindow()) {
        return;
    }
    // With content from 0 to 1000 the splitter may stand between 250 and 650. The limits follow
    // the content, so they are set again on each layout before the position is used.
    splitter_.minimum = content.left + kLeftMinimum;
    splitter_.maximum = content.right - kRightMinimum;
    splitter_.ClampPosition();
}

bool CManageConversationsPanel::Layout() {
    // Size messages can arrive while Create is still making the children; until the tree side and
    // the header have windows there is nothing to place.
    if (!IsWindow() || !data_.IsWindow() || !header_.IsWindow()) {
        return false;
    }
    // The content starts below the tool bar: it must have its height first.
    RepositionControlBars();
    const ui::Rect content = GetContentRect();
    header_.LayoutInArea(content);
    // The panes start under the header's real height: content from 30 with a header of 127 pixels
    // gives 157.
    const int32_t header_bottom = content.top + header_.GetWindowRect().Height();
    ui::Rect left{content.left, header_bottom, content.right, content.bottom};
    ui::Rect right = left;
    if (splitter_.IsWindow()) {
        splitter_.SetMargins(content.left, header_bottom, content.right, content.bottom);
        UpdateSplitterLimits(content);
        // Setting the position to itself makes the splitter apply it within the new margins and
        // limits. The bar's rectangle is read only afterwards, since both panes take their inner
        // edges from it.
        splitter_.SetPosition(splitter_.GetPosition());
        ui::Rect bar;
        splitter_.GetRectInParent(&bar);
        left.right = bar.left;
        right.left = bar.right;
    }
    data_.MoveWindow(left);
    data_.Relayout();
    view_.MoveWindow(right);
    Redraw();
    RepositionControlBars();
    return true;
}

void CManageConversationsPanel::RestorePaneSize() {
    CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
    if (options == nullptr) {
        return;
    }
    const int32_t width = GetClientRect().Width();
    int32_t right_width = 0;
    int32_t height = 0;
    // The options keep the width of the right pane, not the splitter position, so the open topic
    // keeps its width when the panel comes back wider or narrower. A stored 400 in a panel of 1000
    // puts the splitter at 600. A stored width that no longer fits gives 0, which is left to the
    // limits below to correct; with nothing stored the panel is halved.
    if (options->GetConversationsPaneSize(&right_width, &height)) {
        splitter_.SetPosition(right_width < width ? width - right_width : 0);
    } else {
        splitter_.SetPosition(width / 2);
    }
    UpdateSplitterLimits(GetContentRect());
}

void CManageConversationsPanel::SavePaneSize() {
    CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
    if (options == nullptr || !IsWindow()) {
        return;
    }
    const ui::Rect client = GetClientRect();
    // The reverse of RestorePaneSize: a splitter at 600 in a client area of 1000 is stored as 400.
    options->SetConversationsPaneSize(client.Width() - splitter_.GetPosition(), client.Height());
    options->Save();
}

void CManageConversationsPanel::SaveSettings() {
    SavePaneSize();
    view_.StorePaneSize();
}

void CManageConversationsPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    // A panel without height has no room for the header or the panes, so the last layout is kept
    // until a real size arrives.
    if (cy >= 1) {
        Layout();
    }
}

int64_t CManageConversationsPanel::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == ui::kMsgConnectionLost) {
        // The panel goes with the connection: the open topic's unsaved
        // text stays as its draft.
        view_.GetEditor().KeepDraft();
        return 0;
    }
    if (message == ui::kMsgSplitterMoved) {
        // The message carries the id of the splitter that moved. One from another splitter is
        // answered with 1 and leaves this layout alone.
        if (l != kConversationsSplitterId) {
            return 1;
        }
        if (GetClientRect().Height() > 0) {
            Layout();
        }
        return 0;
    }
    return CMainDisplayPanel::OnMessage(message, w, l);
}

// ---- What the main display asks ----

bool CManageConversationsPanel::CanClose() { return data_.ConfirmLeaveTopic(); }

// Goes through the tree and not straight to the view, so that the selected entry and the open
// topic stay the same one.
bool CManageConversationsPanel::OpenDocument(int64_t document_id) {
    return GetNavigationControl().ShowTopicById(document_id);
}

bool CManageConversationsPanel::ShowObjectById(int32_t low, int32_t high) {
    // Both halves are made unsigned before they are widened. A low half with its top bit set would
    // otherwise extend its sign over the high half: low 0x80000000 and high 1 must give
    // 0x180000000.
    const uint64_t id = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return OpenDocument(static_cast<int64_t>(id));
}

// ---- Commands ----

void CManageConversationsPanel::RefreshToolBar() {
    if (ui::ToolBar* bar = GetToolBar()) {
        bar->UpdateCommands();
    }
}

void CManageConversationsPanel::OnApplyFilters() {
    if (GetMainFrame() == nullptr) {
        return;
    }
    CClientDataConversationFilter filter;
    // BuildFilter also stores the header's choices. When it returns false no search runs and the
    // current tab stays in front.
    if (header_.BuildFilter(filter)) {
        data_.GetSearchResultsControl().RunSearch(filter);
        data_.SelectSearchResultsTab();
    }
    RepositionControlBars();
}

void CManageConversationsPanel::OnSaveTopic() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CConversationEditControl& editor = view_.GetEditor();
    // SaveDocument also returns true when there was nothing to save, so the message appears only
    // after a save that failed with a topic open.
    if (!SaveDocument() && editor.HasDocument()) {
        // The edit stays in the editor, still marked modified.
        frame->ShowMessageBox(this, FormatShellText(kStringSaveTopicFailed, editor.GetDocument().Title),
                              ui::MB_ICONERROR);
    }
    RefreshToolBar();
    RepositionControlBars();
}

void CManageConversationsPanel::OnRequestForComment() {
    const CClientDataConversationDocument* topic = GetNavigationControl().GetTree().GetSelectedDocument();
    // The checks are made again here because the method is public and can be reached without the
    // tool bar's enabled state. A topic the user may not change cannot be sent out for comment.
    if (GetMainFrame() == nullptr || topic == nullptr || topic->MayChange == 0) {
        return;
    }
    RequestCommentOnTopic(GetMainFrame(), this, *topic);
}

void CManageConversationsPanel::OnPublishToPdf() {
    if (GetMainFrame() == nullptr) {
        return;
    }
    // The record comes from the tree's selection, while the text and the comments are read from
    // the two editors of the view.
    TopicPdfSources sources;
    sources.frame = GetMainFrame();
    sources.owner = this;
    sources.topic = GetNavigationControl().GetTree().GetSelectedDocument();
    sources.document = &view_.GetEditor();
    sources.comments = &view_.GetComments().GetEditor();
    PublishTopicToPdf(sources);
}

bool CManageConversationsPanel::IsCommandEnabled(int32_t command) {
    switch (command) {
        case kCommandApplyConversationFilters:
            // A search needs at least one criterion. It also waits while the topic or its comments
            // have unsaved changes.
            return header_.HasCriteria() && !HasUnsavedChanges();
        case kCommandSaveTopic:
            return HasUnsavedChanges();
        case kCommandRequestForComment:
            return GetNavigationControl().IsCommandEnabled(kCommandRequestForComment);
        case kCommandPublishTopicToPdf: {
            CClientInterface* client = GetClientInterface();
            CNavigationDisplay& tree = GetNavigationControl().GetTree();
            const CClientDataConversationDocument* topic = tree.GetSelectedDocument();
            if (client == nullptr || !client->IsConnected() || topic == nullptr) {
                return false;
            }
            // The topic's group must be present in the tree as a group entry; a topic whose parent
            // id finds none cannot be published.
            CNavigationDisplayEntry* group = tree.FindEntryById(topic->ParentGroupID);
            return group != nullptr && group->GetGroup() != nullptr;
        }
        default:
            return true;
    }
}

bool CManageConversationsPanel::OnCommand(int32_t id, int32_t code) {
    switch (id) {
        case kCommandApplyConversationFilters:
            OnApplyFilters();
            return true;
        case kCommandSaveTopic:
            OnSaveTopic();
            return true;
        case kCommandRequestForComment:
            OnRequestForComment();
            return true;
        case kCommandPublishTopicToPdf:
            OnPublishToPdf();
            return true;
        case ui::ID_HELP:
            if (GetMainFrame() != nullptr) {
                GetMainFrame()->ShowHelpTopic(kHelpManageConversations);
            }
            Invalidate();
            return true;
        default:
            return CMainDisplayPanel::OnCommand(id, code);
    }
}

bool CManageConversationsPanel::OnUpdateCommand(ui::CommandState& state) {
    for (int32_t command : kCaptionedCommands) {
        if (state.id == command) {
            state.Enable(IsCommandEnabled(command));
            return true;
        }
    }
    return CMainDisplayPanel::OnUpdateCommand(state);
}

// ---- The topic view ----

int64_t CManageConversationsPanel::GetOpenDocumentId() const {
    // The view's accessors are not const, hence the cast here and in HasUnsavedChanges; both only
    // read through it.
    return const_cast<CConversationEditContainer&>(view_).GetEditor().GetDocumentId();
}

// The topic's text, or a comment change the server refused: leaving the
// topic asks first, so that neither is lost unseen.
bool CManageConversationsPanel::HasUnsavedChanges() const {
    auto& view = const_cast<CConversationEditContainer&>(view_);
    return view.GetEditor().HasUnsavedChanges() ||
           view.GetComments().GetEditor().HasUnsavedComments();
}

bool CManageConversationsPanel::SaveDocument() {
    // Text and comments are saved independently: a failed text save does not keep the comments
    // from being tried. The result is true only if neither is left unsaved, so a text failure
    // followed by good comments still returns false.
    bool saved = true;
    if (view_.GetEditor().HasUnsavedChanges()) {
        saved = view_.GetEditor().SaveDocument();
    }
    CConversationCommentsEditor& comments = view_.GetComments().GetEditor();
    if (comments.HasUnsavedComments()) {
        // Success is judged by what is still unsaved after the call.
        comments.SaveComments();
        saved = !comments.HasUnsavedComments() && saved;
    }
    RefreshToolBar();
    return saved;
}

void CManageConversationsPanel::DiscardChanges() {
    // The text's modified mark is cleared whatever its state, while the comments are dropped only
    // if some are unsaved. After both, HasUnsavedChanges no longer holds the user on this topic.
    view_.GetEditor().SetModified(false);
    if (view_.GetComments().GetEditor().HasUnsavedComments()) {
        view_.GetComments().DiscardUnsavedComments();
    }
    RefreshToolBar();
}

bool CManageConversationsPanel::ShowDocument(const CClientDataConversationDocument& document) {
    const bool shown = view_.ShowDocument(&document);
    // Refreshed even if the topic could not be shown, because the command states depend on what
    // the view holds now.
    RefreshToolBar();
    return shown;
}

bool CManageConversationsPanel::ClearDocument() {
    const bool cleared = view_.ClearDocument();
    RefreshToolBar();
    return cleared;
}

bool CManageConversationsPanel::CopyDocumentContent(const CClientDataConversationDocument& source,
                                                    CClientDataConversationDocument& target) {
    return view_.GetEditor().CopyDocumentContent(source, target);
}

bool CManageConversationsPanel::LoadDocument(const CClientDataConversationDocument& document) {
    return ShowDocument(document);
}

void CManageConversationsPanel::RequestForComment(const CClientDataConversationDocument& document) {
    if (GetMainFrame() != nullptr) {
        RequestCommentOnTopic(GetMainFrame(), this, document);
    }
}
