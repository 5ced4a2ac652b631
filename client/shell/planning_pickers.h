#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CMainFrame;

// The release and sprint pickers the filter selectors open, given by the
// program where the planning dialogs are made. Without one the pick counts
// as cancelled.
//
// Release picker: the frame, the products whose releases are listed, single
// choice; releases holds the current choice on entry and the new one on OK.
using ReleasePicker = std::function<bool(CMainFrame* frame, const std::vector<int64_t>& products,
                                         bool single, std::vector<int64_t>* releases)>;
// Sprint picker: the frame and whether OK may clear the choice; sprint holds
// the current sprint on entry and the chosen one (-1 when cleared) on OK.
using SprintPicker = std::function<bool(CMainFrame* frame, bool clearing_allowed, int64_t* sprint)>;

void SetReleasePicker(ReleasePicker picker);
void SetSprintPicker(SprintPicker picker);
// True on OK.
bool PickReleases(CMainFrame* frame, const std::vector<int64_t>& products, bool single,
                  std::vector<int64_t>* releases);
bool PickSprint(CMainFrame* frame, bool clearing_allowed, int64_t* sprint);
