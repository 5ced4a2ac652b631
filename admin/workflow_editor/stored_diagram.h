#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "foundation/text/brix_list.h"

// A workflow's drawing as the server stores it, reduced to what a save
// writes (each placed step with its box and kinds, each transition with its
// ends) in a fixed order, so that two readings compare equal exactly when
// nobody saved the drawing in between. Record ids and time stamps are left
// out: a save makes them anew.
class CStoredDiagram {
public:
    CStoredDiagram() = default;
    // From CKorvaneDataWorkflowDefinitionStep and ...Transition lists.
    CStoredDiagram(CBrixList& steps, CBrixList& transitions);

    bool operator==(const CStoredDiagram& other) const = default;

private:
    // Step id, left, top, right, bottom, then the entry, defer, terminal,
    // resolve and in-progress kinds.
    using Step = std::tuple<int64_t, int32_t, int32_t, int32_t, int32_t, bool, bool, bool, bool, bool>;
    // Transition id, source step id, target step id.
    using Transition = std::tuple<int64_t, int64_t, int64_t>;

    std::vector<Step> steps_;
    std::vector<Transition> transitions_;
};
