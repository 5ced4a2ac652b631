#pragma once

#include <cstdint>

// The numbers of the main frame's commands, ribbon, task panel, menus and
// bitmaps (the frame's title, keys and the first commands are in
// client_resource_ids.h).

// Frame commands.
constexpr int32_t kCommandChangePassword = 24003;
constexpr int32_t kCommandMailSupport = 24035;
constexpr int32_t kCommandRefresh = 24121;
constexpr int32_t kCommandResetViewPositions = 24122;
constexpr int32_t kCommandSetupNetwork = 24123;
constexpr int32_t kCommandHelpContents = 24125;
constexpr int32_t kCommandToggleStatusBar = 59393;
constexpr int32_t kCommandAbout = 57664;

// The ribbon's tabs and groups (the group captions are empty).
constexpr int32_t kStringTabHelp = 26525;
constexpr int32_t kStringTabNetwork = 26526;
constexpr int32_t kStringTabView = 26527;
constexpr int32_t kStringGroupHelp = 26314;
constexpr int32_t kStringGroupLogIn = 26316;
constexpr int32_t kStringGroupNetwork = 26317;
constexpr int32_t kStringGroupView = 26318;

// The application menu and its icon; the popups of the panels' context
// menus.
constexpr int32_t kMenuApplication = 25007;
constexpr int32_t kMenuPopups = 25016;
constexpr int32_t kApplicationMenuIcon = 9000;

// Command icons, one image per command of kCommandIconOrder: 20 pixels
// for the ribbon and the application menu, 16 for the quick-access bar.
constexpr int32_t kBitmapCommandIcons = 25005;
constexpr int32_t kBitmapSmallCommandIcons = 25006;

// Questions.
constexpr int32_t kStringResetViewPositions = 26217;

// Help topics.
constexpr int32_t kHelpTopicContents = 1000;
constexpr int32_t kHelpTopicMainWindow = 1011;

// Messages the frame handles.
constexpr uint32_t kMsgShowDefaultPanel = 1165;
constexpr uint32_t kMsgOpenConversation = 1170;
constexpr uint32_t kMsgShowItemsPanel = 1291;
constexpr uint32_t kMsgKitRefresh = 10349;

// The task panel: its window, its images (20 pixels) and group glyphs
// (9 pixels), its popup (the seventh of menu kMenuPopups) and the commands
// of that popup.
constexpr int32_t kTaskPanelId = 250;
constexpr int32_t kMainDisplayId = 260;
constexpr int32_t kBitmapTaskPanelItems = 21020;
constexpr int32_t kBitmapTaskPanelGlyphs = 21077;
constexpr int32_t kTaskPanelPopupPosition = 7;
constexpr int32_t kCommandCollapseAll = 24126;
constexpr int32_t kCommandExpandAll = 24127;

// The commands of the work panels.
constexpr int32_t kCommandCollaborate = 24041;
constexpr int32_t kCommandCreateAndViewItems = 24061;
constexpr int32_t kCommandMessages = 24088;
constexpr int32_t kCommandProductDefinitions = 24094;
constexpr int32_t kCommandProductRoadmap = 24102;
constexpr int32_t kCommandManageSprints = 24106;
constexpr int32_t kCommandDashboardSummary = 24111;
constexpr int32_t kCommandViewSprint = 24148;

// Chart commands lie in this range; kCommandNotAChart in it is none.
constexpr int32_t kCommandFirstChart = 24004;
constexpr int32_t kCommandLastChart = 24024;
constexpr int32_t kCommandNotAChart = 24018;

// The Messages item's two images.
constexpr int32_t kImageNoUnreadMessages = 2;
constexpr int32_t kImageUnreadMessages = 3;

// Task panel groups and sub-groups.
constexpr int32_t kStringGroupSummary = 26480;
constexpr int32_t kStringGroupWorkItems = 26426;
constexpr int32_t kStringGroupMessages = 26443;
constexpr int32_t kStringGroupSprints = 26478;
constexpr int32_t kStringGroupProductDefinitions = 26460;
constexpr int32_t kStringGroupCharts = 26343;
constexpr int32_t kStringGroupItemCountCharts = 26373;
constexpr int32_t kStringGroupComparisonCharts = 26344;
constexpr int32_t kStringGroupRoadmapCharts = 26466;
constexpr int32_t kStringGroupSprintCharts = 26470;
constexpr int32_t kStringGroupActivityCharts = 26481;
