#pragma once

#include <cstdint>
#include <vector>

#include "client/shell/filter_selector_control.h"

class CClientDataProduct;
class CClientDataProductRelease;
class CClientDataWorkflowStep;

// A selector whose criterion is a set of ids, shown as their names joined by
// ", " in the order they were chosen. An id whose record has left the cache
// stays selected; its name is left out and the names after it still show.
class CSetFilterControl : public CFilterSelectorControl {
public:
    using CFilterSelectorControl::CFilterSelectorControl;

    // In the order chosen; the owner reads the ids from here.
    const std::vector<int64_t>& GetSelectedIds() const { return ids_; }
    bool IsSelected(int64_t id) const;
    // Adds an id not yet present (and not -1); no text update or repaint.
    bool AddSelectedId(int64_t id);
    // Empties the set; no text update or repaint.
    virtual void ClearSelection() { ids_.clear(); }
    bool UpdateText() override;
    virtual void OnSelectionChanged() {}

    // Opens the dialog; on OK with another set the set becomes the dialog's
    // ids in its order, then the text, a repaint and OnSelectionChanged. OK
    // with the same set, and Cancel, change nothing.
    void ChooseSelection() override;

protected:
    // The cached name of an id; null when the cache does not hold it.
    virtual const CBrixString* FindName(int64_t id) const = 0;
    // The dialog; true on OK with the chosen ids.
    virtual bool RunSelectionDialog(std::vector<int64_t>* chosen) = 0;
    // The next cached record of the set from the walk's position; null at
    // the end. Ids that are not cached are skipped.
    template <typename Record, typename Find>
    Record* NextCached(Find find);

    std::vector<int64_t> ids_;
    size_t walk_ = 0;
};

template <typename Record, typename Find>
Record* CSetFilterControl::NextCached(Find find) {
    while (walk_ < ids_.size()) {
        if (Record* record = find(ids_[walk_++])) return record;
    }
    return nullptr;
}

// Products (the Select Product dialog).
class CProductFilterControl : public CSetFilterControl {
public:
    CProductFilterControl();
    CClientDataProduct* GetFirstSelectedProduct();
    CClientDataProduct* GetNextSelectedProduct();
    void EndSelectionWalk() { walk_ = 0; }

protected:
    const CBrixString* FindName(int64_t id) const override;
    bool RunSelectionDialog(std::vector<int64_t>* chosen) override;
};

// Workflow steps (the Select Workflow Step dialog).
class CStepFilterControl : public CSetFilterControl {
public:
    CStepFilterControl();
    bool IsStepSelected(int64_t id) const { return IsSelected(id); }
    CClientDataWorkflowStep* GetFirstSelectedStep();
    CClientDataWorkflowStep* GetNextSelectedStep();
    void EndSelectionWalk() { walk_ = 0; }

protected:
    const CBrixString* FindName(int64_t id) const override;
    bool RunSelectionDialog(std::vector<int64_t>* chosen) override;
};

// Product releases, picked among the releases of a scope of products; a
// click does nothing while the scope is empty.
class CProductReleaseFilterControl : public CSetFilterControl {
public:
    CProductReleaseFilterControl();
    ~CProductReleaseFilterControl() override;

    // The scope becomes the given products (without -1 and repeats); the
    // releases and the text stay. True when any was added.
    bool SetProducts(const std::vector<int64_t>& products);
    // The scope becomes that product alone (empty for -1); the releases are
    // cleared and the text rebuilt.
    virtual bool SetSingleProduct(int64_t product_id);
    // The scope becomes the given products; the chosen releases of other
    // products (or no longer cached) leave the set, and the text and the
    // picture follow. True when any left.
    bool KeepReleasesOf(const std::vector<int64_t>& products);
    const std::vector<int64_t>& GetProductScope() const { return products_; }

    CClientDataProductRelease* GetFirstSelectedRelease();
    CClientDataProductRelease* GetNextSelectedRelease();
    void EndSelectionWalk() { walk_ = 0; }

    void ChooseSelection() override;

protected:
    const CBrixString* FindName(int64_t id) const override;
    bool RunSelectionDialog(std::vector<int64_t>* chosen) override;

private:
    std::vector<int64_t> products_;
};
