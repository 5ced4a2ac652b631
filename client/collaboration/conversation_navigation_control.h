#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "client/collaboration/navigation_display.h"
#include "client/collaboration/navigation_display_owner.h"
#include "desktop/ui/client_native_display_control.h"

class CConversationDocumentView;
class CMainFrame;
class CSelectConversationGroupDialog;

// The conversation tree under its tool bar, with the tree's context menu
// and the thirteen commands that add, edit, copy, move and delete groups
// and topics, expand and collapse the tree, ask for comments and show
// properties. Each command changes the server first and then mirrors the
// change in the tree, which is never reloaded wholesale.
//
// It keeps the document view from losing an edited topic: leaving that
// topic asks to save it, and the commands are off while it is edited. The
// selected path is remembered in the options (148) and restored by the
// next control.
class CConversationNavigationControl : public CClientNativeDisplayControl,
                                       public CNavigationDisplayOwner {
public:
    CConversationNavigationControl();
    ~CConversationNavigationControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    // The topic view beside the tree (null: none).
    void SetDocumentView(CConversationDocumentView* view) { view_ = view; }
    CConversationDocumentView* GetDocumentView() const { return view_; }
    CNavigationDisplay& GetTree() { return tree_; }

    // The control with its tool bar and the tree over the rest, the root
    // groups loaded.
    bool CreateIn(ui::Window* parent, int32_t id);

    // ---- What the tree asks ----
    bool PromptSaveDocument() override;
    bool OpenTopicDocument(CNavigationDisplayEntry* entry) override;
    bool ClearDocumentView(CNavigationDisplayEntry* entry) override;
    bool OnSelectionChanged() override;
    void OnContextMenu(ui::Point screen) override;
    void OnEditGroup() override { OnCommand(kEditGroupCommand, 0); }
    void OnEditTopicTitle() override { OnCommand(kEditTopicCommand, 0); }
    void OnDeleteGroup() override { OnCommand(kDeleteGroupCommand, 0); }
    void OnDeleteTopic() override { OnCommand(kDeleteTopicCommand, 0); }

    // ---- The selected path (option 148) ----
    bool SaveNavigationPath();
    bool RestoreNavigationPath();

    // ---- Bringing a topic into view ----
    bool ShowTopic(int64_t document_id, int64_t group_id);
    bool ShowTopicById(int64_t document_id);
    // Loads each group of the path (root first) once, expands it and
    // selects the last one; false when that one has no entry.
    bool ExpandToPath(const std::vector<int64_t>& root_first);

    // ---- Commands (conversation_navigation_commands.cpp) ----
    // Whether the selected topic is the one the view shows with changes
    // not saved.
    bool IsSelectedTopicEdited() const;
    bool IsCommandEnabled(int32_t command) const;
    void OnAddGroup();
    void OnEditGroupCommand();
    void OnDeleteGroupCommand();
    void OnAddTopic();
    void OnEditTopicTitleCommand();
    void OnCopyTopic();
    void OnDeleteTopicCommand();
    void OnRequestForComment();
    void OnMoveGroup();
    void OnMoveTopic();
    void OnExpandAll();
    void OnCollapseAll();
    void OnProperties();
    void ShowContextMenu(ui::Point screen);

    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnPaint(ui::DC& dc) override;

private:
    static constexpr int32_t kEditGroupCommand = 24049;
    static constexpr int32_t kEditTopicCommand = 24050;
    static constexpr int32_t kDeleteGroupCommand = 24047;
    static constexpr int32_t kDeleteTopicCommand = 24048;

    bool IsReady() const;
    void ResizeTree();
    void UpdateToolBar();
    // Runs the picker; on OK and when send(target id) succeeds, moves the
    // entry under the chosen group, loaded and expanded from the root, and
    // selects it there. The moved entry; null when nothing moved.
    CNavigationDisplayEntry* MoveEntry(CNavigationDisplayEntry* entry, CSelectConversationGroupDialog& dialog,
                                       const std::function<bool(int64_t)>& send);
    // Clears the view when it shows a topic at or below the entry.
    void ClearViewIfShownUnder(CNavigationDisplayEntry* entry);
    // Every group below the entry takes its product.
    static void ApplyProductToSubgroups(CNavigationDisplayEntry* entry, int64_t product_id);

    CMainFrame* frame_ = nullptr;
    CConversationDocumentView* view_ = nullptr;
    CNavigationDisplay tree_;
};
