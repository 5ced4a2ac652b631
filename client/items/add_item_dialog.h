#pragma once

#include <cstdint>
#include <vector>

#include "client/items/item_dialog_companions.h"
#include "client/items/item_update.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/shell/client_text_edit_frame.h"
#include "client/shell/text_drafts.h"
#include "client_protocol/client_item_records.h"
#include "desktop/ui/client_combo_box.h"
#include "desktop/ui/client_resizable_dialog.h"
#include "desktop/ui/edit_field.h"
#include "platform/ui/font.h"

class CClientDataItemCategory;
class CClientDataItemPriority;
class CClientDataItemType;
class CClientDataProduct;
class CClientDataProductRelease;
class CMainFrame;

// One row of a header group: its label and the control placed beside it.
struct ItemDialogHeaderRow {
    int32_t label;
    ui::Window* control;
};

// A titled group of the header panel and its rows.
struct ItemDialogHeaderGroup {
    int32_t title;
    std::vector<ItemDialogHeaderRow> rows;
};

// The resizable dialog in which a user writes a new item: product and
// releases, type, priority and category, due date and hours in a header,
// the summary, and on tabs the description, the steps to reproduce and the
// files. On OK the item is added, read back, and its files and pictures are
// uploaded. Given a source item it is the Copy Item dialog; the Edit Item
// dialog builds on it.
class CAddItemDialog : public CClientResizableDialog {
public:
    // Posted at the end of opening: the summary takes the focus, then a
    // draft kept for the dialog is offered.
    static constexpr uint32_t kMsgFocusSummary = 1164;
    static constexpr int32_t kSpacing = 12;
    static constexpr int32_t kRowStart = 15;
    static constexpr int32_t kRowHeight = 25;
    // Every control of a header row, lists included (their drop-down part
    // opens below).
    static constexpr int32_t kRowControlHeight = 21;
    // Room between a header label and its field, and the narrowest a header
    // field may be and still show its value.
    static constexpr int32_t kLabelGap = 8;
    static constexpr int32_t kMinFieldWidth = 120;
    static constexpr int32_t kLargeFontHeight = -14;

    explicit CAddItemDialog(CMainFrame* frame, int32_t template_id = kDialogAddItem);
    ~CAddItemDialog() override;

    // ---- Inputs, before DoModal ----
    // Copy mode: the new item starts from the source's texts and fields.
    void SetCopySource(const CClientDataItem* source) { copy_source_ = source; }
    // The header panel takes that window's font.
    void SetFontSourceWindow(ui::Window* window) { font_source_ = window; }

    // ---- The item: after IDOK, as the server stored it ----
    CClientDataItem& GetItem() { return item_; }

    // ---- Rules ----
    virtual bool CanSubmit();
    virtual void UpdateOKButton();
    // Copies the fields into the item; true when it has its required fields.
    bool GatherItem();
    // The user changed something (fields, texts or files).
    bool IsModified();
    virtual void OnContentChanged();
    void SetModified(bool modified) { modified_ = modified; }

    // ---- Tabs ----
    virtual void OnTabSelected(CTabControlTab* tab);
    virtual bool IsFocusInEditor(CTextEditor& editor);
    // The Delete key in the file list.
    virtual void RemoveSelectedAttachments();

    // The question Cancel asks after a change.
    virtual int32_t GetCloseQuestion() const { return kStringCloseAddItemQuestion; }
    // Help topic of the dialog: Copy Item has its own.
    virtual int32_t GetHelpTopic() const;

    // ---- Drafts (item_dialog_drafts.cpp) ----
    // A lost connection closes the dialog as Cancel and keeps what the user
    // typed as a draft: the summary and the rich texts, with their
    // formatting and the pictures the server already holds.
    bool OnConnectionLost() override;
    // What the draft is kept under: a new item (or a copy of its source).
    virtual CTextDrafts::Key GetDraftKey() const;
    // True when something was typed and is now kept.
    bool KeepDraft();
    // Offers a draft kept for the dialog; true when the user took it.
    bool OfferDraft();

    // ---- Header ----
    virtual int32_t GetGroupRowStart() const { return kRowStart; }
    // Its groups from left to right, each row's label and field.
    virtual std::vector<ItemDialogHeaderGroup> GetHeaderGroups();
    virtual void DrawGroupLabels(ui::DC& dc);

    // ---- Controls, for the companions and tests ----
    CMainFrame* GetMainFrame() const { return frame_; }
    CClientComboBox& GetItemTypeList() { return type_list_; }
    CClientComboBox& GetPriorityList() { return priority_list_; }
    CClientComboBox& GetCategoryList() { return category_list_; }
    CClientComboBox& GetProductList() { return product_list_; }
    CClientComboBox& GetReleaseList() { return release_list_; }
    CClientComboBox& GetTargetReleaseList() { return target_list_; }
    CEditField& GetSummaryField() { return summary_; }
    CNumberEditControl& GetHoursField() { return hours_; }
    CAddItemDateSelection& GetDueDateField() { return due_date_; }
    CAddItemTextEditor& GetDescriptionEditor() { return description_; }
    CAddItemTextEditor& GetStepsEditor() { return steps_; }
    CAddItemAttachmentsControl& GetAttachments() { return attachments_; }
    CAddItemTabManager& GetTabs() { return tabs_; }
    CItemDialogHeaderPanel& GetHeaderPanel() { return header_; }
    bool ProductHasReleasesFlag() const { return product_has_releases_; }

    // The record behind each list's current entry, or null.
    const CClientDataProduct* GetSelectedProduct() const { return product_; }
    const CClientDataProductRelease* GetSelectedRelease() const { return release_; }
    const CClientDataProductRelease* GetSelectedTargetRelease() const { return target_; }
    const CClientDataItemType* GetSelectedItemType() const { return type_; }
    const CClientDataItemPriority* GetSelectedPriority() const { return priority_; }
    const CClientDataItemCategory* GetSelectedCategory() const { return category_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;
    bool SavePlacement() override;
    bool RestorePlacement() override;
    bool LayoutChildren() override;
    bool HandlesTab() override;

protected:
    // ---- Tabs (overridden by the Edit dialog) ----
    virtual bool CreateTabControls();
    virtual bool AddTabs();
    bool AddTab(ui::Window* control, int32_t title_id);

    // ---- Header layout ----
    virtual int32_t GetHeaderHeight() const { return 125; }
    // The width of the group's labels in the header's font, with the gap to
    // the fields.
    int32_t GetLabelColumn(const ItemDialogHeaderGroup& group);
    // The narrowest a group may be: every group shows its labels whole and
    // its fields at their narrowest.
    int32_t GetMinGroupWidth();
    // The bottom-right buttons from the right, after Help.
    virtual std::vector<int32_t> GetButtonsFromRight() const { return {ui::IDCANCEL, ui::IDOK}; }
    bool PlaceGroupControl(ui::Window* control, const ui::Rect& group, int32_t label_column,
                           int32_t row);
    // The first size shows the whole header; the dialog never gets smaller.
    void GrowToFitHeader();
    // Places every header group's controls; the panel's groups are laid out.
    void PlaceHeaderRows();
    // Tab follows the layout: the header's groups row by row, the summary,
    // the shown tab's page, then the buttons from left to right. Made again
    // once a subclass has created its own controls.
    void OrderTabStops();

    // ---- Lists ----
    void FillProducts();
    // The releases of the selected product into the control (see the rule
    // in the .cpp); false when it stays empty.
    bool FillReleases(CClientComboBox& list, bool refill, bool blank);
    void FillItemTypes();
    void FillPriorities();
    void FillCategories();
    virtual void OnProductChanged();
    void ReadSelections();
    void RestoreLastSelections();
    void SaveLastSelections();
    // Selects the entry carrying the id; false when none does.
    static bool SelectById(CClientComboBox& list, int64_t id);
    // The id the current entry carries; -1 for none or a blank.
    static int64_t GetSelectedId(const CClientComboBox& list);
    bool ProductHasReleases(int64_t product_id);
    // The list control's entries from the release list.
    void RefillReleaseControl(CClientComboBox& list, bool blank);
    std::vector<const CClientDataProductRelease*>& GetReleases() { return releases_; }

    void CapitalizeSummary();
    virtual void OnEditFieldChanged(int32_t id);
    void CopyFromSourceItem();
    // The text and pictures of a source's rich text into an editor.
    void LoadEditor(CAddItemTextEditor& editor, int64_t owner_id, const CBrixString& text,
                    const CBrixString& formatting, const CBrixString& layout);

    // ---- Saving ----
    // The Add dialog's opening runs the remembered choices and a product
    // change; the Edit dialog shows the item's own and skips both.
    virtual bool RunsRememberedChoices() const { return true; }
    // Message 1164: the summary takes the focus.
    virtual void OnInitialFocus() { FocusSummary(); }

    // The rich texts a draft keeps, in their order.
    virtual std::vector<CAddItemTextEditor*> GetDraftEditors() { return {&description_, &steps_}; }

    // The save sequence's view of the new item, for its uploads.
    ItemUpdateContext MakeUploadContext();
    virtual bool UploadNewPictures(CAddItemTextEditor& editor);
    virtual bool SavePictures();
    virtual bool UploadAttachments();
    void PrepareClose();
    int32_t GetPlacementOption() const;
    void FocusSummary();

    CMainFrame* frame_;
    // What the dialog's rich texts ask of the frame: the word list (spelling
    // and auto-correct) and the pictures of a PDF.
    CClientTextEditFrame text_frame_;
    CClientComboBox type_list_;
    CClientComboBox priority_list_;
    CClientComboBox category_list_;
    CClientComboBox product_list_;
    CClientComboBox release_list_;
    CClientComboBox target_list_;
    CNumberEditControl hours_;
    CEditField summary_;
    CAddItemDateSelection due_date_;
    CAddItemTextEditor description_;
    CAddItemTextEditor steps_;
    CAddItemAttachmentsControl attachments_;
    CAddItemTabManager tabs_;
    CItemDialogHeaderPanel header_;
    CClientDataItem item_;
    const CClientDataProduct* product_ = nullptr;
    const CClientDataProductRelease* release_ = nullptr;
    const CClientDataProductRelease* target_ = nullptr;
    const CClientDataItemType* type_ = nullptr;
    const CClientDataItemPriority* priority_ = nullptr;
    const CClientDataItemCategory* category_ = nullptr;
    std::vector<const CClientDataProductRelease*> releases_;
    bool modified_ = false;
    bool capitalising_ = false;
    bool product_has_releases_ = true;
    bool opened_ = false;
    ui::Window* font_source_ = nullptr;
    const CClientDataItem* copy_source_ = nullptr;
    ui::Font large_font_;
    // The summary once the dialog was open: a draft keeps it when it changed.
    CBrixString opened_summary_;
};
