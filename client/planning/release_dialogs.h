#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/field_text.h"
#include "desktop/ui/static_field.h"
#include "foundation/text/brix_string.h"

class CClientDataProductRelease;
class CMainFrame;

// The numbers of one release dialog: its template, fields and texts.
struct ReleaseDialogResources {
    int32_t template_id;
    int32_t version;
    int32_t description;
    int32_t product_name;
    int32_t choose_product;  // 0: the dialog has none
    int32_t status_text;
    int32_t help_topic;
    // The messages of the server's results 1 (the version exists), 2 (no
    // rights on the product), 4 (the release has a definition; 0: not
    // this dialog's) and every other result.
    int32_t exists_text;
    int32_t no_rights_text;
    int32_t has_definition_text;
    int32_t failure_text;
};

// What the add, edit and copy dialogs share: a version and a description,
// read as SentFieldText reads them (a lone blank empties its field), and the
// product, shown in
// black or as a red prompt. OK stays disabled until a version and a product
// are there; OK sends the request, closes only when the server accepted it
// and otherwise says why, with the focus back in the version. A product gone
// from the frame's cache by then is refused with the failure message and
// nothing is sent.
class CReleaseDialog : public CClientNonResizableDialog {
public:
    CReleaseDialog(CMainFrame* frame, const ReleaseDialogResources& resources);

    // ---- Results after OK ----
    int64_t GetNewReleaseId() const { return new_release_id_; }
    int64_t GetProductId() const { return product_id_; }
    const CBrixString& GetVersion() const { return version_; }
    const CBrixString& GetDescription() const { return description_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void UpdateOkState();

protected:
    // The texts and product the dialog opens with.
    virtual void LoadStart() = 0;
    // Sends the request; the server's result (4 or 5 when none came).
    virtual int32_t Send() = 0;
    // OK would store what is stored already: the dialog then ends as Cancel
    // without a request.
    virtual bool ChangesNothing() const { return false; }
    void ShowProductName(bool prompt_when_missing);
    void SetStart(int64_t product_id, const CBrixString& version, const CBrixString& description);

    CMainFrame* frame_;
    const ReleaseDialogResources& resources_;
    CStaticField product_field_;
    int64_t product_id_ = -1;
    int64_t new_release_id_ = -1;
    CBrixString version_;
    CBrixString description_;
    bool initialised_ = false;

private:
    // Reads both edits against what the dialog put in them; a field of one
    // blank is emptied.
    void ReadFields();
    int32_t MessageFor(int32_t result) const;

    ShownFieldText shown_version_;
    ShownFieldText shown_description_;
};

// Add Product Release, and with a release given, Edit Product Release (the
// product then cannot be changed).
class CAddProductReleaseDialog : public CReleaseDialog {
public:
    // edited: null to add; the record stays the caller's.
    CAddProductReleaseDialog(CMainFrame* frame, CClientDataProductRelease* edited = nullptr);
    void SetProductChoiceEnabled(bool enabled) { product_choice_ = enabled; }
    bool OnInitDialog() override;
    bool OnCommand(int32_t id, int32_t code) override;
    // "...": the product picker.
    void ChooseProduct();

protected:
    void LoadStart() override;
    int32_t Send() override;
    bool ChangesNothing() const override;

private:
    CClientDataProductRelease* edited_;
    bool product_choice_;
};

// Copy Product Release: a new release of the source's product, which the
// server gives the source's product definitions. The version starts as the
// source's, which the server refuses until it is changed.
class CCopyProductReleaseDialog : public CReleaseDialog {
public:
    CCopyProductReleaseDialog(CMainFrame* frame, const CClientDataProductRelease* source);

protected:
    void LoadStart() override;
    int32_t Send() override;

private:
    const CClientDataProductRelease* source_;
};
